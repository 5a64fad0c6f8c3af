#!/usr/bin/env bash
# A checksum list of many entries through the Checksums page: memory grown, read and verification
# times and the page's longest wait for a trivial call (see long_list_page.js).
#
#   bench/long_list_page.sh [--entries 1000000] [--present 200] [--rounds 2] [--baseline BINARY]
#                           [--dir /tmp/tarnwick-long-list-page] [--max-wait 900]
#
# Needs the test build (WebDriver automation): cmake --preset e2e && cmake --build --preset e2e --target tarnwick
# --baseline: the test build of another commit, e.g. one made in a git worktree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TARNWICK_BINARY="${TARNWICK_BINARY:-$root/build/e2e/tarnwick}"
[ -x "$TARNWICK_BINARY" ] || { echo "no test build at $TARNWICK_BINARY (cmake --preset e2e && cmake --build --preset e2e --target tarnwick)" >&2; exit 2; }
source "$root/bench/on_virtual_desktop.sh"
run_on_virtual_desktop "$root/bench/long_list_page.js" "$@"
