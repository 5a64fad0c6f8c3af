#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
# Debug build of everything (the UI included) with every C++ test, the command-line tool's end to
# end checks and the packaging checks.
cmake --workflow --preset dev
# The UI: type check, lint, and the component and store tests.
npm --prefix ui test
# The core again under AddressSanitizer and UndefinedBehaviorSanitizer...
cmake --workflow --preset asan
# ...and its concurrent parts under ThreadSanitizer.
cmake --workflow --preset tsan
# The parsers and the dispatcher under libFuzzer, half a minute per target from the seed corpora.
bash tools/fuzz.sh 30
# The desktop program end to end: its test build driven by WebKitWebDriver under Xvfb.
bash tests/e2e/run.sh
