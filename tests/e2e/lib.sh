# Helpers for end-to-end tests: a private tmux server with one 80x25 window, screen polling
# with a bounded wait, and teardown on every exit path. Source it, then call e2e_start.
set -euo pipefail
export LC_ALL=C.UTF-8
unset LINES COLUMNS

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tav-e2e.XXXXXX")
E2E_WAIT_S=${E2E_WAIT_S:-10}
E2E_SESSION=e2e  # the window the helpers below act on

tm() { tmux -u -S "$E2E_DIR/sock" -f "$E2E_DIR/tmux.conf" "$@"; }

e2e_cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

cat >"$E2E_DIR/tmux.conf" <<'CONF'
set -g status off
set -g escape-time 0
set -g extended-keys on
set -g remain-on-exit on
set -g history-limit 0
CONF

# e2e_start COMMAND...: runs the command in an 80x25 window; "EXIT:<status>" shows when it ends.
# The pane's shell then stays: tmux may drop the last output of a pane whose process is gone.
e2e_start() {
  local cmd
  printf -v cmd '%q ' "$@"
  tm new-session -d -x 80 -y 25 -s "$E2E_SESSION" "$cmd; echo EXIT:\$?; exec sleep 3600"
}

e2e_screen() { tm capture-pane -p -t "$E2E_SESSION"; }

# e2e_wait_for TEXT: polls the screen until TEXT shows, for at most E2E_WAIT_S seconds.
e2e_wait_for() {
  local deadline=$((SECONDS + E2E_WAIT_S))
  while ! e2e_screen | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: no \"$1\" on the screen after ${E2E_WAIT_S}s; it shows:" >&2
      e2e_screen >&2
      return 1
    fi
    sleep 0.05
  done
}

# e2e_keys KEY...: tmux key names (Enter, C-Enter, Escape, ...).
e2e_keys() { tm send-keys -t "$E2E_SESSION" "$@"; }
# e2e_text TEXT: typed literally.
e2e_text() { tm send-keys -t "$E2E_SESSION" -l -- "$1"; }
# e2e_bytes HEX...: raw bytes, as a terminal would send them (1b 5b 31 33 3b 35 75).
e2e_bytes() { tm send-keys -t "$E2E_SESSION" -H "$@"; }

# e2e_wait_gone TEXT: polls the screen until TEXT is no longer there.
e2e_wait_gone() {
  local deadline=$((SECONDS + E2E_WAIT_S))
  while e2e_screen | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: \"$1\" still on the screen after ${E2E_WAIT_S}s; it shows:" >&2
      e2e_screen >&2
      return 1
    fi
    sleep 0.05
  done
}

# e2e_need_tools PROGRAM...: skips the test (exit 77) unless every program is built ("none"
# stands for one that is not).
e2e_need_tools() {
  local tool
  for tool in "$@"; do
    if [ "$tool" = none ] || [ ! -x "$tool" ]; then
      echo "SKIP: a program this test needs is not built yet ($tool)"
      exit 77
    fi
  done
}
