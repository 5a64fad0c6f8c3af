#!/usr/bin/env bash
# The Windows build under wine: builds the windows preset (mingw-w64, build/windows), runs its
# test executables through ctest, then checks that tarnwick-cli.exe gives the same answers as the
# Linux tarnwick-cli, byte for byte, and the same digests as coreutils: files of 0 B to 20 MiB,
# one with a name beyond ASCII, standard input as a file and as a pipe, a checksum list written
# and verified, a missing file's message (with Windows' own message for the fault where Linux
# gives glibc's), --text with text beyond ASCII, and a signed list's signature, which this build
# cannot check.
#
# The Linux tarnwick-cli is the one of an existing build tree (e2e, dev, release, package; brought
# up to date), or TARNWICK_LINUX_CLI; without either it is built in build/windows-reference.
# Needs: g++-mingw-w64-x86-64-posix, libgcrypt-mingw-w64-dev, googletest, wine64.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
start_time=$SECONDS
jobs=$(nproc)
nice_run() { nice -n 19 "$@"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# --- wine: a prefix of its own in the build tree, made afresh, with one server for every run ---
wine=$(command -v wine64 || command -v wine || true)
[ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
wineserver=$(command -v wineserver || true)
[ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver64 ] && wineserver=/usr/lib/wine/wineserver64
[ -n "$wine" ] && [ -n "$wineserver" ] || fail "wine is not installed (apt-get install wine64)"

# The same values as the windows preset's environment, which the build (test discovery) and
# ctest use.
export WINEPREFIX="$root/build/windows/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Console programs need no display; wine turns the arguments from UTF-8 into UTF-16 only under a
# UTF-8 locale.
unset DISPLAY WAYLAND_DISPLAY
export LC_ALL=C.UTF-8

stop_wineserver() { "$wineserver" -k >/dev/null 2>&1 || true; }
stop_wineserver
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
step_start=$SECONDS
# A persistent server: test processes started one after another never meet one that is exiting.
"$wineserver" -p || fail "wineserver did not start"
trap stop_wineserver EXIT
nice_run "$wine" wineboot --init >/dev/null 2>&1 || fail "wine could not make its prefix in $WINEPREFIX"
echo "wine prefix ready in $((SECONDS - step_start)) s: $WINEPREFIX"

# --- build and unit tests ---
step_start=$SECONDS
nice_run cmake --preset windows >/dev/null
nice_run cmake --build --preset windows -j "$jobs"
echo "windows build done in $((SECONDS - step_start)) s"
step_start=$SECONDS
# A second try for a test that failed: now and then, among many started at once, a wine process
# ends before the program's first line, with no output (seen once in CI, a test that passes on
# every run by itself). A real failure fails both times.
nice_run ctest --preset windows -j "$jobs" --repeat until-pass:2
echo "windows tests done in $((SECONDS - step_start)) s"

# --- tarnwick-cli.exe against the Linux tarnwick-cli and coreutils ---
windows_cli="$root/build/windows/src/cli/tarnwick-cli.exe"
[ -f "$windows_cli" ] || fail "no $windows_cli"

linux_cli=${TARNWICK_LINUX_CLI:-}
if [ -z "$linux_cli" ]; then
  for tree in e2e dev release package; do
    if [ -x "build/$tree/src/cli/tarnwick-cli" ]; then
      nice_run cmake --build "build/$tree" --target tarnwick-cli -j "$jobs" >/dev/null
      linux_cli="$root/build/$tree/src/cli/tarnwick-cli"
      break
    fi
  done
fi
if [ -z "$linux_cli" ]; then
  nice_run cmake -S . -B build/windows-reference -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARNWICK_BUILD_TESTS=OFF -DTARNWICK_BUILD_DESKTOP=OFF >/dev/null
  nice_run cmake --build build/windows-reference --target tarnwick-cli -j "$jobs" >/dev/null
  linux_cli="$root/build/windows-reference/src/cli/tarnwick-cli"
fi
echo "Linux reference: $linux_cli"

data="$root/build/windows/cli-check"
rm -rf "$data"
mkdir -p "$data"
cd "$data"

# Files of the sizes that cross the engine's boundaries, with bytes from a fixed seed.
names=(empty.bin one-byte.bin 64KiB-and-1.bin 1MiB.bin "Grüße-データ.bin")
sizes=(0 1 65537 1048576 20971520)
python3 - "${names[@]}" -- "${sizes[@]}" <<'EOF'
import random, sys
args = sys.argv[1:]
split = args.index("--")
for name, size in zip(args[:split], args[split + 1:]):
    with open(name, "wb") as out:
        out.write(random.Random(name).randbytes(int(size)))
EOF

# Runs both programs with the same arguments (and standard input from $2 when not "-"), and
# compares their standard output, standard error and exit status. With $linux_message and
# $windows_message set, Windows' standard error has the one where Linux's has the other.
same_as_linux() {
  local what=$1 input=$2
  shift 2
  local linux_status=0 windows_status=0 expected_errors=linux.err
  if [ "$input" = "-" ]; then
    "$linux_cli" "$@" >linux.out 2>linux.err </dev/null || linux_status=$?
    nice_run "$wine" "$windows_cli" "$@" >windows.out 2>windows.err </dev/null || windows_status=$?
  else
    "$linux_cli" "$@" >linux.out 2>linux.err <"$input" || linux_status=$?
    nice_run "$wine" "$windows_cli" "$@" >windows.out 2>windows.err <"$input" || windows_status=$?
  fi
  if [ -n "${windows_message:-}" ]; then
    local errors
    errors=$(cat linux.err; printf x)
    errors=${errors%x}
    printf '%s' "${errors//"$linux_message"/"$windows_message"}" >expected.err
    cmp -s linux.err expected.err && fail "$what: no '$linux_message' in the Linux tarnwick-cli's errors"
    expected_errors=expected.err
  fi
  if ! cmp -s linux.out windows.out || ! cmp -s "$expected_errors" windows.err ||
    [ "$linux_status" != "$windows_status" ]; then
    echo "--- Linux (status $linux_status):"; cat linux.out linux.err
    echo "--- Windows (status $windows_status):"; cat windows.out windows.err
    diff linux.out windows.out || true
    fail "$what: tarnwick-cli.exe differs from the Linux tarnwick-cli"
  fi
  printf '  same as Linux (status %s): %s\n' "$linux_status" "$what"
}

# A digest from tarnwick-cli.exe's text output equals coreutils'.
coreutils_agrees() {
  local what=$1 key=$2 label=$3 tool=$4 file=$5
  local expected actual
  expected=$("$tool" <"$file" | cut -d' ' -f1)
  actual=$(nice_run "$wine" "$windows_cli" -a "$key" "$file" | sed -n "s/^$label: //p")
  [ -n "$actual" ] && [ "$actual" = "$expected" ] || fail "$what: $label $actual, $tool says $expected"
}

echo "tarnwick-cli.exe against the Linux tarnwick-cli:"
for name in "${names[@]}"; do
  same_as_linux "-a all $name ($(stat -c %s "$name") B)" - -a all "$name"
  coreutils_agrees "$name" sha256 SHA-256 sha256sum "$name"
  coreutils_agrees "$name" md5 MD5 md5sum "$name"
done
echo "  SHA-256 and MD5 of every file as coreutils gives them"
big="Grüße-データ.bin"
same_as_linux "standard input that is a file, -a all" "$big" -a all -
# A pipe of its own for each program.
linux_status=0 windows_status=0
"$linux_cli" -a sha512,blake3,crc32 - <"$big" >linux.out 2>linux.err || linux_status=$?
cat "$big" | nice_run "$wine" "$windows_cli" -a sha512,blake3,crc32 - >windows.out 2>windows.err || windows_status=$?
cmp -s linux.out windows.out && [ "$linux_status" = "$windows_status" ] ||
  fail "standard input through a pipe: $(cat windows.out windows.err)"
echo "  same as Linux: standard input through a pipe, -a sha512,blake3,crc32"
same_as_linux "a checksum list (-f sums) of every file" - -f sums -a sha256 "${names[@]}"
sha256sum "${names[@]}" >sha256sum.out
cmp -s sha256sum.out windows.out || fail "tarnwick-cli.exe -f sums differs from sha256sum: $(diff sha256sum.out windows.out)"
echo "  same as sha256sum: the checksum list"
cp sha256sum.out SHA256SUMS
same_as_linux "the list verified (-c SHA256SUMS)" - -c SHA256SUMS
# Windows' message for a missing file (ERROR_FILE_NOT_FOUND) as wine words it: the first line
# wine's cmd writes when it cannot open the same name, the system's message for its error.
missing="Fehlt-データ.bin"
missing_message=$(nice_run "$wine" cmd /c type "$missing" 2>&1 >/dev/null | head -n 1 | tr -d '\r' || true)
[ -n "$missing_message" ] && [ "$missing_message" != "No such file or directory" ] ||
  fail "wine's cmd gave no message of Windows for a missing file: '$missing_message'"
linux_message="Failed to open file: No such file or directory" \
  windows_message="Failed to open file: $missing_message" \
  same_as_linux "a missing file with a name beyond ASCII (Windows: '$missing_message')" - -a sha256 "$missing"
same_as_linux "json of the 64 KiB + 1 file" - -f json -a sha3256,ripemd160,blake2s256,md4 64KiB-and-1.bin

# This build checks no signature: -c says so of a list's signature and leaves the status to its
# files; a good signature required, or --verify-signature, makes it 1.
fixtures="$root/tests/data/checksums/signatures"
mkdir signed
cp "$fixtures/SHA256SUMS" "$fixtures/SHA256SUMS.gpg" signed/
printf abc >signed/a.iso
printf abc >signed/b.iso
unavailable="tarnwick-cli: SHA256SUMS: SHA256SUMS.gpg: signature not checked: OpenPGP signatures cannot be checked in this build"
files_ok=$(printf 'a.iso: OK\nb.iso: OK')
signature_unavailable() {
  local expected_status=$1 expected_out=$2 status=0
  shift 2
  (cd signed && nice_run "$wine" "$windows_cli" "$@" >../windows.out 2>../windows.err) || status=$?
  [ "$status" = "$expected_status" ] && [ "$(cat windows.out)" = "$expected_out" ] &&
    [ "$(tr -d '\r' <windows.err)" = "$unavailable" ] ||
    fail "tarnwick-cli.exe $*: status $status, $(cat windows.out windows.err)"
  echo "  says the signature cannot be checked (status $status): $*"
}
signature_unavailable 0 "$files_ok" -c SHA256SUMS
signature_unavailable 1 "" -c --require-signature SHA256SUMS
signature_unavailable 1 "" --verify-signature SHA256SUMS

echo "--text hashes the UTF-8 bytes of the text:"
for text in "Grüße, データ" "Ünïcödé ✓ — 𝄞 emoji 😀" "plain ascii"; do
  same_as_linux "--text '$text'" - -a all --text "$text"
  output=$(nice_run "$wine" "$windows_cli" -a md5,sha1,sha256,sha512 --text "$text")
  for pair in "MD5 md5sum" "SHA-1 sha1sum" "SHA-256 sha256sum" "SHA-512 sha512sum"; do
    set -- $pair
    expected=$(printf '%s' "$text" | "$2" | cut -d' ' -f1)
    actual=$(printf '%s\n' "$output" | sed -n "s/^$1: //p")
    [ "$actual" = "$expected" ] || fail "--text '$text': $1 $actual, printf | $2 says $expected"
  done
  echo "  same as printf '%s' | md5sum, sha1sum, sha256sum, sha512sum: '$text'"
done

cd "$root"
rm -rf "$data"
echo "tarnwick-cli.exe: every answer as on Linux"
echo "tools/test-windows.sh done in $((SECONDS - start_time)) s"
