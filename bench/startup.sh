#!/usr/bin/env bash
# Start-up time of the desktop program: from the moment the process is started to the first
# screenshot of its window that shows painted content (not one flat colour), measured from
# outside the program. Each run gets fresh XDG folders, so nothing is cached between runs.
#
#   bench/startup.sh [executable] [runs]     (default: build/release/tarnwick, 5 runs)
#
# Runs itself under xvfb-run and dbus-run-session when no display is set. The figure includes
# the polling step (one screenshot takes some tens of milliseconds); it prints every run and
# the median.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/release/tarnwick}"
runs="${2:-5}"
[ -x "$exe" ] || { echo "no executable at $exe (build it first: cmake --preset release && cmake --build --preset release)" >&2; exit 2; }

if [ -z "${DISPLAY:-}" ] && [ -z "${TARNWICK_BENCH_INNER:-}" ]; then
  export TARNWICK_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- "$0" "$exe" "$runs"
fi

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
times=()
for run in $(seq 1 "$runs"); do
  home="$(mktemp -d)"
  shot="$home/shot.png"
  start=$(now_ms)
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" "$exe" >/dev/null 2>&1 &
  pid=$!
  painted=""
  deadline=$(( start + 30000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --pid "$pid" --name '^Tarnwick$' 2>/dev/null | head -1 || true)"
    # A window of one flat colour compresses to a few hundred bytes of PNG; the cheap size test
    # keeps the polling fast, and the first frame that passes it is confirmed by its contrast.
    if [ -n "$id" ] && import -window "$id" "$shot" 2>/dev/null && [ "$(stat -c %s "$shot")" -gt 1000 ]; then
      captured=$(now_ms)
      spread="$(convert "$shot" -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)"
      if awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }'; then painted=$captured; break; fi
    fi
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  [ -n "$painted" ] || { echo "run $run: no painted frame within 30 s" >&2; exit 1; }
  times+=($(( painted - start )))
  echo "run $run: ${times[-1]} ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "start to first painted frame: median ${median} ms over ${runs} runs"
