#!/usr/bin/env bash
# Builds the project, lays out the demo machine root when it is missing and
# starts a host on it: by default the alert console.
# Usage: scripts/run.sh [host] [host options...]   e.g. scripts/run.sh --portal
# Without a display the host runs offscreen and saves a screenshot instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

BUILD=build/dev
export NQ_ROOT="${NQ_ROOT:-$PWD/$BUILD/root}"
if [ ! -f "$NQ_ROOT/registry.reg" ]; then
  echo "run: laying out the demo root in $NQ_ROOT"
  "$BUILD/bin/nq-demo" --root "$NQ_ROOT"
fi

host=alert-console
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  host="$1"
  shift
fi
if [ ! -x "$BUILD/bin/$host" ]; then
  echo "run: demo root ready in $NQ_ROOT; no host program $BUILD/bin/$host" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  shot="$PWD/$BUILD/$host.png"
  echo "run: no display; running $host offscreen, screenshot in $shot"
  QT_QPA_PLATFORM=offscreen exec "$BUILD/bin/$host" --screenshot "$shot" "$@"
fi
exec "$BUILD/bin/$host" "$@"
