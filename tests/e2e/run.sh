#!/usr/bin/env bash
# Runs the end-to-end suite: builds the test build of the program (CMake preset e2e, which
# compiles in WebDriver automation), installs the suite's packages, and runs node's test runner
# under a virtual X server and a private D-Bus session. Extra arguments go to node --test.
# TARNWICK_E2E_BUILD names another build folder for the preset (build/e2e unless set), so that
# two checkouts' or two branches' runs need not share one tree.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${TARNWICK_E2E_BUILD:-$root/build/e2e}"

(cd "$root" && cmake --preset e2e -B "$build" >/dev/null)
(cd "$root" && cmake --build "$build" --target tarnwick tarnwick-cli)
export TARNWICK_BINARY="$build/tarnwick"
export TARNWICK_RELEASE_ORIGIN="$(sed -n 's/^TARNWICK_RELEASE_ORIGIN:STRING=//p' "$build/CMakeCache.txt")"

cd "$here"
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
# The suite's own scripts and the benchmark scripts that use them, linted first.
npm run --silent lint
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
files=("$@")
[ ${#files[@]} -eq 0 ] && files=(*.test.js)
exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" \
  dbus-run-session -- node --test --test-concurrency=1 --test-timeout=180000 "${files[@]}"
