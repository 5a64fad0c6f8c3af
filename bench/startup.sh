#!/usr/bin/env bash
# Start-up time of the desktop program: from the moment the process is started to the first
# screenshot of its window that shows painted content (not one flat colour), measured from
# outside the program. Each run gets fresh XDG folders, so nothing is cached between runs.
#
#   bench/startup.sh [executable] [runs]     (default: build/release/tarnwick, 5 runs)
#   bench/startup.sh --compare [rounds]      (default: 7 rounds)
#
# --compare alternates the program (build/release/tarnwick, or $TARNWICK_EXE) and the bare
# WebKitGTK window (build/release/bench/bare_window, or $BARE_EXE) in every round, the one that
# goes first changing from round to round, and prints every run, both medians and their ratio.
# Both are polled the same way on the same display, with the same environment.
#
# With STARTUP_SHADER_CACHE=<folder>, Mesa's shader cache is kept in that folder across the runs
# (as on a desktop, where ~/.cache/mesa_shader_cache outlives a start) instead of starting empty
# in each run's fresh cache folder; one untimed run of each program fills it first. Without a GPU
# the web view draws with Mesa's llvmpipe, which compiles every shader it meets on the processors.
#
# Runs itself under xvfb-run and dbus-run-session when no display is set. The figure includes
# the polling step (one screenshot of the window takes 100-200 ms on a 2-core machine); it
# prints every run and the median. A run starts only when the WebKit processes of the run
# before have ended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--compare" ]; then
  mode=compare
  runs="${2:-7}"
  exe="${TARNWICK_EXE:-$root/build/release/tarnwick}"
  bare="${BARE_EXE:-$root/build/release/bench/bare_window}"
  [ -x "$bare" ] || { echo "no bare window at $bare (cmake --preset release && cmake --build --preset release --target bare_window tarnwick)" >&2; exit 2; }
else
  mode=single
  exe="${1:-$root/build/release/tarnwick}"
  runs="${2:-5}"
fi
[ -x "$exe" ] || { echo "no executable at $exe (build it first: cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
case "$runs" in ''|*[!0-9]*|0) echo "the number of runs must be a whole number above 0, not '$runs'" >&2; exit 2 ;; esac

if [ -z "${DISPLAY:-}" ] && [ -z "${TARNWICK_BENCH_INNER:-}" ]; then
  export TARNWICK_BENCH_INNER=1
  if [ "$mode" = compare ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- "$0" --compare "$runs"
  fi
  exec xvfb-run -a -s "-screen 0 1280x800x24 -noreset" dbus-run-session -- "$0" "$exe" "$runs"
fi

export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
if [ -n "${STARTUP_SHADER_CACHE:-}" ]; then
  mkdir -p "$STARTUP_SHADER_CACHE"
  export MESA_SHADER_CACHE_DIR="$STARTUP_SHADER_CACHE"
fi
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Every process below $1, from /proc.
descendants() {
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
    echo "$child"
    descendants "$child"
  done
}

# Milliseconds from starting $1 to the first painted screenshot of its window titled $2 (a
# regular expression for xdotool); fails after 30 s.
first_painted_frame() {
  local program="$1" title="$2" home shot start pid id captured spread painted="" deadline helpers left
  home="$(mktemp -d)"
  shot="$home/shot.png"
  start=$(now_ms)
  XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_CONFIG_HOME="$home/config" "$program" >/dev/null 2>&1 &
  pid=$!
  deadline=$(( start + 30000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    id="$(xdotool search --onlyvisible --pid "$pid" --name "$title" 2>/dev/null | head -1 || true)"
    # A window of one flat colour compresses to a few hundred bytes of PNG; the cheap size test
    # keeps the polling fast, and the first frame that passes it is confirmed by its contrast.
    if [ -n "$id" ] && import -window "$id" "$shot" 2>/dev/null && [ "$(stat -c %s "$shot")" -gt 1000 ]; then
      captured=$(now_ms)
      spread="$(convert "$shot" -colorspace gray -format '%[fx:standard_deviation]' info: 2>/dev/null || echo 0)"
      if awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }'; then painted=$captured; break; fi
    fi
  done
  helpers="$(descendants "$pid")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # The web and network processes end once their parent has gone; the next run waits for them.
  deadline=$(( $(now_ms) + 10000 ))
  for left in $helpers; do
    while [ -e /proc/"$left" ] && [ "$(now_ms)" -lt "$deadline" ]; do sleep 0.05; done
    kill -9 "$left" 2>/dev/null || true
  done
  rm -rf "$home"
  [ -n "$painted" ] || { echo "$program: no painted frame within 30 s" >&2; return 1; }
  echo $(( painted - start ))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

if [ -n "${STARTUP_SHADER_CACHE:-}" ]; then
  first_painted_frame "$exe" '^Tarnwick$' >/dev/null
  if [ "$mode" = compare ]; then first_painted_frame "$bare" '^Bare$' >/dev/null; fi
  echo "Mesa's shader cache: $STARTUP_SHADER_CACHE, filled by one untimed run of each program"
fi

if [ "$mode" = single ]; then
  times=()
  for run in $(seq 1 "$runs"); do
    times+=("$(first_painted_frame "$exe" '^Tarnwick$')") || { echo "run $run failed" >&2; exit 1; }
    echo "run $run: ${times[-1]} ms"
  done
  echo "start to first painted frame: median $(median "${times[@]}") ms over ${runs} runs"
  exit 0
fi

echo "program:     $exe"
echo "bare window: $bare"
echo "$(nproc) logical processors; load average (1, 5, 15 min) before: $(load)"
program_times=()
bare_times=()
for round in $(seq 1 "$runs"); do
  # The one that runs first alternates, so neither always meets the other's leftovers.
  if [ $(( round % 2 )) -eq 1 ]; then order="program bare"; else order="bare program"; fi
  for which in $order; do
    if [ "$which" = program ]; then
      program_times+=("$(first_painted_frame "$exe" '^Tarnwick$')") || exit 1
    else
      bare_times+=("$(first_painted_frame "$bare" '^Bare$')") || exit 1
    fi
  done
  printf 'round %d (%s first): tarnwick %5d ms   bare %5d ms   ratio %.2f   load %s\n' "$round" "${order%% *}" \
    "${program_times[-1]}" "${bare_times[-1]}" "$(awk -v a="${program_times[-1]}" -v b="${bare_times[-1]}" 'BEGIN { print a / b }')" \
    "$(cut -d' ' -f1 /proc/loadavg)"
done
program_median=$(median "${program_times[@]}")
bare_median=$(median "${bare_times[@]}")
echo "load average (1, 5, 15 min) after: $(load)"
echo "start to first painted frame, median of ${runs}: tarnwick ${program_median} ms, bare window ${bare_median} ms"
awk -v a="$program_median" -v b="$bare_median" 'BEGIN { printf "ratio tarnwick / bare window: %.2f\n", a / b }'
