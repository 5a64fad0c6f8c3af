#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
# Debug build with the whole test suite.
cmake --workflow --preset dev
# The concurrent parts again under ThreadSanitizer.
cmake --preset tsan >/dev/null
cmake --build --preset tsan
ctest --preset tsan
# The desktop program end to end: its test build driven by WebKitWebDriver under Xvfb.
bash tests/e2e/run.sh
