#!/usr/bin/env bash
# Installs the dependencies, builds the optimised program (UI included) and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
# Without a graphical session the program says so and exits non-zero.
exec build/release/tarnwick
