#!/usr/bin/env python3
"""tarnwick-cli's checksum lists against the tools that write and check them.

Lists written by the coreutils *sum tools, cksum, b3sum, openssl dgst and rhash are verified by
tarnwick-cli -c; lists tarnwick-cli writes are checked by those tools and compared with their
output byte for byte.

Usage: checksum_lists.test.py PATH_TO_TARNWICK_CLI
"""

import base64
import errno
import hashlib
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

CLI = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/dev/src/cli/tarnwick-cli")

# Names every tool can write, and the ones that need coreutils' escaping or are not UTF-8.
PLAIN = [b"plain.bin", b"with space.txt", b"paren (1).iso", b"sub/deep.bin"]
ODD = [b"back\\slash", b"new\nline", b"\xff-not-utf8"]


def run(args, cwd, stdin=None):
    return subprocess.run(args, cwd=cwd, input=stdin, capture_output=True)


def write_to_fifo(path, data, process, timeout=60):
    """Writes `data` into a FIFO once `process` has opened it to read; False when it ended first."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as error:
            if error.errno != errno.ENXIO:  # ENXIO: no reader yet
                raise
            if process.poll() is not None:
                return False
            time.sleep(0.01)
            continue
        os.set_blocking(fd, True)
        os.write(fd, data)
        os.close(fd)
        return True
    raise AssertionError(f"nobody opened {path} to read within {timeout} s")


def read_line_within(stream, timeout):
    """The next line of a pipe, read a byte at a time so that nothing after it is taken; fails when
    none has come within `timeout` seconds."""
    deadline = time.monotonic() + timeout
    line = b""
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([stream], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            raise AssertionError(f"no whole line within {timeout} s: {line!r}")
        byte = os.read(stream.fileno(), 1)
        if not byte:
            raise AssertionError(f"the stream ended after {line!r}")
        line += byte
    return line


class ChecksumListTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name.encode()
        # The signatures beside the lists are checked with a keyring of the test's own: an empty one.
        self.keyring = tempfile.TemporaryDirectory()
        self.environment = os.environ.get("GNUPGHOME")
        os.environ["GNUPGHOME"] = self.keyring.name
        os.mkdir(os.path.join(self.dir, b"sub"))
        for i, name in enumerate(PLAIN + ODD):
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(os.urandom(1000 * i + 3))

    def tearDown(self):
        if self.environment is None:
            del os.environ["GNUPGHOME"]
        else:
            os.environ["GNUPGHOME"] = self.environment
        self.keyring.cleanup()
        self.tmp.cleanup()

    def write_list(self, list_name, content):
        with open(os.path.join(self.dir, os.fsencode(list_name)), "wb") as f:
            f.write(content)

    def tool_list(self, list_name, command, names):
        out = run(command + names, self.dir)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.write_list(list_name, out.stdout)
        return out.stdout

    def check(self, *args, stdin=None):
        return run([CLI, "-c", *args], self.dir, stdin)

    def assert_all_ok(self, list_name, names, suffix=b""):
        out = self.check(list_name)
        self.assertEqual(out.returncode, 0, (list_name, out.stdout, out.stderr))
        lines = out.stdout.splitlines(keepends=True)
        self.assertEqual(len(lines), len(names), out.stdout)
        for name in names:
            # As sha256sum -c shows them: escaped only when the name holds a line feed.
            shown = (b"\\" + name.replace(b"\\", b"\\\\").replace(b"\n", b"\\n")) if b"\n" in name else name
            self.assertIn(shown + b": OK" + suffix + b"\n", lines, list_name)
        self.assertEqual(out.stderr, b"")

    def test_lists_the_other_tools_write_are_verified(self):
        everything = PLAIN + ODD
        cases = [
            ("SHA256SUMS", ["sha256sum"], everything),
            ("tagged.sha256", ["sha256sum", "--tag"], everything),
            ("list.sha512", ["sha512sum"], everything),
            ("MD5SUMS", ["md5sum", "-b"], everything),
            ("x.sha1", ["sha1sum"], everything),
            ("B2SUMS", ["b2sum"], everything),
            ("b2-tagged", ["b2sum", "--tag"], everything),
            # b3sum writes a name that is not UTF-8 with U+FFFD in it, which names another file.
            ("files.b3", ["b3sum"], PLAIN + ODD[:2]),
            ("cksum-tagged", ["cksum", "-a", "sha384"], everything),
            ("cksum-untagged.sha224", ["cksum", "-a", "sha224", "--untagged"], everything),
            ("cksum-blake2b", ["cksum", "-a", "blake2b"], everything),
            ("openssl-sha256", ["openssl", "dgst", "-sha256"], PLAIN),
            ("openssl-sha3", ["openssl", "dgst", "-sha3-256"], PLAIN),
            ("openssl-ripemd", ["openssl", "dgst", "-ripemd160"], PLAIN),
            ("openssl-reversed.md5", ["openssl", "dgst", "-md5", "-r"], PLAIN),
            ("rhash-bsd", ["rhash", "--bsd", "--sha256", "--crc32", "--sha3-512"], PLAIN),
            ("files.sfv", ["rhash", "--sfv"], PLAIN),
        ]
        for list_name, command, names in cases:
            with self.subTest(list_name):
                self.tool_list(list_name, command, names)
                lines_per_file = 3 if list_name == "rhash-bsd" else 1
                self.assert_all_ok(list_name, [n for n in names for _ in range(lines_per_file)])

    def test_base64_digests_and_an_unnamed_list_of_ambiguous_lengths(self):
        lines = []
        for name in PLAIN:
            with open(os.path.join(self.dir, name), "rb") as f:
                digest = hashlib.sha256(f.read()).digest()
            lines.append(b"SHA256 (" + name + b") = " + base64.b64encode(digest) + b"\n")
        self.write_list("base64-list", b"".join(lines))
        self.assert_all_ok("base64-list", PLAIN)

        # 64 hexadecimal digits in a list whose name says nothing: the digest's length leaves four
        # algorithms, and the line says which one matched.
        self.tool_list("checksums.txt", ["b3sum"], PLAIN)
        self.assert_all_ok("checksums.txt", PLAIN, b" (BLAKE3)")

    def test_a_pgp_signed_list_is_read_and_its_signature_left_unchecked(self):
        body = self.tool_list("inner", ["sha256sum", "--tag"], PLAIN)
        signed = (b"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# Fedora-style CHECKSUM\n" + body +
                  b"-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n=abcd\n-----END PGP SIGNATURE-----\n")
        self.write_list("CHECKSUM", signed)
        # With --no-signature none is looked at, and the list's own is said to be unchecked.
        out = self.check("--no-signature", "CHECKSUM")
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.count(b": OK\n"), len(PLAIN))
        self.assertIn(b"tarnwick-cli: CHECKSUM: the PGP signature was not checked\n", out.stderr)
        # By default it is checked before any file (tests/cli/signatures.test.py): this one, damaged,
        # cannot be read, which is said, and the files still decide the status.
        out = self.check("CHECKSUM")
        self.assertEqual((out.returncode, out.stdout.count(b": OK\n")), (0, len(PLAIN)), out.stderr)
        self.assertEqual(out.stderr, b"tarnwick-cli: CHECKSUM: unreadable signature: This clear-signed message cannot be "
                                     b"read: its signature: the armour's checksum does not match its data: it is damaged\n")

    def test_a_detached_signature_is_refused_with_a_pointer_to_its_list(self):
        # Made by gpg, minisign and signify (tests/data/checksums/signatures/make_signatures.sh).
        fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "checksums", "signatures")
        self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        for name in ["SHA256SUMS.gpg", "SHA256SUMS.sign", "SHA256SUMS.asc", "SHA256SUMS.minisig", "SHA256SUMS.sig"]:
            shutil.copy(os.path.join(fixtures, name), os.path.join(self.tmp.name, name))
            with self.subTest(name):
                out = self.check(name)
                self.assertEqual(out.returncode, 1)
                self.assertEqual(out.stdout, b"")
                self.assertEqual(out.stderr.decode(),
                                 f"tarnwick-cli: {name}: This is a signature of SHA256SUMS; open the list itself\n")
        self.assertEqual(self.check("SHA256SUMS").returncode, 0)
        # Beside a list that verifies, the status is still that of an unusable list.
        both = self.check("SHA256SUMS", "SHA256SUMS.gpg")
        self.assertEqual(both.returncode, 1)
        self.assertEqual(both.stdout.count(b": OK\n"), len(PLAIN))

    def test_changed_removed_and_replaced_files_get_coreutils_statuses(self):
        self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN + ODD)
        with open(os.path.join(self.dir, b"plain.bin"), "ab") as f:
            f.write(b"!")
        os.remove(os.path.join(self.dir, b"with space.txt"))
        os.remove(os.path.join(self.dir, b"paren (1).iso"))
        os.mkdir(os.path.join(self.dir, b"paren (1).iso"))
        ours = self.check("SHA256SUMS")
        theirs = run(["sha256sum", "-c", "SHA256SUMS"], self.dir)
        self.assertEqual(ours.returncode, 1)
        self.assertEqual(theirs.returncode, 1)
        # The verdict lines are the same as sha256sum's, in the same order.
        self.assertEqual(ours.stdout, theirs.stdout)
        self.assertEqual(ours.stdout.splitlines()[:3],
                         [b"plain.bin: FAILED", b"with space.txt: FAILED open or read", b"paren (1).iso: FAILED open or read"])
        err = ours.stderr.decode()
        # Names quoted on standard error as sha256sum quotes them there.
        self.assertIn("tarnwick-cli: 'with space.txt': Failed to open file: No such file or directory\n", err)
        self.assertIn("tarnwick-cli: 'paren (1).iso': Selected path is a directory, not a file\n", err)
        self.assertIn("sha256sum: 'with space.txt': No such file or directory\n", theirs.stderr.decode())
        self.assertIn("tarnwick-cli: WARNING: 2 listed files could not be read\n", err)
        self.assertIn("tarnwick-cli: WARNING: 1 computed checksum did NOT match\n", err)

        quiet = self.check("--quiet", "SHA256SUMS")
        self.assertNotIn(b": OK", quiet.stdout)
        self.assertIn(b"plain.bin: FAILED\n", quiet.stdout)
        status = self.check("--status", "SHA256SUMS")
        self.assertEqual((status.returncode, status.stdout, status.stderr), (1, b"", b""))

        os.rmdir(os.path.join(self.dir, b"paren (1).iso"))
        with open(os.path.join(self.dir, b"plain.bin"), "rb+") as f:
            f.truncate(3)
        ignoring = self.check("--ignore-missing", "SHA256SUMS")
        self.assertEqual(ignoring.returncode, 0, ignoring.stderr)
        self.assertNotIn(b"with space", ignoring.stdout + ignoring.stderr)

    def test_entries_outside_the_lists_folder_get_verdicts_only_as_in_sha256sum(self):
        # A list in sub/ naming a file above it, by ".." and by its absolute path: the verdicts are
        # sha256sum's, and the digest computed for that file is nowhere in the output.
        outside = os.path.join(self.dir, b"plain.bin")
        with open(outside, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest().encode()
        wrong = b"0" * 64
        sub = os.path.join(self.dir, b"sub")
        with open(os.path.join(sub, b"SHA256SUMS"), "wb") as f:
            f.write(wrong + b"  ../plain.bin\n" + digest + b"  ../plain.bin\n" + wrong + b"  " + outside + b"\n")
        for options in [[], ["--quiet"], ["--strict", "-w"]]:
            with self.subTest(options=options):
                ours = run([CLI, "-c", *options, "SHA256SUMS"], sub)
                theirs = run(["sha256sum", "-c", *options, "SHA256SUMS"], sub)
                self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout))
                self.assertIn(b"../plain.bin: FAILED\n", ours.stdout)
                self.assertNotIn(digest, ours.stdout + ours.stderr)

    def test_list_problems_and_the_check_options(self):
        good = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        self.write_list("with-junk", b"# a comment\n\nnot a checksum line\n" + good + b"abc  short\n")
        out = self.check("-w", "with-junk")
        self.assertEqual(out.returncode, 0)
        err = out.stderr.decode()
        self.assertIn("tarnwick-cli: with-junk: 3: improperly formatted checksum line\n", err)
        self.assertIn("tarnwick-cli: with-junk: 8: improperly formatted checksum line\n", err)
        self.assertIn("tarnwick-cli: WARNING: 2 lines are improperly formatted\n", err)
        self.assertEqual(self.check("--strict", "with-junk").returncode, 1)

        cases = [
            (["nothing-here"], "tarnwick-cli: nothing-here: Failed to open file: No such file or directory"),
            (["sub"], "tarnwick-cli: sub: Selected path is a directory, not a file"),
            (["plain.bin"], "tarnwick-cli: plain.bin: no properly formatted checksum lines found"),
            (["-a", "md5", "SHA256SUMS"], "tarnwick-cli: SHA256SUMS: no properly formatted checksum lines found"),
        ]
        for args, message in cases:
            with self.subTest(args):
                out = self.check(*args)
                self.assertEqual(out.returncode, 1)
                self.assertIn(message, out.stderr.decode())

        # A list on standard input is resolved against the working directory; an unusable list
        # among good ones still makes the status 1.
        # Without a name to go by, the length leaves four algorithms and each line says which
        # matched; -a settles it.
        piped = self.check("-", stdin=good)
        self.assertEqual(piped.returncode, 0, piped.stderr)
        self.assertEqual(piped.stdout.count(b": OK (SHA-256)\n"), len(PLAIN))
        self.assertEqual(self.check("-a", "sha256", "-", stdin=good).stdout.count(b": OK\n"), len(PLAIN))
        self.assertEqual(self.check("SHA256SUMS", "nothing-here").returncode, 1)

    def test_warnings_come_among_the_verdicts_in_list_order_as_sha256sum_writes_them(self):
        good = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN[:3]).splitlines(keepends=True)
        wrong = b"0" * 64 + b"  " + PLAIN[3] + b"\n"
        listing = (b"junk 1\n" + good[0] + b"junk 3\n" + b"0" * 64 + b"  gone.bin\n" + good[1] + wrong +
                   b"junk 7\n" + good[2])
        self.write_list("SHA256SUMS", listing)

        def merged(command):
            """The run's standard output and error as one reader sees them, each line as what it says."""
            done = subprocess.run(command, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            said = []
            for line in done.stdout.decode().splitlines():
                for program in ("tarnwick-cli: ", "sha256sum: "):
                    line = line.removeprefix(program)
                if " improperly formatted " in line and "WARNING" not in line:
                    said.append(("bad line", line.split(": ")[1]))
                elif line.startswith("gone.bin: ") and not line.endswith("FAILED open or read"):
                    said.append(("unread", "gone.bin"))
                else:
                    said.append(("said", line))
            return done.returncode, said

        # (The last of -w, --quiet and --status counts.)
        for options in [["-w"], ["--quiet", "-w"], ["--strict", "-w"], ["-w", "--quiet"]]:
            with self.subTest(options=options):
                status, ours = merged([CLI, "-c", *options, "SHA256SUMS"])
                theirs = merged(["sha256sum", "-c", *options, "SHA256SUMS"])
                self.assertEqual((status, ours), theirs)
                self.assertEqual(("bad line", "7") in ours, options[-1] == "-w")

    def test_a_list_of_any_length_is_verified_as_it_is_read(self):
        # Longer than the lists the app reads whole: read a chunk at a time, from a file and from
        # a pipe, as sha256sum reads it.
        good = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        padding = b"# " + b"-" * 1021 + b"\n"
        listing = good + padding * (66 << 10) + good
        self.assertGreater(len(listing), 64 << 20)
        self.write_list("LONG.sha256", listing)
        theirs = run(["sha256sum", "-c", "LONG.sha256"], self.dir)
        self.assertEqual(theirs.returncode, 0, theirs.stderr)
        for args, stdin in [(["LONG.sha256"], None), (["-a", "sha256", "-"], listing)]:
            with self.subTest(args=args):
                ours = self.check(*args, stdin=stdin)
                self.assertEqual((ours.returncode, ours.stdout, ours.stderr), (0, theirs.stdout, b""))
                self.assertEqual(ours.stdout.count(b": OK\n"), 2 * len(PLAIN))

    def test_a_verdict_comes_while_the_rest_of_the_list_is_still_to_come(self):
        # A list from a pipe that holds back its second line until the first line's verdict is
        # out, as sha256sum gives it: the file that is missing is told on standard error at once.
        good = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN[:1])
        for tool, command in [("sha256sum", ["sha256sum", "-c", "-"]), ("tarnwick-cli", [CLI, "-c", "-a", "sha256", "-"])]:
            with self.subTest(tool):
                process = subprocess.Popen(command, cwd=self.dir, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                try:
                    process.stdin.write(b"0" * 64 + b"  gone.bin\n")
                    process.stdin.flush()
                    told = read_line_within(process.stderr, 60)
                    self.assertIn(b"gone.bin", told)
                    self.assertIn(b"No such file or directory", told)
                    out, err = process.communicate(good, timeout=60)
                finally:
                    process.kill()
                    process.wait()
                self.assertEqual(process.returncode, 1)
                self.assertEqual(out, b"gone.bin: FAILED open or read\nplain.bin: OK\n")
                self.assertIn(b"WARNING: 1 listed file could not be read\n", err)

    def test_a_digest_of_another_length_than_the_lists_algorithm_is_a_bad_line(self):
        with open(os.path.join(self.dir, b"plain.bin"), "rb") as f:
            data = f.read()
        lines = [f"{zlib.crc32(data):08x}  plain.bin\n", f"{hashlib.md5(data).hexdigest()}  plain.bin\n",
                 f"{hashlib.sha256(data).hexdigest()}  plain.bin\n"]
        for list_name in ["SHA256SUMS", "plain.bin.sha256"]:
            self.write_list(list_name, "".join(lines).encode())
            for options in [["-w"], ["-w", "--strict"]]:
                with self.subTest(list_name, options=options):
                    theirs = run(["sha256sum", "-c", *options, list_name], self.dir)
                    ours = self.check(*options, list_name)
                    self.assertEqual(theirs.stdout, b"plain.bin: OK\n")
                    self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout))
                    for number in (1, 2):
                        self.assertIn(f"{list_name}: {number}: improperly formatted".encode(), theirs.stderr)
                        self.assertIn(f"tarnwick-cli: {list_name}: {number}: improperly formatted".encode(),
                                      ours.stderr)
                    self.assertIn(b"WARNING: 2 lines are improperly formatted\n", ours.stderr)

    def test_names_on_standard_error_are_quoted_as_sha256sum_quotes_them(self):
        # A name cannot take over the terminal: its control characters are spelt out, shell-escaped.
        # (coreutils 9.1 puts a stray '' before a name that holds both an apostrophe and a control
        # character; such names are left out here.)
        # None of them is in the folder.
        names = [b"gone.iso", b"with space", b"gone\x1b[1A\x1b[2K", b"\x1b]0;title\x07", b"line\nfeed", b"cr\r",
                 b"tab\there", b"a:b", b"a\\b", b"it's", b"q?", b"$HOME", b"#first", b"last#", b"~x",
                 b"{", b"\xfe-not-utf8", b"Gr\xc3\xbc\xc3\x9fe", b"c1-\xc2\x9b31m", b"del\x7f", b"-dash"]
        env = dict(os.environ, LC_ALL="C.UTF-8")
        program_error = {"sha256sum": b": No such file or directory\n",
                         "tarnwick-cli": b": Failed to open file: No such file or directory\n"}

        def quoted(tool, stderr):
            prefix, suffix = tool.encode() + b": ", program_error[tool]
            self.assertTrue(stderr.startswith(prefix) and stderr.endswith(suffix), stderr)
            return stderr[len(prefix):-len(suffix)]

        for name in names:
            with self.subTest(name=name):
                # A file named on the command line, and a list named so.
                for ours, theirs in [([CLI, "-f", "sums", "--", name], ["sha256sum", "--", name]),
                                     ([CLI, "-c", "--", name], ["sha256sum", "-c", "--", name])]:
                    mine = quoted("tarnwick-cli", run(ours, self.dir).stderr)
                    self.assertEqual(mine, quoted("sha256sum", subprocess.run(theirs, cwd=self.dir, env=env,
                                                                              capture_output=True).stderr))
                    self.assertNotIn(b"\x1b", mine)
                    self.assertNotIn(b"\n", mine)

        # Files named in a list: the stderr lines quote them, the verdict lines on stdout are
        # sha256sum's own (escaped only for a line feed or a backslash).
        listing = b"".join(b"0" * 64 + b"  " + name + b"\n" for name in names if b"\n" not in name)
        self.write_list("SHA256SUMS", listing)
        theirs = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=self.dir, env=env, capture_output=True)
        ours = self.check("SHA256SUMS")
        self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout))
        unread = [line for line in theirs.stderr.split(b"\n") if line.endswith(b": No such file or directory")]
        self.assertEqual(len(unread), listing.count(b"\n"))
        self.assertEqual([line for line in ours.stderr.split(b"\n") if b"Failed to open file" in line],
                         [b"tarnwick-cli: " + quoted("sha256sum", line + b"\n") +
                          b": Failed to open file: No such file or directory" for line in unread])

        # Standard input is named as sha256sum names it.
        empty = self.check("-", stdin=b"no list here\n")
        told = subprocess.run(["sha256sum", "-c", "-"], input=b"no list here\n", env=env, capture_output=True)
        self.assertEqual(empty.stderr.removeprefix(b"tarnwick-cli: "), told.stderr.removeprefix(b"sha256sum: "))
        self.assertIn(b"'standard input'", empty.stderr)

    def test_a_list_that_cannot_be_used_exits_1_as_in_sha256sum(self):
        good = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        # (what, the lists, standard input)
        cases = [
            ("a missing list", ["nothing-here"], None),
            ("a folder", ["sub"], None),
            ("no valid line", ["plain.bin"], None),
            ("no valid line beside a good list", ["SHA256SUMS", "plain.bin"], None),
            ("a second - that finds standard input read", ["-", "-"], good),
            ("--ignore-missing and no file verified", ["--ignore-missing", "-"], b"0" * 64 + b"  gone.bin\n"),
        ]
        for what, lists, stdin in cases:
            with self.subTest(what):
                theirs = run(["sha256sum", "-c", *lists], self.dir, stdin)
                ours = self.check("-a", "sha256", *lists, stdin=stdin)
                self.assertEqual(theirs.returncode, 1)
                self.assertEqual((ours.returncode, ours.stdout), (theirs.returncode, theirs.stdout))

    def test_a_list_that_is_no_file_in_a_folder_names_files_in_the_working_directory(self):
        # As sha256sum -c looks for every name: a pipe, a FIFO, /dev/stdin and /dev/fd/N have no
        # folder of their own, even when the descriptor is a file elsewhere.
        listing = self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        elsewhere = os.path.join(self.dir, b"sub", b"copy of the list")
        with open(elsewhere, "wb") as f:
            f.write(listing)
        fifo = os.path.join(self.dir, b"sub", b"list-fifo")
        os.mkfifo(fifo)

        def checked(tool, form):
            check = [tool, "-c"] if tool == "sha256sum" else [CLI, "-c", "-a", "sha256"]
            if form == "/dev/stdin from a pipe":
                return run(check + ["/dev/stdin"], self.dir, listing)
            if form == "/dev/stdin from a file elsewhere":
                with open(elsewhere, "rb") as f:
                    return subprocess.run(check + ["/dev/stdin"], cwd=self.dir, stdin=f, capture_output=True)
            if form == "/dev/fd/N of a pipe":
                reader, writer = os.pipe()
                os.write(writer, listing)
                os.close(writer)
                try:
                    return subprocess.run(check + [f"/dev/fd/{reader}"], cwd=self.dir, pass_fds=[reader],
                                          capture_output=True)
                finally:
                    os.close(reader)
            if form == "a shell's <(...)":
                return run(["bash", "-c", '"$@" <(cat SHA256SUMS)', "bash", *check], self.dir)
            # A FIFO in another folder, written once the checker has opened it.
            process = subprocess.Popen(check + ["sub/list-fifo"], cwd=self.dir, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE)
            write_to_fifo(fifo, listing, process)
            out, err = process.communicate(timeout=60)
            return subprocess.CompletedProcess(process.args, process.returncode, out, err)

        for form in ["/dev/stdin from a pipe", "/dev/stdin from a file elsewhere", "/dev/fd/N of a pipe",
                     "a shell's <(...)", "a FIFO in another folder"]:
            with self.subTest(form):
                theirs = checked("sha256sum", form)
                self.assertEqual((theirs.returncode, theirs.stdout.count(b": OK\n")), (0, len(PLAIN)), theirs)
                ours = checked(CLI, form)
                self.assertEqual((ours.returncode, ours.stdout, ours.stderr), (0, theirs.stdout, b""))

    def test_written_lists_match_the_coreutils_tools_and_pass_their_checks(self):
        names = [n.decode("utf-8", "surrogateescape") for n in PLAIN + ODD]
        cases = [
            (["-a", "sha256", "-f", "sums"], ["sha256sum"]),
            (["-a", "sha256", "--tag"], ["sha256sum", "--tag"]),
            (["-a", "md5", "-f", "sums"], ["md5sum"]),
            (["-a", "sha1", "--tag"], ["sha1sum", "--tag"]),
            (["-a", "sha224", "-f", "sums"], ["sha224sum"]),
            (["-a", "sha384", "--tag"], ["sha384sum", "--tag"]),
            (["-a", "sha512", "-f", "sums"], ["sha512sum"]),
            (["-a", "blake2b512", "-f", "sums"], ["b2sum"]),
            (["-a", "blake2b512", "--tag"], ["b2sum", "--tag"]),
        ]
        for ours_args, theirs in cases:
            with self.subTest(ours_args):
                ours = run([CLI, *ours_args, *names], self.dir)
                self.assertEqual(ours.returncode, 0, ours.stderr)
                self.assertEqual(ours.stdout, run(theirs + names, self.dir).stdout)
                self.write_list("ours", ours.stdout)
                checked = run([theirs[0], "-c", "--strict", "ours"], self.dir)
                self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

        b3 = run([CLI, "-a", "blake3", "-f", "sums", *names[:-1]], self.dir)
        self.assertEqual(b3.stdout, run(["b3sum", *names[:-1]], self.dir).stdout)

        # A folder, recursively: sorted by path bytes, names relative as given, checked by cksum.
        os.remove(os.path.join(self.dir, b"ours"))
        tree = run([CLI, "--tag", "-a", "sha512", "-r", "."], self.dir)
        self.assertEqual(tree.returncode, 0, tree.stderr)
        listed = [line.split(b" (", 1)[1].rsplit(b") = ", 1)[0] for line in tree.stdout.splitlines()]
        self.assertEqual(listed, sorted(listed))
        self.assertEqual(len(listed), len(PLAIN + ODD))
        self.write_list("tree-list", tree.stdout)
        checked = run(["cksum", "-c", "tree-list"], self.dir)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_a_text_and_standard_input_get_lines_named_as_sha256sum_names_standard_input(self):
        text = "Grüße, データ"
        # (our options, the tool that writes the same line for `printf %s TEXT |`)
        cases = [
            (["-f", "sums"], ["sha256sum"]),
            (["--tag"], ["sha256sum", "--tag"]),
            (["-a", "md5", "-f", "sums"], ["md5sum"]),
            (["-a", "blake2b512", "--tag"], ["b2sum", "--tag"]),
            (["-a", "sha512", "-f", "sums", "--uppercase"], None),
        ]
        for options, tool in cases:
            with self.subTest(options):
                ours = run([CLI, *options, "--text", text], self.dir)
                self.assertEqual((ours.returncode, ours.stderr), (0, b""))
                if tool is None:
                    expected = hashlib.sha512(text.encode()).hexdigest().upper().encode() + b"  -\n"
                else:
                    expected = run(tool, self.dir, text.encode()).stdout
                self.assertEqual(ours.stdout, expected)
                self.assertNotIn(b"Failed", ours.stdout + ours.stderr)

        # Each - reads standard input anew: a pipe read to its end gives the empty input's line.
        for options, tool in cases[:2]:
            with self.subTest(options, inputs="- plain.bin -"):
                ours = run([CLI, *options, "-", "plain.bin", "-"], self.dir, text.encode())
                self.assertEqual(ours.returncode, 0, ours.stderr)
                self.assertEqual(ours.stdout, run(tool + ["-", "plain.bin", "-"], self.dir, text.encode()).stdout)

    def test_results_that_cannot_be_written_fail_the_run(self):
        self.tool_list("SHA256SUMS", ["sha256sum"], PLAIN)
        # (our arguments, sha256sum's for the same output, or None where it has none)
        cases = [
            (["--help"], ["--help"]),
            (["--version"], ["--version"]),
            (["-f", "sums", "plain.bin"], ["plain.bin"]),
            (["--tag", "plain.bin"], ["--tag", "plain.bin"]),
            (["-c", "SHA256SUMS"], ["-c", "SHA256SUMS"]),
            (["-c", "--status", "SHA256SUMS"], ["-c", "--status", "SHA256SUMS"]),  # writes nothing
            (["--text", "abc"], None),
            (["-f", "json", "plain.bin"], None),
            (["-a", "sha256", "--compare", hashlib.sha256(b"abc").hexdigest(), "--text", "abc"], None),
            (["-f", "sums", "-r", "."], None),  # more than one block
        ]
        for ours, theirs in cases:
            writes = ours[:2] != ["-c", "--status"]
            for sink in ("/dev/full", "a closed pipe"):
                with self.subTest(ours, sink=sink):
                    def status_of(command):
                        if sink == "/dev/full":
                            with open("/dev/full", "wb") as full:
                                done = subprocess.run(command, cwd=self.dir, stdout=full, stderr=subprocess.PIPE)
                        else:
                            reader, writer = os.pipe()
                            os.close(reader)
                            try:  # SIGPIPE ignored, as some callers leave it: the write says EPIPE
                                done = subprocess.run(["sh", "-c", 'trap "" PIPE; exec "$@"', "sh", *command],
                                                      cwd=self.dir, stdout=writer, stderr=subprocess.PIPE)
                            finally:
                                os.close(writer)
                        return done.returncode, done.stderr

                    status, err = status_of([CLI, *ours])
                    reason = "No space left on device" if sink == "/dev/full" else "Broken pipe"
                    # The comparison is still told: only the results were lost.
                    told = "Match: SHA-256\n" if "--compare" in ours else ""
                    self.assertEqual((status, err.decode()),
                                     (1, f"{told}tarnwick-cli: write error: {reason}\n") if writes else (0, ""))
                    if theirs is not None:
                        # sha256sum 9.1 writes "sha256sum: write error", its reason lost in stdio.
                        self.assertEqual(status_of(["sha256sum", *theirs])[0], status)

    def test_a_folder_that_cannot_be_read_fails_the_list_and_the_rest_is_written(self):
        # As find says 1 for a folder it cannot read. Run as nobody: root reads every folder.
        tree = os.path.join(self.dir, b"tree")
        for folder, name in [(b"open", b"seen"), (b"closed", b"hidden")]:
            os.makedirs(os.path.join(tree, folder))
            with open(os.path.join(tree, folder, name), "wb") as f:
                f.write(name)
        os.symlink(os.path.join(tree, b"open"), os.path.join(tree, b"linked"))  # a notice only
        os.chmod(os.path.join(tree, b"closed"), 0)
        as_user = {}
        if os.geteuid() == 0:
            os.chmod(self.dir, 0o755)
            as_user = {"user": 65534, "group": 65534, "extra_groups": []}
        found = subprocess.run(["find", "tree", "-type", "f"], cwd=self.dir, capture_output=True, **as_user)
        self.assertEqual((found.returncode, found.stdout), (1, b"tree/open/seen\n"))
        ours = subprocess.run([CLI, "-f", "sums", "-r", "tree"], cwd=self.dir, capture_output=True, **as_user)
        self.assertEqual(ours.returncode, found.returncode)
        self.assertEqual(ours.stdout, hashlib.sha256(b"seen").hexdigest().encode() + b"  tree/open/seen\n")
        self.assertEqual(sorted(ours.stderr.decode().splitlines()),  # in the folder's order
                         ["tarnwick-cli: tree/closed: Failed to read folder: Permission denied",
                          "tarnwick-cli: tree/linked: Symbolic link to a folder, not followed"])
        # Without the folder that cannot be read, the notice alone leaves the status 0.
        os.chmod(os.path.join(tree, b"closed"), 0o755)
        whole = subprocess.run([CLI, "-f", "sums", "-r", "tree"], cwd=self.dir, capture_output=True, **as_user)
        self.assertEqual((whole.returncode, whole.stdout.count(b"\n")), (0, 2), whole.stderr)

    def test_missing_inputs_of_a_written_list_fail_but_the_rest_is_written(self):
        out = run([CLI, "-f", "sums", "plain.bin", "missing", "sub"], self.dir)
        self.assertEqual(out.returncode, 1)
        self.assertEqual(out.stdout.count(b"\n"), 1)
        err = out.stderr.decode()
        self.assertIn("tarnwick-cli: missing: Failed to open file: No such file or directory\n", err)
        self.assertIn("tarnwick-cli: sub: Selected path is a directory, not a file\n", err)

    def test_compare_hashes_only_the_algorithms_of_its_length(self):
        path = os.path.join(self.dir, b"plain.bin")
        with open(path, "rb") as f:
            sha1 = hashlib.sha1(f.read()).hexdigest()
        out = run([CLI, "-f", "csv", "--compare", sha1.upper(), "plain.bin"], self.dir)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual([line.split(b",")[0] for line in out.stdout.splitlines()], [b"SHA-1", b"RIPEMD-160"])
        self.assertIn(b"Match: SHA-1", out.stderr)
        for bad, message in [("xyz", b"is not a hexadecimal hash"), ("abc", b"no algorithm has a hash of 3")]:
            refused = run([CLI, "--compare", bad, "plain.bin"], self.dir)
            self.assertEqual(refused.returncode, 2)
            self.assertIn(message, refused.stderr)
            self.assertEqual(refused.stdout, b"")


if __name__ == "__main__":
    unittest.main()
