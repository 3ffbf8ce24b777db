#!/usr/bin/env bash
# Telephone messages between two stations on a sample office: jo (at reception) presses F4 on
# ERIN, who is out, and types a message; the "*" shows on ERIN's own idle board beside it
# within about a second. ERIN signs in there, reads the message with F2 first, and once signed
# in the message is cleared: the "*" goes from jo's board too. tavdb checks the files clean.
# Arguments: tav, tavsetup, tavdb ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
tavdb=${3:-none}

e2e_need_tools "$tavsetup" "$tavdb"

office="$E2E_DIR/office"
"$tavsetup" --sample --user jo "$office" >/dev/null
export TAV_PRINTER="$office/printer.prn"

# ERIN's row: the first on the board (out since yesterday), with or without its "*".
erin_row() { e2e_screen | grep -F "║ ERIN " || true; }
erin_marked() { erin_row | grep -qF '*'; }

# ERIN's station first, idle on the board.
E2E_SESSION=erin e2e_start env -C "$office" SNAME=ERIN "$tav"
E2E_SESSION=erin e2e_wait_for "User: ERIN"
if E2E_SESSION=erin erin_marked; then
  echo "FAIL: ERIN is marked before any message" >&2
  exit 1
fi

# Reception: F4 on ERIN, who has no messages, opens the new-message form at once.
e2e_start env -C "$office" SNAME=jo "$tav"
e2e_wait_for "User: jo"
e2e_wait_for "║ ERIN "
pressed_at=$(date +%s%N)
e2e_keys F4
e2e_wait_for "Message for: ERIN"
e2e_wait_for "Message #   1"
# The number is reserved as the form opens, and ERIN's idle board marks the row at once (within
# about a second), while the message is still being typed.
deadline=$((SECONDS + 5))
until E2E_SESSION=erin erin_marked; do
  if ((SECONDS >= deadline)); then
    echo "FAIL: ERIN's idle board shows no \"*\":" >&2
    E2E_SESSION=erin e2e_screen >&2
    exit 1
  fi
  sleep 0.02
done
lag_ms=$((($(date +%s%N) - pressed_at) / 1000000))
# Reported against its goal of 1.5 s, not held to it: the wait above fails only when the mark
# never comes.
echo "the mark reached the other idle board in ${lag_ms} ms"

e2e_keys Enter Enter
e2e_text "Mr Test"
e2e_keys Enter Enter Enter
e2e_text "p"
e2e_keys Enter
e2e_text "555"
e2e_keys Enter
e2e_text "1234567"
e2e_keys Enter Space Enter
e2e_text "u"
e2e_keys Enter
e2e_text "About the chairs"
e2e_keys Tab
e2e_keys Enter

# Reception is back in ERIN's list, on the new message; Esc shows the "*" on the board.
e2e_wait_for "You have   1 messages to read."
e2e_wait_for "[Ins] Add in new messages"
e2e_keys Escape
e2e_wait_gone "messages to read."
if ! erin_marked; then
  echo "FAIL: no \"*\" on ERIN's row at reception:" >&2
  e2e_screen >&2
  exit 1
fi

# ERIN signs in, reading the message first with F2: her own list, without Ins.
E2E_SESSION=erin e2e_keys Enter
E2E_SESSION=erin e2e_wait_for "Sign-In or [F2] for Messages"
E2E_SESSION=erin e2e_keys F2
E2E_SESSION=erin e2e_wait_for "From : Mr Test"
E2E_SESSION=erin e2e_wait_for "Look at other messages"
E2E_SESSION=erin e2e_wait_for "About the chairs"
# Enter here reads the message again and changes nothing.
E2E_SESSION=erin e2e_keys Enter
E2E_SESSION=erin e2e_keys Escape
E2E_SESSION=erin e2e_wait_gone "Look at other messages"
E2E_SESSION=erin e2e_wait_for "Sign-In or [F2] for Messages"
E2E_SESSION=erin e2e_keys C-j
E2E_SESSION=erin e2e_wait_gone "Sign-In or [F2] for Messages"
E2E_SESSION=erin e2e_wait_gone "║ ERIN "

# At reception the row, and its "*", go; the message is cleared.
e2e_wait_gone "║ ERIN "
out=$(cd "$office" && "$tavdb" dump NOTE_PAD.DAT --format csv)
if grep -q "ERIN" <<<"$out"; then
  echo "FAIL: ERIN's message is still there after her sign-in:" >&2
  echo "$out" >&2
  exit 1
fi

e2e_keys Escape
e2e_wait_for "EXIT:0"
E2E_SESSION=erin e2e_keys Escape
E2E_SESSION=erin e2e_wait_for "EXIT:0"
if ! "$tavdb" check "$office" >"$E2E_DIR/check.txt" 2>&1; then
  echo "FAIL: tavdb check finds problems:" >&2
  cat "$E2E_DIR/check.txt" >&2
  exit 1
fi
echo "messages end-to-end: passed"
