#!/usr/bin/env bash
# Builds the libFuzzer targets (asan preset) and runs each for SECONDS seconds (default 60), one
# a processor at a time, each from a copy of its seed corpus in fuzz/corpus/<target>/ (what it finds is not
# added to the committed corpus). Fails when any target finds a crash, a leak, a time-out or an
# out-of-memory; the inputs that caused them are kept in build/asan/fuzz-findings/<target>/.
#
#   bash tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
targets=(fuzz_dispatcher fuzz_parcels fuzz_export fuzz_cli_options fuzz_checksum_list fuzz_signatures fuzz_list_files)
parallel=$(nproc)

# The targets are built in the AddressSanitizer tree, beside its tests.
cmake --preset asan >/dev/null
cmake --build --preset asan --target "${targets[@]}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
findings="build/asan/fuzz-findings"

run_target() {
  local name="$1"
  local dir="$work/$name"
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/tmp"
  cp fuzz/corpus/"$name"/* "$dir/corpus/"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$dir/artifacts/")
  [ -f "fuzz/dict/$name.dict" ] && options+=(-dict="fuzz/dict/$name.dict")
  local status=0
  TMPDIR="$dir/tmp" "build/asan/fuzz/$name" "${options[@]}" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

# One target a core.
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for name in "${targets[@]}"; do
  dir="$work/$name"
  status="$(cat "$dir/status" 2>/dev/null || echo 1)"
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$dir/log" | tail -1)"
  if [ "$status" -eq 0 ] && [ -z "$(ls -A "$dir/artifacts")" ]; then
    passed=$((passed + 1))
    echo "$name: ok, ${executions:-?} runs in ${seconds}s, ${coverage:-no coverage figures}"
  else
    failed=$((failed + 1))
    mkdir -p "$findings/$name"
    cp -r "$dir/artifacts/." "$findings/$name/" 2>/dev/null || true
    cp "$dir/log" "$findings/$name/log.txt"
    echo "$name: FAILED (exit status $status); inputs and log in $findings/$name/"
    grep -E -A30 'ERROR: |invariant broken|runtime error' "$dir/log" | head -60 || tail -40 "$dir/log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
