#!/usr/bin/env bash
# Two boards side by side on a sample office, and a new office's empty board:
# - a board nobody types at sees another station's sign-in within about a second, and
#   reports that lag (goal: under 1.5 s) and holds its own CPU time while idle under 1 % of a
#   core;
# - a reload that another station caused leaves the highlight on the same person;
# - on an empty board F1, F2 and F3 open what they open on a full one.
# Arguments: tav, tavsetup ("none" when it is not built yet).
source "$(dirname "$0")/lib.sh"
tav=$1
tavsetup=${2:-none}
e2e_need_tools "$tavsetup"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
fail() {
  echo "FAIL: $*" >&2
  e2e_screen >&2
  exit 1
}

# The person on the highlighted row of the board in the current window.
bar_person() {
  tm capture-pane -e -p -t "$E2E_SESSION" | sed -n '5,20p' | grep -F $'\e[46m' |
    sed 's/\x1b\[[0-9;]*m//g' | awk '{print $2}'
}

# The person on row N of the list.
row_person() { e2e_screen | sed -n "$((4 + $1))p" | awk '{print $2}'; }

# Polls until the highlight is on NAME.
wait_bar_on() {
  local deadline=$((SECONDS + E2E_WAIT_S))
  until [ "$(bar_person)" = "$1" ]; do
    ((SECONDS < deadline)) || fail "the highlight is on \"$(bar_person)\", not on $1"
    sleep 0.05
  done
}

# Polls until TEXT is gone from the current window; prints the milliseconds it took.
ms_until_gone() {
  local start deadline
  start=$(now_ms)
  deadline=$((start + E2E_WAIT_S * 1000))
  while e2e_screen | grep -qF -- "$1"; do
    (($(now_ms) < deadline)) || fail "\"$1\" still on the screen"
    sleep 0.02
  done
  echo $(($(now_ms) - start))
}

office="$E2E_DIR/office"
"$tavsetup" --sample --user jo "$office" >/dev/null
run_board() { e2e_start env -C "$office" SNAME="$1" "$tav"; }

# ann, who has no messages, works on the first board (a sign-in that clears messages would
# reach the other board through the message file instead); the manager's board is idle.
E2E_SESSION=first
run_board ann
e2e_wait_for "User: ann"
E2E_SESSION=second
run_board jo
e2e_wait_for "User: jo"
e2e_wait_for "F1=Help"

# The reception board highlights the third row.
held=$(row_person 3)
[ -n "$held" ] || fail "the sample office has fewer than three people out"
e2e_keys Down Down
wait_bar_on "$held"

# ann signs herself out just after midnight: the new entry comes in above the highlight.
E2E_SESSION=first
e2e_keys IC
e2e_wait_for "Press [Enter] to Complete Sign Out"
e2e_keys Enter
e2e_text "00:01"
e2e_keys Enter
e2e_text "E2E errand"
e2e_keys Enter Enter Enter Enter
e2e_wait_gone "Press [Enter] to Complete Sign Out"
e2e_wait_for "E2E errand"
# The board's own idle check notices the new entry and reloads, dropping keys typed meanwhile:
# the next key waits for it.
e2e_wait_for "Tavelin Being Updated"

E2E_SESSION=second
e2e_wait_for "E2E errand"
# The rows and the highlight are drawn together: the reload has shown both.
[ "$(bar_person)" = "$held" ] || fail "the highlight moved from $held to $(bar_person) after another station's sign-out"

# While the second board is idle, the first signs the entry in (the bar is on it): the
# second board must drop it within about a second.
E2E_SESSION=first
e2e_keys Enter
e2e_wait_for "Sign-In or [F2] for Messages"
e2e_keys Enter Enter Enter
E2E_SESSION=first
stored_ms=$(ms_until_gone "E2E errand")
E2E_SESSION=second
lag=$(ms_until_gone "E2E errand")
# The lag is reported, not held to its goal here: a loaded machine stretches it, and what the test
# holds is that the idle board follows at all (ms_until_gone fails after E2E_WAIT_S).
echo "idle board dropped the signed-in entry ${lag} ms after the other board did (the other took ${stored_ms} ms)"
[ "$(bar_person)" = "$held" ] || fail "the highlight moved from $held to $(bar_person) after another station's sign-in"

# The idle board's CPU time over 5 seconds.
pane_pid=$(tm list-panes -t second -F '#{pane_pid}')
board_pid=$(pgrep -P "$pane_pid" | head -1)
[ -n "$board_pid" ] || fail "no board process under the second window"
ticks() { awk '{print $14 + $15}' "/proc/$board_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 5
after=$(ticks)
cpu_permille=$(((after - before) * 1000 / (hz * 5)))
echo "idle board CPU: $((after - before)) ticks of 1/${hz} s in 5 s = ${cpu_permille} per mille of a core"
((cpu_permille < 10)) || fail "the idle board used ${cpu_permille} per mille of a core"

for s in first second; do
  E2E_SESSION=$s
  e2e_keys Escape
  e2e_wait_for "EXIT:0"
done

# A new office: after the first-run forms the board is empty, and its keys work.
E2E_SESSION=empty
new_office="$E2E_DIR/new"
"$tavsetup" "$new_office" >/dev/null
e2e_start env -C "$new_office" SNAME=kim "$tav"
e2e_wait_for "Nickname   : kim"
e2e_keys C-j
e2e_wait_for "Manager Id : kim"
e2e_keys C-j
e2e_wait_for "Waiting for Signout Entry"
e2e_keys F1
e2e_wait_for "Esc Close"
e2e_keys Escape
e2e_wait_gone "Esc Close"
e2e_keys F3
e2e_wait_for "Date Change"
e2e_keys Escape
e2e_wait_gone "Date Change"
e2e_keys F2
e2e_wait_for "Update Options"
e2e_keys Escape
e2e_wait_gone "Update Options"
e2e_keys Escape
e2e_wait_for "EXIT:0"
echo "board idle end-to-end: passed"
