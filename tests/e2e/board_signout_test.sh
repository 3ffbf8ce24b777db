#!/usr/bin/env bash
# A new office from its first user to a sign-out and back, all from keystrokes in a real
# terminal: tavsetup makes an empty office; tav asks the first user for his staff record and the
# office's name, then shows the board; Ins signs him out, the entry shows on the board and in
# rostel's list; Enter signs him back in and the entry leaves both.
# Arguments: tav, tavsetup, rostel ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
rostel=${3:-none}

e2e_need_tools "$tavsetup" "$rostel"

office="$E2E_DIR/office"
"$tavsetup" "$office" >/dev/null

e2e_start env -C "$office" SNAME=ann "$tav"

# First run: the staff form with the nickname filled in. Ctrl+J is Ctrl+Enter.
e2e_wait_for "Nickname   : ann"
e2e_wait_for "Record will be Added"
e2e_keys Enter
e2e_text "Ann Example"
e2e_keys C-j
# Then the configuration form, with ann as the system manager.
e2e_wait_for "Manager Id : ann"
e2e_keys Enter
e2e_text "Example Office"
e2e_keys C-j
e2e_wait_for "User: ann"
e2e_wait_for "Waiting for Signout Entry"

# Sign out: ann is the manager, so the person comes first; the date is the board date; 14:30,
# a reason, and the due date and time as they are filled in.
e2e_keys IC
e2e_wait_for "Press [Enter] to Complete Sign Out"
# F1: the form's help (installed beside tav), with the keys a terminal may not send.
e2e_keys F1
e2e_wait_for "Signing Out"
e2e_keys End
e2e_wait_for "Ctrl+J"
e2e_keys Escape
e2e_wait_gone "Signing Out"
e2e_keys Enter Enter
e2e_text "14:30"
e2e_keys Enter
e2e_text "Dentist"
e2e_keys Enter
e2e_wait_for "15:30"
e2e_keys Enter Enter Enter
e2e_wait_gone "Press [Enter] to Complete Sign Out"
e2e_wait_for "Dentist"

out=$(cd "$office" && "$rostel")
if ! grep -q "ann.*Dentist" <<<"$out"; then
  echo "FAIL: rostel does not list ann as out:" >&2
  echo "$out" >&2
  exit 1
fi

# Sign in: the return fields start at now; Enter through to the prompt.
e2e_keys Enter
e2e_wait_for "Sign-In or [F2] for Messages"
e2e_keys Enter Enter Enter
e2e_wait_gone "Sign-In or [F2] for Messages"
e2e_wait_gone "Dentist"

out=$(cd "$office" && "$rostel")
if grep -q "ann" <<<"$out"; then
  echo "FAIL: rostel still lists ann after the sign-in:" >&2
  echo "$out" >&2
  exit 1
fi

e2e_keys Escape
e2e_wait_for "EXIT:0"
echo "sign-out end-to-end: passed"
