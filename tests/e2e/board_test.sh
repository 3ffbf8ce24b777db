#!/usr/bin/env bash
# The board in a real terminal: tav starts on a sample office, shows the user, today's date and
# weekday, and leaves with Esc; a second board reloads within a second when the sign-out file
# changes under it.
# Arguments: tav, tavsetup ("none" when it is not built yet), tavdb ("none" likewise).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
tavdb=${3:-none}

if [ "$tavsetup" = none ] || [ ! -x "$tavsetup" ]; then
  echo "SKIP: tavsetup is not built yet, so there is no sample office to run the board on"
  exit 77
fi

office="$E2E_DIR/office"
"$tavsetup" --sample --user jo "$office" >/dev/null

# What the heading shows for today: "MAR 14,2026" and the weekday.
today=$(LC_ALL=C date +%b | tr a-z A-Z)$(LC_ALL=C date +%e),$(date +%Y)
weekday=$(LC_ALL=C date +%A)

run_board() { e2e_start env -C "$office" SNAME="$1" "$tav"; }

run_board jo
e2e_wait_for "User: jo"
e2e_wait_for "Tavelin for       $today"
e2e_wait_for "$weekday"
e2e_wait_for "F1=Help"
e2e_keys Escape
e2e_wait_for "EXIT:0"

if [ "$tavdb" = none ] || [ ! -x "$tavdb" ]; then
  echo "board end-to-end: start and leave passed; the reload check waits for tavdb"
  exit 0
fi

# Two stations; the sign-out file changes under the second one.
E2E_SESSION=first
run_board jo
e2e_wait_for "User: jo"
E2E_SESSION=second
run_board ann
e2e_wait_for "User: ann"
"$tavdb" add "$office/SIGNOUT.DAT" PERSON=zed OUT_DATE=today OUT_TIME=08:00 REASON=e2e DUE_DATE=today DUE_TIME=17:00 >/dev/null
E2E_WAIT_S=1 e2e_wait_for "zed"
e2e_wait_for "Tavelin Being Updated"
E2E_SESSION=first
E2E_WAIT_S=1 e2e_wait_for "zed"
for s in first second; do
  E2E_SESSION=$s
  e2e_keys Escape
  e2e_wait_for "EXIT:0"
done
echo "board end-to-end: passed"
