#!/usr/bin/env bash
# Check of a build meant for users: neither the executable nor the page it embeds may name the
# loopback interface, which only the end-to-end test build uses for its stand-in release server.
# The page is embedded compressed, so its folder is searched as well as the executable.
# Usage: check-no-loopback.sh <executable> <embedded page folder>
set -euo pipefail
executable="$1"
page="$2"
[ -f "$executable" ] || { echo "no executable at $executable" >&2; exit 2; }
[ -d "$page" ] || { echo "no page folder at $page" >&2; exit 2; }
found=0
if grep -q -a -F '127.0.0.1' "$executable"; then
  echo "$executable names 127.0.0.1:" >&2
  grep -a -o -E '[[:print:]]{0,24}127\.0\.0\.1[[:print:]]{0,8}' "$executable" | sort | uniq -c >&2 || true
  found=1
fi
if matches=$(grep -r -l -a -F '127.0.0.1' "$page"); then
  echo "the embedded page names 127.0.0.1 in:" >&2
  echo "$matches" >&2
  found=1
fi
if [ "$found" -ne 0 ]; then
  echo "a test build's loopback origin reached this build; rebuild its page (the ui-build.stamp target)" >&2
  exit 1
fi
echo "no loopback origin in $executable or $page"
