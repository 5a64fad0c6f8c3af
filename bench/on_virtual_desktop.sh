# Sourced by the benchmarks that drive the desktop program through the end-to-end suite's harness.
# run_on_virtual_desktop SCRIPT [ARGS...] installs the harness's packages when they are missing or
# stale (the harness and its WebDriver client live with the end-to-end suite) and runs the node
# script on a virtual X server with a private D-Bus session, in the end-to-end suite's environment
# (which startup.sh uses too). It does not return.
run_on_virtual_desktop() {
  local e2e
  e2e="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e" && pwd)"
  if [ ! -d "$e2e/node_modules" ] || [ "$e2e/package-lock.json" -nt "$e2e/node_modules/.package-lock.json" ]; then
    (cd "$e2e" && npm ci --no-audit --no-fund)
  fi
  export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
  exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- node "$@"
}
