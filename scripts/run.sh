#!/usr/bin/env bash
# Starts the board on the demo office in office/, making the office first when there is none.
set -euo pipefail
build=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
user=${SNAME:-${USER:-$(id -un)}}
if [ ! -x "$top/$build/board/tav" ]; then
  echo "The board is coming: $build/board/tav is not built yet." >&2
  exit 1
fi
if [ ! -e "$top/office/SIGNOUT.DAT" ]; then
  "$top/$build/data/tavsetup" --sample --user "$user" "$top/office"
fi
cd "$top/office"
exec "$top/$build/board/tav" "$user"
