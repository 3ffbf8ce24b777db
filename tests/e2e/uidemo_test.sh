#!/usr/bin/env bash
# uidemo in a real terminal: the double box shows, typing reaches the field, Ctrl+Enter is known
# in each form terminals send it, a too small terminal gets the notice and the screen comes back
# when it grows, and Esc leaves cleanly.
source "$(dirname "$0")/lib.sh"
demo=$1

e2e_start "$demo"
e2e_wait_for "╔════"
e2e_wait_for "║               Screen services demo"
e2e_wait_for "╚════"

e2e_text "Hello 123"
e2e_wait_for "Value: Hello 123 "
e2e_wait_for "Typed: [Hello 123]"

# Ctrl+Enter as kitty's CSI u, as xterm's modifyOtherKeys, as the line feed Ctrl+J gives, and
# as tmux itself encodes it; a letter in between tells the answers apart.
e2e_bytes 1b 5b 31 33 3b 35 75
e2e_wait_for "Ctrl+Enter pressed"
e2e_wait_for "Last key: Ctrl+Enter"
for form in "1b 5b 32 37 3b 35 3b 31 33 7e" "0a"; do
  e2e_text "x"
  e2e_wait_for "Last key: x"
  # shellcheck disable=SC2086
  e2e_bytes $form
  e2e_wait_for "Last key: Ctrl+Enter"
done
e2e_text "y"
e2e_wait_for "Last key: y"
e2e_keys C-Enter
e2e_wait_for "Last key: Ctrl+Enter"

e2e_keys BSpace BSpace BSpace
e2e_wait_for "Typed: [Hello 123]"
e2e_keys C-PgUp
e2e_wait_for "Last key: Ctrl+PgUp"
e2e_keys F1
e2e_wait_for "Last key: F1"

# Too small, then big enough again: the notice, then the same screen.
tm resize-window -t e2e -x 70 -y 20
e2e_wait_for "needs a terminal of at least 80×25"
tm resize-window -t e2e -x 80 -y 25
e2e_wait_for "Typed: [Hello 123]"
e2e_wait_for "╔════"

e2e_keys Escape
e2e_wait_for "EXIT:0"
echo "uidemo end-to-end: passed"
