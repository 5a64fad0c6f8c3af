#!/usr/bin/env bash
# Verifying a list of many small files in the desktop program, through its page and bridge, beside
# `tarnwick-cli -c` on the same list (see checksums_bridge.js for what is timed).
#
#   bench/checksums_bridge.sh [--count 20000] [--kib 4] [--runs 5] [--dir /tmp/tarnwick-bridge-verify]
#                             [--probe-ms 100] [--max-load 1.5] [--max-wait 600]
#
# Needs the test build of the program (WebDriver automation), whose tarnwick-cli is the one timed
# unless TARNWICK_CLI names another:
#   cmake --preset e2e && cmake --build --preset e2e
# Before the runs it waits (at most --max-wait seconds) for the one-minute load average to fall to
# --max-load, and prints the load before and after.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TARNWICK_BINARY="${TARNWICK_BINARY:-$root/build/e2e/tarnwick}"
cli="${TARNWICK_CLI:-$root/build/e2e/src/cli/tarnwick-cli}"
[ -x "$TARNWICK_BINARY" ] || { echo "no test build at $TARNWICK_BINARY (cmake --preset e2e && cmake --build --preset e2e)" >&2; exit 2; }
[ -x "$cli" ] || { echo "no tarnwick-cli at $cli (cmake --build --preset e2e)" >&2; exit 2; }

source "$root/bench/on_virtual_desktop.sh"
run_on_virtual_desktop "$root/bench/checksums_bridge.js" --cli "$cli" "$@"
