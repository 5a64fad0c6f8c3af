#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would (apt-get install ./tarnwick_….deb),
# uses what it installed, removes it, and checks that nothing of it is left. Needs root, Xvfb and
# the package's dependencies (tools/install-deps.sh); every wait polls for its event with a deadline.
#   install.test.sh PACKAGE.deb
set -euo pipefail

deb="$(realpath "$1")"
shots="$(dirname "$deb")"
work="$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-package.XXXXXX")"
installed=0

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "--- $*"; }

cleanup() {
  if [ "$installed" -eq 1 ]; then apt-get purge -y -qq tarnwick >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if dpkg-query -W -f '${Status}' tarnwick 2>/dev/null | grep -q 'ok installed'; then
  fail "a tarnwick package is installed already; remove it before running this test"
fi

step "lintian"
lintian --fail-on error,warning "$deb"

step "apt-get install ./$(basename "$deb")"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed=1
mapfile -t files < <(dpkg-query -L tarnwick)
[ "${#files[@]}" -gt 10 ] || fail "dpkg lists only ${#files[@]} paths for the package"

step "the command-line tool"
version="$(dpkg-deb -f "$deb" Version)"
[ "$(command -v tarnwick-cli)" = /usr/bin/tarnwick-cli ] || fail "tarnwick-cli is not /usr/bin/tarnwick-cli"
[ "$(tarnwick-cli --version)" = "tarnwick-cli $version" ] || fail "tarnwick-cli --version: $(tarnwick-cli --version)"
head -c 1000000 /dev/urandom >"$work/sample.bin"
expected="$(sha256sum <"$work/sample.bin" | cut -d' ' -f1)"
actual="$(tarnwick-cli -a sha256 -f sums "$work/sample.bin" | cut -d' ' -f1)"
[ "$actual" = "$expected" ] || fail "tarnwick-cli's SHA-256 $actual is not sha256sum's $expected"

step "manual pages"
for page in tarnwick tarnwick-cli; do
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: $(man -w "$page" 2>&1)"
done
MANWIDTH=100 man tarnwick-cli 2>/dev/null | grep -q -- '--ignore-missing' || fail "tarnwick-cli(1) lacks the options"
MANWIDTH=100 man tarnwick 2>/dev/null | grep -q -- '--checksums' || fail "tarnwick(1) lacks the options"

step "checksum lists open with the program"
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" HOME="$work/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME"
sha256sum "$work/sample.bin" >"$work/sample.bin.sha256"
# The names the lists of coreutils, b2sum, b3sum and Fedora's releases go by.
for name in sample.bin.sha256 SHA256SUMS B2SUMS CHECKSUM Fedora-Workstation-Live-x86_64-40-1.14-CHECKSUM \
  sample.bin.sha1 sample.bin.sha224 sample.bin.sha384 sample.bin.sha512 sample.bin.sha256sum sample.bin.sha512sum \
  sample.bin.md5 sample.bin.md5sum sample.bin.b2 sample.bin.b3 sample.sfv; do
  [ -e "$work/$name" ] || sha256sum "$work/sample.bin" >"$work/$name"
  type="$(xdg-mime query filetype "$work/$name")"
  [ "$type" = "text/x-checksum-list" ] || fail "xdg-mime sees $name as '$type'"
done
handler="$(xdg-mime query default "$type")"
[ "$handler" = "com.quorlane.tarnwick.desktop" ] || fail "xdg-mime's default for $type is '$handler'"

step "/usr/bin/tarnwick with a file, under Xvfb"
cat >"$work/window.sh" <<'EOF'
set -euo pipefail
work="$1" shots="$2" atspi_names="$3"
window_ids() { xdotool search --onlyvisible --name '^Tarnwick$' 2>/dev/null || true; }
colours() { import -window "$1" png:- 2>/dev/null | identify -format '%k' - 2>/dev/null || echo 0; }
/usr/bin/tarnwick "$work/sample.bin" >"$work/tarnwick.log" 2>&1 &
app=$!
deadline=$((SECONDS + 90))
window=""
# The window is mapped, then the page paints into it: a blank window has a handful of colours,
# the File page with its text, icons and buttons has hundreds.
until [ -n "$window" ] && [ "$(colours "$window")" -gt 100 ]; do
  kill -0 "$app" 2>/dev/null || { cat "$work/tarnwick.log"; echo "the program ended before it showed its window"; exit 1; }
  [ "$SECONDS" -lt "$deadline" ] || { cat "$work/tarnwick.log"; echo "no painted Tarnwick window within 90 s"; exit 1; }
  sleep 0.2
  window="$(window_ids | head -n1)"
done
import -window "$window" "$shots/installed-window.png"
# The package manager updates an installed package: its Settings page (Ctrl+comma) offers no update
# check, read from outside as a screen reader reads it.
xdotool windowfocus --sync "$window" key ctrl+comma
tree="$(/usr/bin/python3 "$atspi_names" "$app" "Hash line ends as CRLF")" || { echo "the Settings page never showed: $tree"; exit 1; }
for name in "Check for updates" "Automatically check for updates"; do
  if grep -qF "\"$name\"" <<<"$tree"; then echo "the installed program offers '$name'"; exit 1; fi
done
# A second start hands its file to the running window and ends, leaving one program.
timeout 60 /usr/bin/tarnwick "$work/sample.bin.sha256" || { echo "the second start failed"; exit 1; }
kill -0 "$app" 2>/dev/null || { echo "the first program ended when the second started"; exit 1; }
# There is no window manager to close the window politely; the program is asked to end.
kill -TERM "$app"
status=0
wait "$app" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || { echo "the program ended with status $status"; exit 1; }
EOF
# The accessibility bridge stays on: the test reads the Settings page over AT-SPI.
GSETTINGS_BACKEND=memory xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- bash "$work/window.sh" "$work" "$shots" "$(dirname "$0")/../e2e/atspi_names.py" || fail "the installed program (see above)"
echo "the window as it showed: $shots/installed-window.png"

step "apt-get purge tarnwick"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tarnwick >/dev/null
installed=0
left=()
for path in "${files[@]}"; do
  # Folders the package shares with others (/usr/share/man/man1...) stay; anything of its own goes.
  if [ -e "$path" ] || [ -L "$path" ]; then
    [ -d "$path" ] && [ -n "$(dpkg-query -S "$path" 2>/dev/null)" ] && continue
    [ -d "$path" ] && [ "$(ls -A "$path")" ] && continue
    left+=("$path")
  fi
done
[ "${#left[@]}" -eq 0 ] || fail "left after removal: ${left[*]}"
type="$(xdg-mime query filetype "$work/sample.bin.sha256")"
[ "$type" != "text/x-checksum-list" ] || fail "the MIME database still knows text/x-checksum-list"

echo "PASS: the package installs, runs, and removes cleanly"
