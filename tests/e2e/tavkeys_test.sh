#!/usr/bin/env bash
# tavkeys in a real terminal: each key shows with its name and bytes; Esc twice ends it, and so
# does Ctrl+C.
source "$(dirname "$0")/lib.sh"
keys=$1

e2e_start "$keys"
e2e_wait_for "tavkeys - press keys"
e2e_keys C-PgUp
e2e_wait_for "Ctrl+PgUp     1b 5b 35 3b 35 7e  ESC[5;5~"
e2e_bytes 1b 5b 39 39 58
e2e_wait_for "(not a key)   1b 5b 39 39 58  ESC[99X"
e2e_keys M-q
e2e_wait_for "Ctrl+Esc      1b 71  ESCq"
e2e_keys Escape
e2e_wait_for "Esc           1b  ESC"
e2e_keys Escape
e2e_wait_for "EXIT:0"

E2E_SESSION=second
e2e_start "$keys"
e2e_wait_for "tavkeys - press keys"
e2e_keys C-c
e2e_wait_for "EXIT:0"
echo "tavkeys end-to-end: passed"
