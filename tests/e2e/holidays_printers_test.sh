#!/usr/bin/env bash
# Holidays and printer types from keystrokes in real terminals, with two stations on one office.
# The manager adds a holiday for tomorrow (a blank date first opens the calendar); the other
# station moves its board to tomorrow and shows every member of staff out with the holiday's
# name. That user marks a printer type in "Select a Printer", found through "Find Printer:", and
# the printer types file holds the mark. tavdb then finds every file sound.
# Arguments: tav, tavsetup, tavdb ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
tavdb=${3:-none}

e2e_need_tools "$tavsetup" "$tavdb"

office="$E2E_DIR/office"
"$tavsetup" --sample --user boss "$office" >/dev/null
cd "$office"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The record numbers of a file's records (first column of its CSV dump) matching a pattern.
records_matching() { "$tavdb" dump "$1" --format csv | tail -n +2 | grep -E -- "$2" | cut -d, -f1 || true; }

tomorrow=$(date -d tomorrow +%m/%d/%Y)
tomorrow_short=$(date -d tomorrow +%m/%d/%y)
holiday="Tavelin Test Day"
# Planned absences win over a holiday; without them every member of staff is out for it. A
# sample holiday that falls on tomorrow would make ours a duplicate.
for file_pattern in "VACATION.DAT:." "HOLIDAYS.DAT:^[0-9]+,$tomorrow,"; do
  recs=$(records_matching "${file_pattern%%:*}" "${file_pattern#*:}")
  if [ -n "$recs" ]; then
    # shellcheck disable=SC2086
    "$tavdb" delete "${file_pattern%%:*}" $recs >/dev/null
  fi
done
mapfile -t staff < <("$tavdb" dump STAFF.DAT --format csv | tail -n +2 | cut -d, -f2)
((${#staff[@]} >= 10)) || fail "the sample office has only ${#staff[@]} members of staff"

run_board() { e2e_start env -C "$office" SNAME="$1" "$tav"; }

E2E_SESSION=manager
run_board boss
e2e_wait_for "User: boss"
E2E_SESSION=clerk
run_board KARL
e2e_wait_for "User: KARL"

# The manager: Options, "Holiday Dates" (the ninth entry), Ins. A blank date opens the calendar
# at today; Esc there leaves the date blank and the cursor on it; then the date typed.
E2E_SESSION=manager
e2e_keys F2
e2e_wait_for "Update Options"
e2e_keys End Up Enter
e2e_wait_for "Holiday Name"
e2e_keys IC
e2e_wait_for "Record will be Added"
e2e_keys Enter
e2e_wait_for "Su Mo Tu We Th Fr Sa"
e2e_wait_for "$(LC_ALL=C date +%B), $(date +%Y)"
e2e_keys Escape
e2e_wait_gone "Su Mo Tu We Th Fr Sa"
e2e_text "$tomorrow"
e2e_keys Enter
e2e_text "$holiday"
e2e_keys Enter
e2e_wait_for "$tomorrow  $holiday"
e2e_keys Escape Escape
e2e_wait_gone "Update Options"

# The other station: F3 to tomorrow.
E2E_SESSION=clerk
e2e_keys F3
e2e_wait_for "Display the Schedule for:"
e2e_text "$tomorrow"
e2e_keys Enter
e2e_wait_for "$holiday"
# Every member of staff, over the board's pages: every screen seen is kept, and PgDn is pressed
# again only once the page has turned, until each one has been seen out for the holiday.
first_not_out() {
  local nick
  for nick in "${staff[@]}"; do
    if ! grep -qE "^║ $nick +$tomorrow_short [0-9:]+[AP]M $holiday" <<<"$pages"; then
      echo "$nick"
      return
    fi
  done
}
pages=""
turned_from=""
deadline=$((SECONDS + E2E_WAIT_S))
while :; do
  screen=$(e2e_screen)
  pages+=$screen$'\n'
  missing=$(first_not_out)
  [ -n "$missing" ] || break
  if ((SECONDS >= deadline)); then
    echo "$pages" >&2
    fail "$missing is not out for \"$holiday\" on tomorrow's board"
  fi
  if [ "$screen" != "$turned_from" ]; then
    turned_from=$screen
    e2e_keys PgDn
  fi
  sleep 0.05
done

# Select a Printer (the fifth entry, for everyone): find a type, Enter, then Enter on the dot
# and Enter at the prompt mark it; a key other than Enter at the prompt is refused.
e2e_keys F2
e2e_wait_for "Update Options"
e2e_keys Home Down Down Down Down Enter
e2e_wait_for "Printer Type Selection"
e2e_text "hp l"
e2e_keys Enter
e2e_wait_for "Verify Printer Type Selection"
e2e_wait_for "Printer Name: HP LaserJet"
e2e_keys Enter
e2e_text "x"
e2e_keys Enter
e2e_wait_gone "Verify Printer Type Selection"
e2e_wait_for "►HP LaserJet (PCL 5)           ◄"
if ! "$tavdb" dump PRINTER1.DAT --format csv --key MARKED_KEY | grep -q "^[0-9]*,HP LaserJet (PCL 5),"; then
  "$tavdb" dump PRINTER1.DAT --format csv --key MARKED_KEY | cut -c1-60 >&2
  fail "the printer types file does not hold the mark"
fi
e2e_keys Escape Escape Escape
e2e_wait_for "EXIT:0"
E2E_SESSION=manager
e2e_keys Escape
e2e_wait_for "EXIT:0"

"$tavdb" check "$office" || fail "tavdb check found problems"
echo "PASS"
