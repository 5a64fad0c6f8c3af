#!/bin/sh
# Makes the signature fixtures of this folder anew, with throw-away keys that are deleted when it
# ends (nothing secret is kept): detached signatures of SHA256SUMS by gpg (binary, twice, with an
# Ed25519 and an RSA key, and armoured), minisign and signify, a list clear-signed by gpg, and
# a list signed by signify with the list embedded after its signature (as OpenBSD's SHA256.sig).
# Needs gpg, minisign and signify-openbsd (apt-get install gpg minisign signify-openbsd).
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'gpgconf --kill all >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"

abc=$(printf abc | sha256sum | cut -d' ' -f1)
printf '%s  a.iso\n%s  b.iso\n' "$abc" "$abc" > SHA256SUMS
printf 'SHA256 (a.iso) = %s\n' "$abc" > SHA256

gpg_batch() { gpg --batch --yes --pinentry-mode loopback --passphrase '' "$@" 2>/dev/null; }
for type in ed25519 rsa2048; do
  gpg_batch --quick-gen-key "Tarnwick fixture $type <$type@example.invalid>" "$type" sign never
done
gpg_batch --local-user ed25519@example.invalid -o SHA256SUMS.gpg --detach-sign SHA256SUMS
gpg_batch --local-user rsa2048@example.invalid -o SHA256SUMS.sign --detach-sign SHA256SUMS
gpg_batch --local-user ed25519@example.invalid -o SHA256SUMS.asc --detach-sign --armor SHA256SUMS
gpg_batch --local-user ed25519@example.invalid -o CLEARSIGNED.asc --clearsign SHA256SUMS

minisign -G -W -f -p "$work/minisign.pub" -s "$work/minisign.key" >/dev/null
minisign -S -s "$work/minisign.key" -m SHA256SUMS -x SHA256SUMS.minisig >/dev/null

signify-openbsd -G -n -p "$work/signify.pub" -s "$work/signify.sec"
signify-openbsd -S -s "$work/signify.sec" -m SHA256SUMS -x SHA256SUMS.sig
signify-openbsd -S -e -s "$work/signify.sec" -m SHA256 -x SHA256.sig
rm SHA256
