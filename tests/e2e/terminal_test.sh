#!/usr/bin/env bash
# The programs in real terminals of several kinds: a terminal that cannot place the cursor is
# refused with a message and a status; the board in a terminal without UTF-8 draws its boxes
# with the terminal's line characters; rostel on a terminal writes accented reasons in the
# terminal's character set and never writes a control character from a record to it.
# Arguments: tav, tavsetup, rostel, tavdb ("none" when one is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
rostel=${3:-none}
tavdb=${4:-none}

e2e_need_tools "$tavsetup" "$rostel" "$tavdb"

office="$E2E_DIR/office"
"$tavsetup" --sample --user jo "$office" >/dev/null

# TERM=dumb: refused before anything is drawn, with the reason and status 1.
E2E_SESSION=dumb
e2e_start env -C "$office" TERM=dumb SNAME=jo "$tav"
e2e_wait_for "EXIT:1"
e2e_wait_for "tav: terminal type dumb cannot place the cursor"

# A terminal without UTF-8: lines and corners from the terminal's own alternate characters,
# never the bytes of UTF-8 box characters shown one by one ("â").
E2E_SESSION=ascii
e2e_start env -C "$office" LC_ALL=C LANG=C SNAME=jo "$tav"
e2e_wait_for "User: jo"
e2e_wait_for "F1=Help"
if e2e_screen | grep -q "â"; then
  echo "FAIL: the board under LC_ALL=C shows UTF-8 bytes as characters:" >&2
  e2e_screen >&2
  exit 1
fi
# (tmux keeps a cell drawn from the alternate characters as its letter: "lqqq" is a corner and a
# line, as the terminal shows them.)
if ! e2e_screen | grep -qE "^lq{70}"; then
  echo "FAIL: no line drawn with the terminal's line characters:" >&2
  e2e_screen >&2
  exit 1
fi
e2e_keys Escape
e2e_wait_for "EXIT:0"

# Two sign-outs for today: an accented reason, and one holding ESC [ 2 J ESC [ H (clear the
# screen, cursor home). The second is written as placeholders and the bytes put in place, as a
# damaged or hostile record would hold them.
# They go into an office of their own, so that nothing else is listed.
office="$E2E_DIR/rostel-office"
"$tavsetup" "$office" >/dev/null
today=$(date +%m/%d/%Y)
printf '%s\n' \
  "{\"PERSON\":\"ann\",\"OUT_DATE\":\"$today\",\"OUT_TIME\":\"09:00\",\"DUE_DATE\":\"$today\",\"DUE_TIME\":\"23:58\",\"REASON\":\"Café in Zürich\"}" \
  "{\"PERSON\":\"bob\",\"OUT_DATE\":\"$today\",\"OUT_TIME\":\"09:05\",\"DUE_DATE\":\"$today\",\"DUE_TIME\":\"23:59\",\"REASON\":\"@[2J@[H\"}" |
  "$tavdb" add "$office/SIGNOUT.DAT" >/dev/null
perl -0pi -e 's/\@\[2J\@\[H/\e[2J\e[H/' "$office/SIGNOUT.DAT"

# UTF-8 terminal: the accented reason as it was typed; the control bytes as pictures, and the
# line written before rostel still on the screen.
E2E_SESSION=rostel
e2e_start bash -c 'echo BEFORE-ROSTEL; cd "$1" && "$2"' rostel "$office" "$rostel"
e2e_wait_for "EXIT:0"
e2e_wait_for "ann out until 23:58 (Café in Zürich)"
e2e_wait_for "bob out until 23:59 (←[2J←[H)"
e2e_wait_for "BEFORE-ROSTEL"

# A terminal in the C locale: what ASCII lacks shows as '?'.
E2E_SESSION=rostel_c
e2e_start env -C "$office" LC_ALL=C "$rostel"
e2e_wait_for "EXIT:0"
e2e_wait_for "ann out until 23:58 (Caf? in Z?rich)"
e2e_wait_for "bob out until 23:59 (?[2J?[H)"

# Into a pipe: today's exact bytes, code page 437 and LF CR; --raw gives the same.
expected=$(printf 'bob out until 23:59 (\033[2J\033[H)\n\rann out until 23:58 (Caf\202 in Z\201rich)\n\r' | od -An -tx1)
for args in "" "--raw"; do
  got=$(cd "$office" && "$rostel" $args | od -An -tx1)
  if [ "$got" != "$expected" ]; then
    echo "FAIL: rostel $args into a pipe wrote:" >&2
    echo "$got" >&2
    exit 1
  fi
done
echo "terminal end-to-end: passed"
