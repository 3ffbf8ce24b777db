#!/usr/bin/env bash
# A planned absence from keystrokes to the board: on a sample office the manager makes a new
# activity code; a member of staff with no planner entries plans one from today to tomorrow
# with it; a board started afterwards shows him out with the code's text, the manager's idle
# board follows, rostel lists him and tavdb finds every file sound.
# Arguments: tav, tavsetup, rostel, tavdb ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
rostel=${3:-none}
tavdb=${4:-none}

e2e_need_tools "$tavsetup" "$rostel" "$tavdb"

office="$E2E_DIR/office"
"$tavsetup" --sample --user JANE "$office" >/dev/null
tomorrow=$(date -d tomorrow +%m/%d/%Y)

# The manager's board: F2, "Activity Codes" (the eighth entry), a new code W.
E2E_SESSION=jane
e2e_start env -C "$office" SNAME=JANE "$tav"
e2e_wait_for "User: JANE"
e2e_keys F2
e2e_wait_for "Update Options"
e2e_keys Down Down Down Down Down Down Down Enter
e2e_wait_for "Multi-Day Activity Codes"
e2e_wait_for "Vacation"
e2e_keys IC
e2e_wait_for "Record will be Added"
e2e_text "Workshop"
e2e_keys Enter
e2e_text "Wkshop"
e2e_keys Enter
# The completion point takes only Enter.
e2e_keys x
e2e_wait_for "Record will be Added"
e2e_keys Enter
e2e_wait_gone "Abbreviation:"
e2e_wait_for "Workshop"
e2e_keys Escape
e2e_wait_gone "Multi-Day Activity Codes"
e2e_keys Escape
e2e_wait_gone "Update Options"

# Iris is not the manager: the Activity Master is refused her; her empty personal planner opens
# the add form at once.
E2E_SESSION=iris
e2e_start env -C "$office" SNAME=IRIS "$tav"
e2e_wait_for "User: IRIS"
e2e_keys F2
e2e_wait_for "Update Options"
e2e_keys Down Down Down Down Down Down Enter
e2e_wait_for "Restricted to System Manager"
e2e_keys Up Up Up Enter
e2e_wait_for "Multi-Day Planner"
e2e_wait_for "Staff       : IRIS"
e2e_wait_for "Record will be Added"
# A blank start date opens the calendar at today; Enter takes the day and the field is entered
# again.
e2e_keys Enter
e2e_wait_for "Su Mo Tu We Th Fr Sa"
e2e_keys Enter
e2e_wait_gone "Su Mo Tu We Th Fr Sa"
e2e_wait_for "Start date  : $(date +%m/%d/%Y)"
e2e_keys Enter
e2e_text "$tomorrow"
# A code that is not on file opens Select Reason; Esc keeps the cursor in Signout Type.
e2e_keys Enter
e2e_text "Q"
e2e_keys Enter
e2e_wait_for "Select Reason"
e2e_keys Escape
e2e_wait_gone "Select Reason"
e2e_keys BSpace
e2e_text "W"
e2e_keys Enter
e2e_wait_for "Workshop"
e2e_wait_for "Activity Scheduled"
e2e_keys C-j
e2e_wait_for "Multi-day Planner"
e2e_wait_for "IRIS        $(date +%m/%d/%Y)   $tomorrow"
e2e_keys Escape
e2e_wait_gone "Multi-day Planner"
e2e_keys Escape
e2e_wait_gone "Update Options"

# A board started afterwards prepares today again: Iris is out with the code's text.
E2E_SESSION=third
e2e_start env -C "$office" SNAME=ANN "$tav"
e2e_wait_for "User: ANN"
e2e_wait_for "Workshop"
# The manager's idle board follows within a few seconds.
E2E_SESSION=jane
e2e_wait_for "Workshop"

out=$(cd "$office" && "$rostel")
if ! grep -q "IRIS.*Workshop" <<<"$out"; then
  echo "FAIL: rostel does not list IRIS as out:" >&2
  echo "$out" >&2
  exit 1
fi

for s in third iris jane; do
  E2E_SESSION=$s
  e2e_keys Escape
  e2e_wait_for "EXIT:0"
done

if ! "$tavdb" check "$office" >"$E2E_DIR/check.txt" 2>&1; then
  echo "FAIL: tavdb check finds faults:" >&2
  cat "$E2E_DIR/check.txt" >&2
  exit 1
fi
echo "planner end to end: ok"
