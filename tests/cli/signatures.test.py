#!/usr/bin/env python3
"""tarnwick-cli's signature checks of checksum lists and files, against gpg, gpgv, minisign and
signify-openbsd.

The keys are made once for the module, in GnuPG homes of its own: a signer's, holding every secret
key, and a user's, the keyring tarnwick-cli reads (GNUPGHOME), holding the public keys of all but
one signer. Each case signs a list in a fresh folder, runs tarnwick-cli, and holds its standard
error line, its result lines and its status against what it must say, and the tool that made the
signature against the verdict. Every gpg-agent the module starts is stopped at its end.

Usage: signatures.test.py PATH_TO_TARNWICK_CLI
"""

import base64
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CLI = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/dev/src/cli/tarnwick-cli")
PAST = "20200101T000000"  # when the keys that have expired since were made and used

KEYS = None  # made by setUpModule


def run(args, cwd=None, stdin=None, env=None):
    return subprocess.run(args, cwd=cwd, input=stdin, capture_output=True, env=env)


def checked(args, **kwargs):
    done = run(args, **kwargs)
    if done.returncode != 0:
        raise AssertionError(f"{args} failed: {done.stdout!r} {done.stderr!r}")
    return done


class GpgHome:
    """A GnuPG home in a short folder of its own (gpg-agent's socket lives in it)."""

    def __init__(self, root, name):
        self.path = os.path.join(root, name)
        os.mkdir(self.path, 0o700)

    def gpg(self, *args, faked=None, check=True):
        command = ["gpg", "--homedir", self.path, "--batch", "--yes", "--no-tty", "--pinentry-mode", "loopback",
                   "--passphrase", ""]
        if faked:
            command += ["--faked-system-time", faked + "!"]
        done = run(command + list(args))
        if check and done.returncode != 0:
            raise AssertionError(f"gpg {args} failed: {done.stderr.decode()}")
        return done

    def generate(self, name, expire="0", faked=None, subkey=False):
        """An Ed25519 key (with an Ed25519 signing subkey when asked): its primary and subkey
        fingerprints."""
        email = f"{name.lower()}@example.invalid"
        parameters = "%no-protection\nKey-Type: eddsa\nKey-Curve: ed25519\nKey-Usage: sign\n"
        if subkey:
            parameters += "Subkey-Type: eddsa\nSubkey-Curve: ed25519\nSubkey-Usage: sign\n"
        parameters += f"Name-Real: {name}\nName-Email: {email}\nExpire-Date: {expire}\n%commit\n"
        file = os.path.join(self.path, f"params-{name}")
        with open(file, "w") as f:
            f.write(parameters)
        self.gpg("--gen-key", file, faked=faked)
        listed = self.gpg("--with-colons", "--fingerprint", "--fingerprint", email).stdout.decode()
        fingerprints = [line.split(":")[9] for line in listed.splitlines() if line.startswith("fpr:")]
        return {"primary": fingerprints[0], "subkey": fingerprints[1] if subkey else None,
                "uid": f"{name} <{email}>"}

    def export(self, fingerprint, armour):
        return self.gpg(*(["--armor"] if armour else []), "--export", fingerprint).stdout

    def import_key(self, data):
        file = os.path.join(self.path, "import")
        with open(file, "wb") as f:
            f.write(data)
        self.gpg("--import", file)

    def revocation(self, fingerprint):
        """The revocation certificate gpg wrote when it made the key, ready to import."""
        with open(os.path.join(self.path, "openpgp-revocs.d", fingerprint + ".rev"), "rb") as f:
            return f.read().replace(b":-----BEGIN PGP PUBLIC KEY BLOCK-----", b"-----BEGIN PGP PUBLIC KEY BLOCK-----")

    def stop_agent(self):
        run(["gpgconf", "--homedir", self.path, "--kill", "all"])

    def says(self, *args):
        """gpg's verdict, from its status lines: GOODSIG, BADSIG, ERRSIG (unknown key), EXPKEYSIG,
        EXPSIG, REVKEYSIG, one for each signature."""
        status = self.gpg("--status-fd", "1", "--verify", *args, check=False).stdout.decode()
        return [line.split()[1] for line in status.splitlines()
                if line.split()[1:2] and line.split()[1] in ("GOODSIG", "BADSIG", "ERRSIG", "EXPKEYSIG", "EXPSIG",
                                                             "REVKEYSIG")]


def setUpModule():
    global KEYS
    root = tempfile.mkdtemp(prefix="twc-", dir="/tmp")
    signer, user = GpgHome(root, "signer"), GpgHome(root, "user")
    keys = {"root": root, "signer": signer, "user": user}
    try:
        keys["alice"] = signer.generate("Alice", subkey=True)
        keys["bob"] = signer.generate("Bob")  # not in the user's keyring
        keys["carol"] = signer.generate("Carol", expire="1d", faked=PAST)  # expired since
        keys["dave"] = signer.generate("Dave", faked=PAST)  # made signatures that expired
        keys["erin"] = signer.generate("Erin")  # revoked by its owner
        for name in ("alice", "carol", "dave", "erin"):
            user.import_key(signer.export(keys[name]["primary"], armour=False))
        user.import_key(signer.revocation(keys["erin"]["primary"]))
        bob_key = os.path.join(root, "bob.asc")
        with open(bob_key, "wb") as f:
            f.write(signer.export(keys["bob"]["primary"], armour=True))
        keys["bob.asc"] = bob_key
        with open(os.path.join(root, "bob.gpg"), "wb") as f:
            f.write(signer.export(keys["bob"]["primary"], armour=False))
        keys["bob.gpg"] = os.path.join(root, "bob.gpg")
        for tool, name in (("minisign", "mine"), ("minisign", "other"), ("signify", "signify")):
            # signify wants KEY.pub and KEY.sec.
            public = os.path.join(root, f"{name}.pub")
            secret = os.path.join(root, f"{name}.key" if tool == "minisign" else f"{name}.sec")
            if tool == "minisign":
                checked(["minisign", "-G", "-W", "-f", "-p", public, "-s", secret])
            else:
                checked(["signify-openbsd", "-G", "-n", "-p", public, "-s", secret])
            keys[f"{name}.pub"], keys[f"{name}.key"] = public, secret
    except BaseException:
        signer.stop_agent()
        user.stop_agent()
        shutil.rmtree(root, ignore_errors=True)
        raise
    KEYS = keys


def tearDownModule():
    for home in ("signer", "user"):
        KEYS[home].stop_agent()
    shutil.rmtree(KEYS["root"], ignore_errors=True)


def home_contents(path):
    """Every file of a GnuPG home with its bytes, but gpg-agent's sockets."""
    contents = {}
    for folder, _, files in os.walk(path):
        for name in files:
            full = os.path.join(folder, name)
            if os.path.isfile(full) and not name.startswith("S."):
                with open(full, "rb") as f:
                    contents[os.path.relpath(full, path)] = f.read()
    return contents


def key_id(public):
    """The key id as minisign shows it: its key file's comment says it ("minisign public key
    3A1D..."); signify's says none, and the id is the key number, a little-endian 64-bit number
    after the algorithm in the key's bytes."""
    with open(public) as f:
        comment, key = f.readline(), f.readline()
    if "minisign public key" in comment:
        return comment.split()[-1].upper().rjust(16, "0")
    return base64.b64decode(key)[2:10][::-1].hex().upper()


def grouped(fingerprint):
    return " ".join(fingerprint[i:i + 4] for i in range(0, len(fingerprint), 4))


class SignatureTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="twc-case-", dir="/tmp")
        # The folder where tarnwick-cli makes the private homes of its gpg checks: empty after each run.
        self.tmp = os.path.join(self.dir, "tmp")
        os.mkdir(self.tmp)
        self.work = os.path.join(self.dir, "work")
        os.mkdir(self.work)
        for name in ("a.bin", "b.bin"):
            with open(os.path.join(self.work, name), "wb") as f:
                f.write(os.urandom(5000))
        self.list_bytes = checked(["sha256sum", "a.bin", "b.bin"], cwd=self.work).stdout
        self.write("SHA256SUMS", self.list_bytes)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def sign(self, key, mode, output, signed="SHA256SUMS", extra=(), faked=None):
        """gpg signs `signed` with the key (a fingerprint, with ! to use exactly that key)."""
        users = []
        for one in key if isinstance(key, list) else [key]:
            users += ["--local-user", one + "!"]
        KEYS["signer"].gpg(*users, *extra, mode, "--output", self.path(output), self.path(signed), faked=faked)

    def tarnwick(self, *args, stdin=None, home=None):
        home = home or KEYS["user"].path
        env = dict(os.environ, GNUPGHOME=home, TMPDIR=self.tmp, LC_ALL="C.UTF-8")
        keyring = home_contents(home)
        done = run([CLI, *args], cwd=self.work, stdin=stdin, env=env)
        self.assertEqual(os.listdir(self.tmp), [], "a private GnuPG home was left behind")
        # The keyring is read, never changed, also when --key gives a key for the run.
        self.assertEqual(home_contents(home), keyring)
        return done

    def assert_ran(self, done, status, stderr, results):
        """The status, standard error exactly, and the result lines: "both" (both files OK),
        "none", or the lines themselves."""
        expected = {"both": b"a.bin: OK\nb.bin: OK\n", "none": b""}.get(results, results)
        self.assertEqual((done.returncode, done.stderr.decode(), done.stdout), (status, stderr, expected))

    def test_openpgp_lists(self):
        alice, bob, carol, dave, erin = (KEYS[name] for name in ("alice", "bob", "carol", "dave", "erin"))
        user = KEYS["user"]
        by = {name: f"OpenPGP key {KEYS[name]['primary']} '{KEYS[name]['uid']}'" for name in ("alice", "carol", "dave")}
        by["erin"] = f"OpenPGP key {erin['primary']}"  # gpg names no user id of a revoked key
        list_line = "tarnwick-cli: SHA256SUMS: "

        def altered_by_one_byte(case):
            # "HASH *NAME" names the same file as "HASH  NAME": the files still verify.
            self.write("SHA256SUMS", self.list_bytes.replace(b"  a.bin", b" *a.bin", 1))

        # (what, how it is signed: (keys, gpg's mode, signature file, gpg options, faked time),
        #  what is done after, tarnwick-cli's options, status, its stderr, result lines, gpg's verdict)
        cases = [
            ("good, binary detached", (alice["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None), None, [],
             0, f"{list_line}SHA256SUMS.gpg: good signature by {by['alice']}\n", "both", ["GOODSIG"]),
            ("good, armoured detached", (alice["primary"], "--detach-sign", "SHA256SUMS.asc", ("--armor",), None),
             None, [], 0, f"{list_line}SHA256SUMS.asc: good signature by {by['alice']}\n", "both", ["GOODSIG"]),
            ("the list altered by one byte", (alice["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None),
             altered_by_one_byte, [], 1,
             f"{list_line}SHA256SUMS.gpg: BAD signature by {by['alice']}: the list is not the one signed\n", "both",
             ["BADSIG"]),
            ("an unknown key, which alone leaves the status to the files",
             (bob["primary"], "--detach-sign", "SHA256SUMS.sig", (), None), None, [], 0,
             f"{list_line}SHA256SUMS.sig: signature by an unknown key, OpenPGP key {bob['primary']}: not in the "
             "keyring; give its key file with --key\n", "both", ["ERRSIG"]),
            ("an unknown key, a good signature required", (bob["primary"], "--detach-sign", "SHA256SUMS.sig", (), None),
             None, ["--require-signature"], 1,
             f"{list_line}SHA256SUMS.sig: signature by an unknown key, OpenPGP key {bob['primary']}: not in the "
             "keyring; give its key file with --key\n", "none", ["ERRSIG"]),
            ("the key given with --key", (bob["primary"], "--detach-sign", "SHA256SUMS.sig", (), None), None,
             ["--key", KEYS["bob.asc"], "--require-signature"], 0,
             f"{list_line}SHA256SUMS.sig: good signature by OpenPGP key {bob['primary']} '{bob['uid']}'\n", "both",
             None),
            ("the fingerprint pinned, grouped", (alice["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None), None,
             ["--fingerprint", grouped(alice["primary"])], 0,
             f"{list_line}SHA256SUMS.gpg: good signature by {by['alice']}\n", "both", ["GOODSIG"]),
            ("another fingerprint pinned", (alice["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None), None,
             ["--fingerprint", bob["primary"].lower()], 1,
             f"{list_line}SHA256SUMS.gpg: good signature by {by['alice']}, but by no key given with "
             "--fingerprint\n", "none", ["GOODSIG"]),
            ("an expired key", (carol["primary"], "--detach-sign", "SHA256SUMS.gpg", (), PAST), None, [], 0,
             f"{list_line}SHA256SUMS.gpg: signature by an expired key, {by['carol']}\n", "both", ["EXPKEYSIG"]),
            ("an expired key, a good signature required", (carol["primary"], "--detach-sign", "SHA256SUMS.gpg", (), PAST),
             None, ["--require-signature"], 1,
             f"{list_line}SHA256SUMS.gpg: signature by an expired key, {by['carol']}\n", "none", ["EXPKEYSIG"]),
            ("an expired signature",
             (dave["primary"], "--detach-sign", "SHA256SUMS.gpg", ("--default-sig-expire", "1d"), PAST), None, [], 0,
             f"{list_line}SHA256SUMS.gpg: expired signature by {by['dave']}\n", "both", ["EXPSIG"]),
            ("a revoked key, which fails the list", (erin["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None),
             None, [], 1,
             f"{list_line}SHA256SUMS.gpg: signature by a revoked key, {by['erin']}: its owner revoked it\n", "both",
             ["REVKEYSIG"]),
            ("a subkey signing, its primary key pinned",
             (alice["subkey"], "--detach-sign", "SHA256SUMS.gpg", (), None), None,
             ["--fingerprint", alice["primary"]], 0,
             f"{list_line}SHA256SUMS.gpg: good signature by OpenPGP key {alice['primary']} (subkey "
             f"{alice['subkey']}) '{alice['uid']}'\n", "both", ["GOODSIG"]),
            ("two signatures, one good and one by an unknown key",
             ([alice["primary"], bob["primary"]], "--detach-sign", "SHA256SUMS.gpg", (), None), None,
             ["--require-signature"], 0,
             f"{list_line}SHA256SUMS.gpg: good signature by {by['alice']}; another signature: unknown key, "
             f"OpenPGP key {bob['primary']}\n", "both", ["GOODSIG", "ERRSIG"]),
            ("--no-signature looks for none", (bob["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None),
             altered_by_one_byte, ["--no-signature"], 0, "", "both", ["ERRSIG"]),
            ("--status says only what fails", (alice["primary"], "--detach-sign", "SHA256SUMS.gpg", (), None),
             altered_by_one_byte, ["--status"], 1,
             f"{list_line}SHA256SUMS.gpg: BAD signature by {by['alice']}: the list is not the one signed\n", "none",
             ["BADSIG"]),
        ]
        for what, signing, after, options, status, stderr, results, gpg_says in cases:
            with self.subTest(what):
                self.write("SHA256SUMS", self.list_bytes)
                for name in os.listdir(self.work):
                    if name.startswith("SHA256SUMS."):
                        os.remove(self.path(name))
                keys, mode, output, extra, faked = signing
                self.sign(keys, mode, output, extra=extra, faked=faked)
                if after:
                    after(what)
                self.assert_ran(self.tarnwick("-c", *options, "SHA256SUMS"), status, stderr, results)
                if gpg_says is not None:
                    self.assertEqual(user.says(self.path(output), self.path("SHA256SUMS")), gpg_says)
                else:
                    # The key given is the only one gpgv takes.
                    verified = run(["gpgv", "--keyring", KEYS["bob.gpg"], self.path(output), self.path("SHA256SUMS")])
                    self.assertEqual(verified.returncode, 0, verified.stderr)

    def test_clear_signed_lists(self):
        alice = KEYS["alice"]
        by = f"OpenPGP key {alice['primary']} '{alice['uid']}'"
        # CRLF line ends, and a line that begins with "-", which gpg dash-escapes: the signed text
        # is rebuilt as gpg signed it, and its lines keep the file's numbers.
        listing = b"-- release 1.0 --\r\n" + self.list_bytes.replace(b"\n", b"\r\n")
        forged = hashlib.sha256(b"forged").hexdigest().encode()
        with open(self.path("c.bin"), "wb") as f:
            f.write(b"forged")

        def changed_inside(content):
            return content.replace(b"  b.bin", b" *b.bin", 1)

        def appended(content):  # an entry added after the signature is none
            return content + forged + b"  c.bin\n"

        # (what, the change after signing, options, status, stderr after "tarnwick-cli: CHECKSUM: ", gpg's verdict)
        cases = [
            ("good, -w", None, ["-w"], 0,
             f"good signature by {by}\ntarnwick-cli: CHECKSUM: 4: improperly formatted checksum line\n"
             "tarnwick-cli: WARNING: 1 line is improperly formatted\n", ["GOODSIG"]),
            ("a line of the signed text changed", changed_inside, [], 1,
             f"BAD signature by {by}: the list is not the one signed\n"
             "tarnwick-cli: WARNING: 1 line is improperly formatted\n", ["BADSIG"]),
            ("a line appended after the signature", appended, ["-w", "--strict"], 1,
             f"good signature by {by}\ntarnwick-cli: CHECKSUM: 4: improperly formatted checksum line\n"
             "tarnwick-cli: CHECKSUM: {appended}: not covered by the signature\n"
             "tarnwick-cli: WARNING: 1 line is improperly formatted\n"
             "tarnwick-cli: WARNING: 1 line is not covered by the signature\n", ["GOODSIG"]),
        ]
        self.write("listing", listing)
        self.sign(alice["primary"], "--clearsign", "signed", signed="listing")
        signed = self.read("signed")
        self.assertIn(b"\n- -- release 1.0 --", signed)
        for what, change, options, status, stderr, gpg_says in cases:
            with self.subTest(what):
                self.write("CHECKSUM", change(signed) if change else signed)
                self.assert_ran(self.tarnwick("-c", "-a", "sha256", *options, "CHECKSUM"), status,
                                "tarnwick-cli: CHECKSUM: " + stderr.replace("{appended}", str(signed.count(b"\n") + 1)),
                                "both")
                self.assertEqual(KEYS["user"].says(self.path("CHECKSUM")), gpg_says)

        # From standard input, and through --verify-signature, the same verdict.
        done = self.tarnwick("-c", "-a", "sha256", "--require-signature", "-", stdin=signed)
        self.assert_ran(done, 0, f"tarnwick-cli: 'standard input': good signature by {by}\n"
                                 "tarnwick-cli: WARNING: 1 line is improperly formatted\n", "both")
        done = self.tarnwick("--verify-signature", "CHECKSUM")
        self.assert_ran(done, 0, f"tarnwick-cli: CHECKSUM: good signature by {by}\n"
                                 "tarnwick-cli: CHECKSUM: WARNING: 1 line is not covered by the signature\n", b"")

    def test_minisign_and_signify_lists(self):
        mine, other, signify = KEYS["mine.pub"], KEYS["other.pub"], KEYS["signify.pub"]
        mine_id, other_id = key_id(mine), key_id(other)
        list_line = "tarnwick-cli: SHA256SUMS: SHA256SUMS.minisig: "

        def minisign(*options):
            checked(["minisign", "-S", *options, "-s", KEYS["mine.key"], "-m", self.path("SHA256SUMS"),
                     "-t", "release 1.0"])

        def tampered_comment():
            minisign()
            signature = self.read("SHA256SUMS.minisig").replace(b"release 1.0", b"release 6.6")
            self.write("SHA256SUMS.minisig", signature)

        def minisign_says():
            return run(["minisign", "-V", "-p", mine, "-m", self.path("SHA256SUMS")]).returncode == 0

        # (what, signing, options, status, stderr, the tool's verdict: good or not)
        cases = [
            ("minisign ED (prehashed)", minisign, ["--key", mine], 0,
             f"{list_line}good signature by minisign key {mine_id}\n", True),
            ("minisign Ed (legacy)", lambda: minisign("-l"), ["--key", mine, "--fingerprint", mine_id], 0,
             f"{list_line}good signature by minisign key {mine_id}\n", True),
            ("minisign ED, its trusted comment tampered", tampered_comment, ["--key", mine], 1,
             f"{list_line}BAD signature by minisign key {mine_id}: the list or the trusted comment is not the one "
             "signed\n", False),
            ("minisign without its key", minisign, [], 0,
             f"{list_line}signature by an unknown key, minisign key {mine_id}: give its public key with --key\n", True),
            ("minisign with another key", minisign, ["--key", other, "--require-signature"], 1,
             f"{list_line}signature by an unknown key, minisign key {mine_id}: not the key given with --key\n", True),
        ]
        for what, signing, options, status, stderr, good in cases:
            with self.subTest(what):
                signing()
                self.assert_ran(self.tarnwick("-c", *options, "SHA256SUMS"), status, stderr,
                                "none" if "--require-signature" in options and status else "both")
                self.assertEqual(minisign_says(), good)
        os.remove(self.path("SHA256SUMS.minisig"))

        # signify: detached, and as OpenBSD signs its lists, the list after the signature (-e).
        checked(["signify-openbsd", "-S", "-s", KEYS["signify.key"], "-m", self.path("SHA256SUMS"),
                 "-x", self.path("SHA256SUMS.sig")])
        signify_id = key_id(signify)
        done = self.tarnwick("-c", "--key", signify, "SHA256SUMS")
        self.assert_ran(done, 0, f"tarnwick-cli: SHA256SUMS: SHA256SUMS.sig: good signature by signify key "
                                 f"{signify_id}\n", "both")
        checked(["signify-openbsd", "-S", "-e", "-s", KEYS["signify.key"], "-m", self.path("SHA256SUMS"),
                 "-x", self.path("SHA256.sig")])
        embedded = self.read("SHA256.sig")
        # A forged line: another a.bin, and its digest in place of the signed one.
        with open(self.path("a.bin"), "rb") as f:
            genuine = hashlib.sha256(f.read()).hexdigest().encode()
        with open(self.path("a.bin"), "wb") as f:
            f.write(b"forged")
        forged = embedded.replace(genuine, hashlib.sha256(b"forged").hexdigest().encode())
        # (what, the file, status, stderr)
        for what, content, status, verdict in [
                ("embedded, the signed list", embedded, 1, f"good signature by signify key {signify_id}"),
                ("embedded, a forged line", forged, 1,
                 f"BAD signature by signify key {signify_id}: the list is not the one signed")]:
            with self.subTest(what):
                self.write("SHA256.sig", content)
                done = self.tarnwick("-c", "-a", "sha256", "--key", signify, "SHA256.sig")
                # The signed list names the genuine a.bin, which was replaced: only the forged one passes.
                a_verdict = b"a.bin: FAILED\n" if content is embedded else b"a.bin: OK\n"
                warning = "tarnwick-cli: WARNING: 1 computed checksum did NOT match\n" if content is embedded else ""
                self.assert_ran(done, status, f"tarnwick-cli: SHA256.sig: {verdict}\n{warning}",
                                a_verdict + b"b.bin: OK\n")
                tool = run(["signify-openbsd", "-V", "-e", "-q", "-p", signify, "-x", self.path("SHA256.sig"),
                            "-m", self.path("message")])
                self.assertEqual(tool.returncode == 0, content is embedded)

    def test_what_is_required_of_a_list_and_where_its_signature_comes_from(self):
        alice = KEYS["alice"]
        by = f"OpenPGP key {alice['primary']} '{alice['uid']}'"
        os.mkdir(self.path("sigs"))
        self.sign(alice["primary"], "--detach-sign", "sigs/list.sig")
        empty_home = os.path.join(self.dir, "empty-home")
        os.mkdir(empty_home, 0o700)
        # (what, options and lists, standard input, GNUPGHOME, status, stderr, result lines)
        cases = [
            ("no signature, none required", ["SHA256SUMS"], None, None, 0, "", "both"),
            ("no signature, one required", ["--require-signature", "SHA256SUMS"], None, None, 1,
             "tarnwick-cli: SHA256SUMS: no signature: the list carries none and none lies beside it; give one with "
             "--signature\n", "none"),
            ("the signature given, elsewhere", ["--signature", "sigs/list.sig", "SHA256SUMS"], None, None, 0,
             f"tarnwick-cli: SHA256SUMS: sigs/list.sig: good signature by {by}\n", "both"),
            ("the signature of a list from standard input", ["--signature", "sigs/list.sig", "-a", "sha256", "-"],
             self.list_bytes, None, 0, f"tarnwick-cli: 'standard input': sigs/list.sig: good signature by {by}\n",
             "both"),
            ("standard input without one, one required", ["--require-signature", "-"], self.list_bytes, None, 1,
             "tarnwick-cli: 'standard input': no signature: standard input carries none; give one with "
             "--signature\n", "none"),
            ("a signature file that cannot be read", ["--signature", "sigs/missing.sig", "SHA256SUMS"], None, None, 0,
             "tarnwick-cli: SHA256SUMS: sigs/missing.sig: unreadable signature: The signature file cannot be read: "
             "Failed to open file: No such file or directory\n", "both"),
            ("an empty keyring, the key pinned", ["--fingerprint", alice["primary"], "--signature", "sigs/list.sig",
                                                   "SHA256SUMS"], None, empty_home, 1,
             f"tarnwick-cli: SHA256SUMS: sigs/list.sig: signature by an unknown key, OpenPGP key {alice['primary']}: "
             "not in the keyring; give its key file with --key\n", "none"),
        ]
        for what, arguments, stdin, home, status, stderr, results in cases:
            with self.subTest(what):
                self.assert_ran(self.tarnwick("-c", *arguments, stdin=stdin, home=home), status, stderr, results)

    def test_what_is_read_ahead_and_what_is_too_large_to_check(self):
        alice = KEYS["alice"]
        by = f"OpenPGP key {alice['primary']} '{alice['uid']}'"
        # A clear-signed message after entries: without a signature to check, the list is verified
        # as it is read, its signature said to be unchecked; a good one required, it is checked, and
        # the lines before it are outside what it covers.
        self.sign(alice["primary"], "--clearsign", "message")
        self.write("LATE.sha256", self.list_bytes + self.read("message"))
        # (what, options, status, stderr, result lines)
        cases = [
            ("after entries, verified as read", [], 0,
             "tarnwick-cli: LATE.sha256: 3: a PGP signed message begins after checksum lines: its signature was not "
             "checked\n", b"a.bin: OK\nb.bin: OK\n" * 2),
            ("after entries, a good signature required", ["--require-signature"], 0,
             f"tarnwick-cli: LATE.sha256: good signature by {by}\n"
             "tarnwick-cli: WARNING: 2 lines are not covered by the signature\n", "both"),
        ]
        for what, options, status, stderr, results in cases:
            with self.subTest(what):
                self.assert_ran(self.tarnwick("-c", *options, "LATE.sha256"), status, stderr, results)

        # A list larger than any that is read whole: its signature beside it cannot be checked.
        padding = b"# " + b"-" * 1021 + b"\n"
        self.write("LONG.sha256", self.list_bytes + padding * (65 << 10))
        self.sign(alice["primary"], "--detach-sign", "LONG.sha256.gpg", signed="LONG.sha256")
        self.assertEqual(KEYS["user"].says(self.path("LONG.sha256.gpg"), self.path("LONG.sha256")), ["GOODSIG"])
        too_large = ("tarnwick-cli: LONG.sha256: signature not checked: the list is larger than 64 MiB, the most that "
                     "is read whole to check its signature\n")
        self.assert_ran(self.tarnwick("-c", "LONG.sha256"), 0, too_large, "both")
        self.assert_ran(self.tarnwick("-c", "--require-signature", "LONG.sha256"), 1, too_large, "none")

    def test_verify_signature_of_one_file(self):
        alice, bob = KEYS["alice"], KEYS["bob"]
        by = f"OpenPGP key {alice['primary']} '{alice['uid']}'"
        # An image larger than the largest list: read as gpg checks it, never held.
        image = self.path("image.iso")
        with open(image, "wb") as f:
            f.truncate((64 << 20) + 1)
            f.write(b"start")
        self.sign(alice["primary"], "--detach-sign", "image.iso.sig", signed="image.iso")
        checked(["minisign", "-S", "-s", KEYS["mine.key"], "-m", self.path("a.bin")])
        self.sign(alice["primary"], "--detach-sign", "b.bin.asc", signed="b.bin", extra=("--armor",))
        # (what, arguments, status, stderr, the tool's verdict: good or not)
        cases = [
            ("good, larger than a list", ["image.iso"], 0, f"tarnwick-cli: image.iso: image.iso.sig: good signature by "
                                                           f"{by}\n", True),
            ("minisign, its key given", ["a.bin", "--key", KEYS["mine.pub"]], 0,
             f"tarnwick-cli: a.bin: a.bin.minisig: good signature by minisign key {key_id(KEYS['mine.pub'])}\n",
             True),
            ("another fingerprint pinned", ["b.bin", "--fingerprint", bob["primary"]], 1,
             f"tarnwick-cli: b.bin: b.bin.asc: good signature by {by}, but by no key given with --fingerprint\n", True),
            ("no signature", ["SHA256SUMS"], 1, "tarnwick-cli: SHA256SUMS: no signature: the file carries none and none "
                                                "lies beside it; give one with --signature\n", None),
            ("the file missing", ["gone.iso"], 1, "tarnwick-cli: gone.iso: Failed to open file: No such file or "
                                                  "directory\n", None),
        ]
        for what, arguments, status, stderr, good in cases:
            with self.subTest(what):
                self.assert_ran(self.tarnwick("--verify-signature", *arguments), status, stderr, b"")
        self.assertEqual(KEYS["user"].says(image + ".sig", image), ["GOODSIG"])
        with open(image, "r+b") as f:
            f.seek(64 << 20)
            f.write(b"X")
        done = self.tarnwick("--verify-signature", "image.iso")
        self.assert_ran(done, 1, f"tarnwick-cli: image.iso: image.iso.sig: BAD signature by {by}: the file is not "
                                 "the one signed\n", b"")
        self.assertEqual(KEYS["user"].says(image + ".sig", image), ["BADSIG"])


if __name__ == "__main__":
    unittest.main()
