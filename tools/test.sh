#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test. Each build tree is built once
# and tests what it is for; the time of each step is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=()
step() {
  local name="$1"
  shift
  local start=$SECONDS
  "$@"
  steps+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}

step "dependencies" bash tools/install-deps.sh
# The test build (g++, optimised, with line tables): every C++ test, the command-line tool's end
# to end checks and the packaging checks, and the desktop program with WebDriver automation that
# the end-to-end suite drives.
step "test build and its tests" cmake --workflow --preset e2e
# The UI: type check, lint, and the component and store tests.
step "UI checks and tests" npm --prefix ui test
# The core again under AddressSanitizer and UndefinedBehaviorSanitizer (clang), with the fuzz
# targets...
step "AddressSanitizer build and tests" cmake --workflow --preset asan
# ...and its concurrent parts under ThreadSanitizer (g++).
step "ThreadSanitizer build and tests" cmake --workflow --preset tsan
# The parsers and the dispatcher under libFuzzer, half a minute per target from the seed corpora.
step "fuzzing" bash tools/fuzz.sh 30
# The desktop program end to end: the test build driven by WebKitWebDriver under Xvfb.
step "end-to-end tests" bash tests/e2e/run.sh

printf '%s\n' "" "Every step passed:" "${steps[@]}" "$(printf '%5d s  in all' "$SECONDS")"
