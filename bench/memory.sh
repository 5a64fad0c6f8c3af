#!/usr/bin/env bash
# Memory (PSS) of the desktop program and its WebKit processes beside the bare WebKitGTK window,
# after start and after a session of hashing (see memory.js for what is measured).
#
#   bench/memory.sh [--rounds 3] [--sessions 1] [--settle 12] [--file-mib 1024] [--text-mib 20]
#                   [--dir /tmp/tarnwick-memory]
#
# Needs the release build of the program and of the bare window, and the test build (WebDriver
# automation) for the session:
#   cmake --preset release && cmake --build --preset release --target tarnwick bare_window
#   cmake --preset e2e && cmake --build --preset e2e --target tarnwick
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
release="${TARNWICK_RELEASE_EXE:-$root/build/release/tarnwick}"
bare="${BARE_EXE:-$root/build/release/bench/bare_window}"
export TARNWICK_BINARY="${TARNWICK_BINARY:-$root/build/e2e/tarnwick}"
for program in "$release" "$bare"; do
  [ -x "$program" ] || { echo "no $program (cmake --preset release && cmake --build --preset release --target tarnwick bare_window)" >&2; exit 2; }
done
[ -x "$TARNWICK_BINARY" ] || { echo "no test build at $TARNWICK_BINARY (cmake --preset e2e && cmake --build --preset e2e --target tarnwick)" >&2; exit 2; }

source "$root/bench/on_virtual_desktop.sh"
run_on_virtual_desktop "$root/bench/memory.js" --release "$release" --bare "$bare" "$@"
