#!/usr/bin/env bash
# The board in a real terminal: tav starts on a sample office, shows the user, today's date and
# weekday, and leaves with Esc. Then two boards run side by side: when the first one moves to
# New Year's Day, its preparation signs everybody out for the holiday, and the second board
# notices the changed sign-out file and reloads (the time it took is reported; a loaded machine
# stretches it, so only a reload that never comes fails).
# Arguments: tav, tavsetup ("none" when it is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}

if [ "$tavsetup" = none ] || [ ! -x "$tavsetup" ]; then
  echo "SKIP: tavsetup is not built yet, so there is no sample office to run the board on"
  exit 77
fi

office="$E2E_DIR/office"
"$tavsetup" --sample --user jo "$office" >/dev/null

# What the heading shows for today: "MAR 14,2026" ("MAR  4,2026" on the 4th) and the weekday.
month=$(LC_ALL=C date +%b | tr a-z A-Z)
today="$month $(printf '%2d' "$(date +%-d)"),$(date +%Y)"
weekday=$(LC_ALL=C date +%A)

run_board() { e2e_start env -C "$office" SNAME="$1" "$tav"; }

run_board jo
e2e_wait_for "User: jo"
e2e_wait_for "Tavelin for       $today"
e2e_wait_for "$weekday"
e2e_wait_for "F1=Help"
e2e_keys Escape
e2e_wait_for "EXIT:0"

# Two stations on the same office.
E2E_SESSION=first
run_board jo
e2e_wait_for "User: jo"
E2E_SESSION=second
run_board ann
e2e_wait_for "User: ann"

E2E_SESSION=first
e2e_keys F3
e2e_wait_for "Date Change"
e2e_text "01/01/$(date +%Y)"
e2e_keys Enter
e2e_wait_for "JAN  1,$(date +%Y)"
start=$(date +%s%N)
E2E_SESSION=second
e2e_wait_for "Tavelin Being Updated"
if [ "$(date +%m%d)" != 0101 ]; then
  e2e_wait_for "New Year's Day"
fi
echo "second board reloaded $(( ($(date +%s%N) - start) / 1000000 )) ms after the first one changed the file"

for s in first second; do
  E2E_SESSION=$s
  e2e_keys Escape
  e2e_wait_for "EXIT:0"
done
echo "board end-to-end: passed"
