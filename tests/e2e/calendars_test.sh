#!/usr/bin/env bash
# The printed calendars from the options menu in a real terminal: this month's calendar and
# today's calendar go to printer.prn in the office; tavprint shows both readably; a second board
# printing the month beside the first gets a whole calendar of its own; no work file is left.
# Arguments: tav, tavsetup, tavprint ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
tavprint=${3:-none}

e2e_need_tools "$tavsetup" "$tavprint"

office="$E2E_DIR/office"
work="$E2E_DIR/work"
mkdir -p "$work"
"$tavsetup" --sample --user jo "$office" >/dev/null
prn="$office/printer.prn"

# wait_printed TEXT [COUNT]: polls printer.prn until TEXT is in it (COUNT times), bounded.
wait_printed() {
  local deadline=$((SECONDS + E2E_WAIT_S))
  local n
  for (( ; ; )); do
    n=$(grep -caF -- "$1" "$prn" 2>/dev/null) || true
    [ "${n:-0}" -lt "${2:-1}" ] || break
    if ((SECONDS >= deadline)); then
      echo "FAIL: \"$1\" not printed ${2:-1} times in ${E2E_WAIT_S}s" >&2
      e2e_screen >&2
      exit 1
    fi
    sleep 0.05
  done
}

run_board() { e2e_start env -C "$office" -u TAV_PRINTER TMPDIR="$work" SNAME="$1" "$tav"; }

month=$(LC_ALL=C date +%B)
year=$(date +%Y)
today=$(date +%m/%d/%Y)
# Week rows of this month: the 1st's weekday and the month's length.
first_wd=$(date -d "$(date +%Y-%m-01)" +%w)
days=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%d)
weeks=$(((first_wd + 10#$days + 6) / 7))

run_board jo
e2e_wait_for "User: jo"
e2e_wait_for "F1=Help"

# Monthly Calendar: the month window opens on this month and year; Enter, Enter goes on to the
# printer types in use, where Enter picks the plain type.
e2e_keys F2
e2e_wait_for "Today's Calendar"
e2e_keys Down Enter
e2e_wait_for "Select Month/Year"
e2e_wait_for "$month"
e2e_keys Enter
e2e_keys Enter
e2e_wait_for "Printer Type Selection"
e2e_keys Enter
wait_printed "$month $year Calendar"
e2e_wait_gone "Select Month/Year"

# Today's Calendar: the pop-up calendar opens on today; Enter takes it.
e2e_keys Up Enter
e2e_wait_for "Su Mo Tu We Th Fr Sa"
e2e_keys Enter
wait_printed "Staff Planning for"
e2e_wait_gone "Su Mo Tu We Th Fr Sa"
e2e_keys Escape
e2e_wait_gone "Today's Calendar"
e2e_keys Escape
e2e_wait_for "EXIT:0"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[ -s "$prn" ] || fail "nothing printed to $prn"
# The calendar: its title, 4 + 10 lines a week + separators + 2 line feeds before its form feed.
grep -qaF "$month $year Calendar" "$prn" || fail "no \"$month $year Calendar\" in printer.prn"
feeds=$(head -c "$(grep -baoP '\x0c' "$prn" | head -1 | cut -d: -f1)" "$prn" | tr -cd '\n' | wc -c)
[ "$feeds" -eq $((4 + 10 * weeks + weeks - 1 + 2)) ] || fail "$feeds line feeds before the form feed for $weeks weeks"
# The planning report for today, with its page footing.
grep -qaF "Staff Planning for $today - $today" "$prn" || fail "no planning report heading for $today"
grep -qaE "Page +1" "$prn" || fail "no page footing"

text=$("$tavprint" "$prn")
for want in "$month $year Calendar" "│     Sunday      │      Monday      │" "Staff Planning for $today" "Actual"; do
  grep -qF -- "$want" <<<"$text" || fail "tavprint does not show \"$want\""
done
[ -z "$(ls -A "$work")" ] || fail "work files left behind: $(ls -A "$work")"

# Two boards print the month at once: two whole calendars follow the first one.
rm -f "$prn"
for who in jo ann; do
  E2E_SESSION=$who
  run_board $who
  e2e_wait_for "User: $who"
  e2e_keys F2
  e2e_wait_for "Today's Calendar"
  e2e_keys Down Enter
  e2e_wait_for "Select Month/Year"
done
for who in jo ann; do
  E2E_SESSION=$who
  e2e_keys Enter Enter
  e2e_wait_for "Printer Type Selection"
done
for who in jo ann; do
  E2E_SESSION=$who
  e2e_keys Enter
done
wait_printed "$month $year Calendar" 2
for who in jo ann; do
  E2E_SESSION=$who
  e2e_wait_gone "Printer Type Selection"
  e2e_keys Escape Escape
  e2e_wait_for "EXIT:0"
done
[ "$(grep -caF "$month $year Calendar" "$prn")" -eq 2 ] || fail "not two calendars from two boards"
[ "$(tr -cd '\f' <"$prn" | wc -c)" -eq 2 ] || fail "not two form feeds from two boards"
[ -z "$(ls -A "$work")" ] || fail "work files left behind: $(ls -A "$work")"
echo "PASS"
