#!/usr/bin/env bash
# Installs the dependencies, builds the optimised program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
# Until the desktop program lands, the engine's benchmark is what there is to run.
exec build/release/bench/tarnwick_bench --benchmark_min_time=0.2
