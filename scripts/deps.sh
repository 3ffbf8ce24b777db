#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when one is missing.
#   scripts/deps.sh          what building and running need (make run, make build)
#   scripts/deps.sh --test   that, and what only the tests use: a headless browser for the web
#                            board's page and Python's iCalendar reader for its feed
set -euo pipefail
need=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev googletest
      libbenchmark-dev libncurses-dev libsqlite3-dev tmux
      pkg-config libcpp-httplib-dev nlohmann-json3-dev libical-dev)
if [ "${1:-}" = "--test" ]; then
  need+=(chromium python3 python3-icalendar)
fi
missing=()
for p in "${need[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
