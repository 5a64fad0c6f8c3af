#!/usr/bin/env bash
# What the bridge costs when the page sends a large text to calculate_text_hash, beside the
# core's hashing time for the same bytes (see bridge_cost.js for what is timed).
#
#   bench/bridge_cost.sh [--sizes 1,20,100] [--runs 5] [--max-load 1.5] [--max-wait 600]
#
# Needs the test build of the program (WebDriver automation) and the release build's
# text_job_timing:
#   cmake --preset e2e && cmake --build --preset e2e
#   cmake --preset release && cmake --build --preset release --target text_job_timing
# Before each size it waits (at most --max-wait seconds) for the one-minute load average to
# fall to --max-load, and prints the load with every row.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export TARNWICK_BINARY="${TARNWICK_BINARY:-$root/build/e2e/tarnwick}"
timing_tool="${TARNWICK_TEXT_JOB_TIMING:-$root/build/release/bench/text_job_timing}"
[ -x "$TARNWICK_BINARY" ] || { echo "no test build at $TARNWICK_BINARY (cmake --preset e2e && cmake --build --preset e2e)" >&2; exit 2; }
[ -x "$timing_tool" ] || { echo "no $timing_tool (cmake --preset release && cmake --build --preset release --target text_job_timing)" >&2; exit 2; }

source "$root/bench/on_virtual_desktop.sh"
run_on_virtual_desktop "$root/bench/bridge_cost.js" --timing-tool "$timing_tool" "$@"
