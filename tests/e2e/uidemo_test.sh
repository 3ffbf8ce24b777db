#!/usr/bin/env bash
# uidemo in a real terminal: the double box shows, typing reaches the field, Ctrl+Enter is known
# in each form terminals send it, F1 opens help and Esc closes it, a too small terminal gets the
# notice and the screen comes back when it grows, and Esc leaves cleanly.
source "$(dirname "$0")/lib.sh"
demo=$1

cat >"$E2E_DIR/demo.hlp" <<'HELP'
@topic uidemo
@title Keys
Ctrl+PgUp    Alt+PgUp or Alt+Up
HELP

e2e_start "$demo" "$E2E_DIR/demo.hlp"
e2e_wait_for "╔════"
e2e_wait_for "║              Screen services demo"
e2e_wait_for "╟────"
e2e_wait_for "╚════"

e2e_text "Hello 1234"
e2e_wait_for "Value: Hello 1234 "
e2e_keys BSpace
e2e_wait_for "Value: Hello 123 "

# Ctrl+Enter as kitty's CSI u, as xterm's modifyOtherKeys, as the line feed Ctrl+J gives, and
# as tmux itself encodes it; an Enter in between tells the answers apart.
e2e_bytes 1b 5b 31 33 3b 35 75
e2e_wait_for "Ctrl+Enter pressed"
e2e_wait_for "Last key: Ctrl+Enter"
e2e_wait_for "Typed: [Hello 123]"
for form in "1b 5b 32 37 3b 35 3b 31 33 7e" "0a" "tmux"; do
  e2e_keys Enter
  e2e_wait_for "Last key: Enter"
  if [[ $form == tmux ]]; then
    e2e_keys C-Enter
  else
    # shellcheck disable=SC2086
    e2e_bytes $form
  fi
  e2e_wait_for "Last key: Ctrl+Enter"
done

e2e_keys C-PgUp
e2e_wait_for "Last key: Ctrl+PgUp"
e2e_keys M-q
e2e_wait_for "Last key: Ctrl+Esc"
e2e_keys F5
e2e_wait_for "Last key: F5"

e2e_keys F1
e2e_wait_for "Alt+PgUp or Alt+Up"
e2e_keys Escape
e2e_wait_gone "Alt+PgUp or Alt+Up"
e2e_wait_for "Typed: [Hello 123]"

# Too small, then big enough again: the notice, then the same screen.
tm resize-window -t "$E2E_SESSION" -x 70 -y 20
e2e_wait_for "needs a terminal of at least 80×25"
tm resize-window -t "$E2E_SESSION" -x 80 -y 25
e2e_wait_for "Typed: [Hello 123]"
e2e_wait_for "╔════"

e2e_keys Escape
e2e_wait_for "EXIT:0"
echo "uidemo end-to-end: passed"
