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
# The desktop program end to end, driven by WebKitWebDriver under Xvfb. It needs only the test
# build, and it mostly waits on the window, using about half of one processor: it runs beside the
# sanitizer builds and the fuzzing below (not beside the UI tests, which time their own pacing),
# and its output is shown when it ends.
e2e_log="$(mktemp "${TMPDIR:-/tmp}/tarnwick-e2e-log.XXXXXX")"
e2e_start=$SECONDS
# A session of its own, so that a failing step above ends it with all its processes.
setsid bash tests/e2e/run.sh >"$e2e_log" 2>&1 &
e2e_pid=$!
trap 'kill -- "-$e2e_pid" 2>/dev/null || true; rm -f "$e2e_log"' EXIT

# The core again under AddressSanitizer and UndefinedBehaviorSanitizer (clang), with the fuzz
# targets...
step "AddressSanitizer build and tests" cmake --workflow --preset asan
# ...and its concurrent parts under ThreadSanitizer (g++).
step "ThreadSanitizer build and tests" cmake --workflow --preset tsan
# The Debian package as a release makes it, installed on this machine, used and removed again.
package_test() {
  cmake --workflow --preset package
  local packages=(build/package/tarnwick_*_amd64.deb)
  [ ${#packages[@]} -eq 1 ] || { echo "expected one package in build/package: ${packages[*]}" >&2; return 1; }
  if [ "$(id -u)" -eq 0 ]; then
    bash tests/packaging/install.test.sh "${packages[0]}"
  else
    sudo bash tests/packaging/install.test.sh "${packages[0]}"
  fi
}
step "Debian package: build, lintian, install, use, remove" package_test
# The parsers and the dispatcher under libFuzzer, half a minute per target from the seed corpora.
step "fuzzing" bash tools/fuzz.sh 30
# The engine and the command-line tool cross-built for Windows, their tests and the tool's answers
# under wine.
step "Windows build, its tests and the command-line tool under wine" bash tools/test-windows.sh

e2e_status=0
wait "$e2e_pid" || e2e_status=$?
echo "=== end-to-end tests ==="
cat "$e2e_log"
if [ "$e2e_status" -ne 0 ]; then
  echo "the end-to-end tests failed (status $e2e_status)" >&2
  exit "$e2e_status"
fi
steps+=("$(printf '%5d s  %s' $((SECONDS - e2e_start)) "end-to-end tests, beside the five steps before")")

printf '%s\n' "" "Every step passed:" "${steps[@]}" "$(printf '%5d s  in all' "$SECONDS")"
