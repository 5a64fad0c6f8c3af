#!/usr/bin/env python3
"""End-to-end checks of tarnwick-cli against Python's hashlib and zlib.

Usage: cli.test.py PATH_TO_TARNWICK_CLI
"""

import base64
import hashlib
import json
import os
import platform
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

CLI = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else "build/dev/src/cli/tarnwick-cli")


def run(*args, stdin=None, input_bytes=None):
    return subprocess.run([CLI, *args], stdin=stdin, input=input_bytes, capture_output=True)


def expected_for(data):
    return {
        "SHA-256": hashlib.sha256(data).hexdigest(),
        "MD5": hashlib.md5(data).hexdigest(),
        "SHA3-512": hashlib.sha3_512(data).hexdigest(),
        "BLAKE2b-512": hashlib.blake2b(data).hexdigest(),
        "CRC32": f"{zlib.crc32(data):08x}",
        "CRC1": f"{sum(data) % 256:02x}",
    }


KEYS = "sha256,md5,sha3512,blake2b512,crc32,crc1"


def wait_until_reading(pid, at_least=1 << 20, timeout=30):
    """Waits until the process has read `at_least` bytes (its rchar in /proc): its calculation is
    under way, and its signal mask set before that."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open(f"/proc/{pid}/io") as io:
            fields = dict(line.split(": ") for line in io.read().splitlines())
        if int(fields["rchar"]) >= at_least:
            return
        time.sleep(0.01)
    raise AssertionError(f"process {pid} read less than {at_least} bytes in {timeout} s")


# The system calls a process sleeps in while it waits for input: read(2), poll(2) and the like,
# and the open(2) of a FIFO without a writer.
WAITING_CALLS = {
    "x86_64": {0, 7, 23, 257, 270, 271},  # read poll select openat pselect6 ppoll
    "aarch64": {56, 63, 72, 73},  # openat read pselect6 ppoll
}[platform.machine()]


def wait_until_waiting_for_input(pid, timeout=30):
    """Waits until the process's main thread sleeps in one of the WAITING_CALLS, as the first
    field of /proc/PID/syscall tells (the call's number); False when the process has ended first."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            with open(f"/proc/{pid}/syscall") as f:
                call = f.read().split()[0]
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            return False
        if state == "Z":
            return False
        if call.isdigit() and int(call) in WAITING_CALLS and state == "S":
            return True
        time.sleep(0.01)
    raise AssertionError(f"process {pid} did not wait for input within {timeout} s")


def child_of(pid):
    """The pid of the one child of a process (a shell's command), once it has one."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == pid:
                        return int(entry)
            except (OSError, IndexError):
                continue
        time.sleep(0.01)
    raise AssertionError(f"process {pid} started no child")


def signal_mask(pid, field):
    """The signals of a process's SigIgn, SigBlk... line in /proc/PID/status, as a set."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                bits = int(line.split()[1], 16)
                return {number for number in range(1, 65) if bits >> (number - 1) & 1}
    raise AssertionError(f"no {field} in /proc/{pid}/status")


# The app's figures (formatBytes, formatThroughput, formatDuration): binary steps named B to TB,
# at most three significant figures.
SIZE = r"\d+(?:\.\d{1,2})? (?:B|KB|MB|GB|TB)"
DURATION = r"(?:< 1 ms|\d+ ms|\d+\.\d{1,2} s|\d+m \d+s)"
# formatTimeLeft: a countdown in whole seconds, rounded up.
TIME_LEFT = r"(?:\d+ s|\d+m \d\ds) left"
SIZE_UNITS = {"B": 1, "KB": 1 << 10, "MB": 1 << 20, "GB": 1 << 30, "TB": 1 << 40}


def size_in_bytes(text):
    figure, unit = text.split(" ")
    return float(figure) * SIZE_UNITS[unit]


def seconds_left(text):
    countdown = text.removesuffix(" left")
    if countdown.endswith(" s"):
        return int(countdown.removesuffix(" s"))
    minutes, seconds = countdown.removesuffix("s").split("m ")
    return int(minutes) * 60 + int(seconds)


def drawn_on_a_terminal(args, accept, stdin=subprocess.DEVNULL, timeout=60):
    """Runs tarnwick-cli with its standard error on a pseudo-terminal, as a person at a terminal
    sees it, and reads the lines it draws ("\\rLINE\\x1b[K") until `accept` takes one or the program
    ends; then interrupts it if it is still running. Returns the accepted line (or None), everything
    written on the terminal, and the exit status."""
    master, slave = pty.openpty()
    process = subprocess.Popen([CLI, *args], stdin=stdin, stdout=subprocess.DEVNULL, stderr=slave)
    os.close(slave)
    drawn = b""
    found = None
    try:
        deadline = time.monotonic() + timeout
        while found is None and time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                continue
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: the program has ended and closed the terminal
                break
            if not chunk:
                break
            drawn += chunk
            for piece in drawn.split(b"\r"):
                if piece.endswith(b"\x1b[K") and accept(piece[:-3].decode()):
                    found = piece[:-3].decode()
                    break
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGINT)
        status = process.wait(timeout=30)
        os.close(master)
    return found, drawn.decode(errors="replace"), status


class CliTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        cls.data = os.urandom(5 * 1024 * 1024 + 17)  # above the parallel threshold
        cls.path = os.path.join(cls.dir.name, "data.bin")
        with open(cls.path, "wb") as f:
            f.write(cls.data)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def results(self, completed):
        self.assertEqual(completed.returncode, 0, completed.stderr.decode())
        return {r["type"]: r["hash"] for r in json.loads(completed.stdout)}

    def test_file_pipe_and_redirect_agree_with_the_oracles(self):
        expected = expected_for(self.data)
        self.assertEqual(self.results(run("-a", KEYS, "-f", "json", self.path)), expected)
        self.assertEqual(self.results(run("-a", KEYS, "-f", "json", "-", input_bytes=self.data)), expected)
        with open(self.path, "rb") as f:
            self.assertEqual(self.results(run("-a", KEYS, "-f", "json", "-", stdin=f)), expected)

    def test_text_is_hashed_as_utf8(self):
        text = "héllo wörld"
        got = self.results(run("-a", KEYS, "-f", "json", "--text", text))
        self.assertEqual(got, expected_for(text.encode()))

    def test_default_algorithms_and_text_output(self):
        out = run("--text", "abc")
        self.assertEqual(out.returncode, 0)
        lines = out.stdout.decode().splitlines()
        self.assertEqual(len(lines), 12)
        self.assertEqual(lines[0], "SHA-224: 23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7")
        self.assertEqual(lines[-1], "CRC32: 352441c2")

    def test_uppercase_and_compare(self):
        digest = hashlib.sha256(b"abc").hexdigest()
        out = run("-a", "sha256", "--uppercase", "--text", "abc")
        self.assertEqual(out.stdout.decode(), f"SHA-256: {digest.upper()}\n")
        spaced = "0x" + ":".join(digest[i:i + 2] for i in range(0, 64, 2)).upper()
        match = run("-a", "sha256,md5", "--compare", f"  {spaced} ", "--text", "abc")
        self.assertEqual(match.returncode, 0)
        self.assertIn("Match: SHA-256", match.stderr.decode())
        miss = run("-a", "sha256", "--compare", "00" * 32, "--text", "abc")
        self.assertEqual(miss.returncode, 1)
        self.assertIn("No match", miss.stderr.decode())

    def test_algorithm_keys_take_the_usual_spellings(self):
        cases = [
            ("sha3-256", "sha3256"), ("SHA256", "sha256"), ("sha-256", "sha256"), ("SHA3_512", "sha3512"),
            ("BLAKE2b-512", "blake2b512"), ("BLAKE2s-256", "blake2s256"), ("XXH3-64", "xxh364"), ("CRC32", "crc32"),
            ("RIPEMD-160", "ripemd160"), ("SHA-1", "sha1"), ("blake2b", "blake2b512"), ("blake2s", "blake2s256"),
            ("xxh3", "xxh364"), ("crc-32", "crc32"), ("crc32", "crc32"), ("Md5,SHA-256", "md5,sha256"),
        ]
        for spelling, key in cases:
            with self.subTest(spelling):
                ours = run("-a", spelling, "-f", "json", self.path)
                self.assertEqual(ours.stdout, run("-a", key, "-f", "json", self.path).stdout)
                self.assertEqual(ours.stderr, b"")
                self.assertEqual(len(self.results(ours)), len(key.split(",")))
        self.assertEqual(self.results(run("-a", "SHA-256", "-f", "json", self.path))["SHA-256"],
                         hashlib.sha256(self.data).hexdigest())

        # -c's -a takes them too.
        listing = "".join(f"{digest.hexdigest()}  {self.path}\n" for digest in (hashlib.sha256(self.data),
                                                                                 hashlib.md5(self.data)))
        spelt = run("-c", "-a", "Sha-256", "-", input_bytes=listing.encode())
        self.assertEqual(spelt.returncode, 0, spelt.stderr)
        self.assertEqual(spelt.stdout, run("-c", "-a", "sha256", "-", input_bytes=listing.encode()).stdout)
        self.assertEqual(spelt.stdout, f"{self.path}: OK\n".encode())

    def test_compare_takes_whole_checksum_lines(self):
        sha256 = hashlib.sha256(self.data).hexdigest()
        blake2b = hashlib.blake2b(self.data).hexdigest()
        other = hashlib.sha256(b"other").hexdigest()
        as_base64 = base64.b64encode(hashlib.sha256(self.data).digest()).decode()
        sha256sum = subprocess.run(["sha256sum", self.path], capture_output=True, check=True).stdout.decode()
        self.assertEqual(sha256sum.split()[0], sha256)
        length_64 = ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"]
        # (what, -a, --compare, input, status, in stderr, the results written)
        cases = [
            ("a bare hash", [], sha256, "file", 0, "Match: SHA-256\n", length_64),
            ("GNU", [], f"{sha256}  data.bin", "file", 0, "Match: SHA-256\n", length_64),
            ("GNU, binary mark", [], f"{sha256} *data.bin", "file", 0, "Match: SHA-256\n", length_64),
            ("GNU, in a folder", [], f"{sha256}  ./isos/data.bin", "file", 0, "Match: SHA-256\n", length_64),
            ("GNU, a name of digits", [], f"{sha256}  2024", "file", 1,
             f"tarnwick-cli: This line is for 2024, not {self.path}\n", []),
            ("BSD tag", [], f"SHA256 (data.bin) = {sha256}", "file", 0, "Match: SHA-256\n", ["SHA-256"]),
            ("BSD tag, base64", [], f"SHA256 (data.bin) = {as_base64}", "file", 0, "Match: SHA-256\n", ["SHA-256"]),
            ("BSD tag, BLAKE2b", [], f"BLAKE2b (data.bin) = {blake2b}", "file", 0, "Match: BLAKE2b-512\n",
             ["BLAKE2b-512"]),
            ("OpenSSL", [], f"SHA2-256(data.bin)= {sha256}", "file", 0, "Match: SHA-256\n", ["SHA-256"]),
            ("sidecar: a digest", [], f"{sha256}\n", "file", 0, "Match: SHA-256\n", length_64),
            ("sidecar: sha256sum's line", [], sha256sum, "file", 0, "Match: SHA-256\n", length_64),
            ("sidecar: CR LF", [], f"\ufeff{sha256}  data.bin\r\n", "file", 0, "Match: SHA-256\n", length_64),
            ("GNU, mismatching", [], f"{other}  data.bin", "file", 1, f"No match: no result equals {other}\n",
             length_64),
            ("BSD tag, mismatching", [], f"SHA256 (data.bin) = {other}", "file", 1, "No match", ["SHA-256"]),
            ("GNU, another file", [], f"{sha256}  other.iso", "file", 1,
             f"tarnwick-cli: This line is for other.iso, not {self.path}\n", []),
            ("BSD tag, another file", [], f"SHA256 (isos/other.iso) = {sha256}", "file", 1,
             f"tarnwick-cli: This line is for isos/other.iso, not {self.path}\n", []),
            # The tag decides: the SHA-256 digest under SHA3-256's tag matches nothing.
            ("the tag restricts", [], f"SHA3-256 (data.bin) = {sha256}", "file", 1, "No match", ["SHA3-256"]),
            ("the tag restricts -a", ["-a", "sha256,blake3"], f"BLAKE3 (data.bin) = {sha256}", "file", 1,
             "No match", ["SHA-256", "BLAKE3"]),
            ("the tag within -a", ["-a", "md5,sha256"], f"SHA256 (data.bin) = {sha256}", "file", 0,
             "Match: SHA-256\n", ["SHA-256", "MD5"]),
            ("-a without the tag", ["-a", "md5"], f"SHA256 (data.bin) = {sha256}", "file", 2,
             "Compare: none of the algorithms the hash can be of (SHA-256) is among those of -a\n", []),
            # Standard input and a text have no name: their lines are compared by the hash alone.
            ("standard input", [], f"SHA256 (other.iso) = {sha256}", "stdin", 0, "Match: SHA-256\n", ["SHA-256"]),
            ("a text", [], f"{hashlib.sha256(b'abc').hexdigest()}  other.txt", "text", 0, "Match: SHA-256\n",
             length_64),
            ("a bad digest", [], "SHA256 (data.bin) = abc", "file", 2,
             "Compare: 'SHA256 (data.bin) = abc' is not a hexadecimal hash or a checksum line: "
             "SHA-256 digest of 3 hexadecimal digits, expected 64\n", []),
            ("an unknown tag", [], f"SHA999 (data.bin) = {sha256}", "file", 2, "unsupported algorithm SHA999", []),
            ("two lines", [], f"{sha256}  data.bin\n{other}  b\n", "file", 2,
             "Compare: the text holds 2 lines; give one hash or one checksum line\n", []),
        ]
        for what, algorithms, compare, source, status, message, written in cases:
            with self.subTest(what):
                arguments = [*algorithms, "-f", "csv", "--compare", compare]
                if source == "file":
                    out = run(*arguments, self.path)
                elif source == "stdin":
                    out = run(*arguments, "-", input_bytes=self.data)
                else:
                    out = run(*arguments, "--text", "abc")
                self.assertEqual(out.returncode, status, out.stderr)
                self.assertIn(message, out.stderr.decode())
                self.assertEqual([line.split(b",")[0].decode() for line in out.stdout.splitlines()], written)

    def test_errors_use_the_apps_texts_and_exit_2(self):
        cases = [
            (["-a", "md5", os.path.join(self.dir.name, "missing")],
             f"tarnwick-cli: {os.path.join(self.dir.name, 'missing')}: Failed to open file: No such file or directory\n"),
            (["-a", "md5", self.dir.name], f"tarnwick-cli: {self.dir.name}: Selected path is a directory, not a file\n"),
            (["-f", "xml", "--text", "x"], "tarnwick-cli: unknown format 'xml' (known: txt, json, csv, html, sums)\n"),
            (["-a", "nope", "--text", "x"], "tarnwick-cli: unknown algorithm 'nope'"),
        ]
        for args, text in cases:
            out = run(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertIn(text, out.stderr.decode(), args)
            self.assertEqual(out.stdout, b"", args)

    def test_every_usage_error_names_the_program(self):
        # Options that would leave another without effect are refused, not run. (arguments, the
        # message after "tarnwick-cli: ")
        cases = [
            (["--tag", "-f", "json", self.path], "give --tag (BSD lines) or -f FORMAT, not both"),
            (["-f", "sums", "--tag", self.path], "give --tag (BSD lines) or -f FORMAT, not both"),
            (["-c", "--uppercase", "-"], "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"),
            (["-c", "-f", "txt", "-"], "-c cannot be combined with -r, --compare, -f, --tag or --uppercase"),
            (["--text", "a", "--text", "b"], "--text takes one TEXT; give it once"),
            (["-f", "sums", "-r", "--text", "a"], "-r walks folders, not --text"),
            (["--quiet", self.path], "--quiet, --status, --ignore-missing, --strict and -w go with -c"),
            (["-f", "csv", self.path, self.path], "several files and -r need -f sums or --tag (one line per file)"),
            (["--bogus"], "unknown option --bogus"),
            (["-a"], "-a needs a value"),
            (["--require-signature", self.path], "--signature, --key, --fingerprint, --require-signature and "
                                                 "--no-signature go with -c or --verify-signature"),
            (["-c", "--no-signature", "--require-signature", "-"],
             "--no-signature cannot be combined with --signature, --key, --fingerprint or --require-signature"),
            (["-c", "--verify-signature", self.path], "give -c or --verify-signature, not both"),
            (["-c", "--fingerprint", "0xDEADBEEF", "-"],
             "--fingerprint takes an OpenPGP fingerprint (40 or 64 hexadecimal digits, spaces allowed) or a "
             "minisign or signify key id (16), not '0xDEADBEEF'"),
        ]
        for args, message in cases:
            with self.subTest(args):
                out = run(*args)
                self.assertEqual((out.returncode, out.stdout), (2, b""))
                self.assertEqual(out.stderr.decode(), f"tarnwick-cli: {message}\nTry 'tarnwick-cli --help'.\n")
        # A --compare that cannot be compared is found before anything is read.
        for compare in ["xyz", "SHA256 (a) = abc", f"{'a' * 64}  a\n{'b' * 64}  b"]:
            with self.subTest(compare=compare):
                out = run("--compare", compare, self.path)
                self.assertEqual((out.returncode, out.stdout), (2, b""))
                self.assertRegex(out.stderr.decode(), r"\Atarnwick-cli: Compare: [^\n]+\n\Z")

    def test_interrupt_cancels_cleanly(self):
        # An endless pipe: only the interrupt can end this calculation. The program ends by the
        # signal, as coreutils' tools do: a shell's $? reads 128 + its number.
        for sent in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(sent.name), subprocess.Popen(["yes"], stdout=subprocess.PIPE) as source:
                process = subprocess.Popen([CLI, "-a", "sha256", "-"], stdin=source.stdout,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                wait_until_reading(process.pid)
                process.send_signal(sent)
                out, err = process.communicate(timeout=30)
                source.kill()
                self.assertEqual(process.returncode, -sent)
                self.assertEqual(out, b"")
                self.assertIn("Cancelled", err.decode())

    def test_progress_on_a_terminal_tells_the_rate_and_the_time_left_in_the_apps_units(self):
        # A sparse file: its 4 GiB come from no disk, and the first lines are drawn long before
        # the end.
        sparse = os.path.join(self.dir.name, "sparse.bin")
        with open(sparse, "wb") as f:
            f.truncate(4 << 30)
        form = re.compile(rf"({SIZE}) / 4\.00 GB  (\d{{1,3}}\.\d) %  ({SIZE})/s  ({TIME_LEFT})")
        line, drawn, status = drawn_on_a_terminal(["-a", "sha256", sparse], form.fullmatch)
        self.assertIsNotNone(line, drawn)
        self.assertIn(status, (0, -signal.SIGINT))
        self.assertNotRegex(drawn, r"[KMGT]iB")
        done, percent, rate, left = form.fullmatch(line).groups()
        done, rate = size_in_bytes(done), size_in_bytes(rate)
        self.assertAlmostEqual(float(percent), 100 * done / (4 << 30), delta=0.15)
        # The time left is the bytes left at the rate shown, in whole seconds rounded up (the
        # figures it is checked with are rounded to three digits).
        estimate = ((4 << 30) - done) / rate
        self.assertLessEqual(seconds_left(left) - 1, estimate * 1.02, line)
        self.assertGreaterEqual(seconds_left(left), estimate * 0.98, line)

        # Standard input from a pipe has no total: the bytes and the rate, no share, no time left.
        with subprocess.Popen(["yes"], stdout=subprocess.PIPE) as source:
            piped = re.compile(rf"({SIZE})  ({SIZE})/s")
            line, drawn, status = drawn_on_a_terminal(["-a", "md5", "-"], piped.fullmatch, stdin=source.stdout)
            source.kill()
        self.assertIsNotNone(line, drawn)
        self.assertEqual(status, -signal.SIGINT)
        self.assertNotIn("left", drawn)
        self.assertNotIn("%", drawn)

    def test_the_check_summary_on_a_terminal_uses_the_apps_units(self):
        listed = os.path.join(self.dir.name, "data.sha256")
        with open(listed, "w") as f:
            f.write(f"{hashlib.sha256(self.data).hexdigest()}  data.bin\n")
        _, drawn, status = drawn_on_a_terminal(["-c", listed], lambda line: False)
        self.assertEqual(status, 0)
        self.assertRegex(drawn, r"\r\x1b\[KChecked 1 files: 1 OK, 0 FAILED, 0 missing, 0 unreadable; 5\.00 MB in " +
                         DURATION + r"\r\n$")

    def test_help_and_version(self):
        self.assertIn("Usage: tarnwick-cli", run("--help").stdout.decode())
        self.assertEqual(run("--version").stdout.decode(), "tarnwick-cli 3.0.0\n")


class WaitingForInputTest(unittest.TestCase):
    """tarnwick-cli waits for input as sha256sum does (a terminal, an idle pipe, a FIFO whose writer
    comes late), and Ctrl-C or SIGTERM end it at once also there; coreutils is the oracle."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name
        with open(os.path.join(self.dir, "a.txt"), "wb") as f:
            f.write(b"hello\n")
        self.listing = subprocess.run(["sha256sum", "a.txt"], cwd=self.dir, capture_output=True, check=True).stdout
        self.fifo = os.path.join(self.dir, "SHA256SUMS")
        os.mkfifo(self.fifo)

    def tearDown(self):
        self.tmp.cleanup()

    def start_waiting(self, command, source):
        """Starts `command` with its input from `source` (an idle pipe, a terminal, or nothing for a
        FIFO named on the command line) and returns it once it sleeps waiting for that input, with
        what keeps the input open."""
        if source == "pipe":
            reader, writer = os.pipe()
        elif source == "terminal":
            writer, reader = pty.openpty()
        else:
            reader, writer = os.open(os.devnull, os.O_RDONLY), None
        process = subprocess.Popen(command, cwd=self.dir, stdin=reader, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        os.close(reader)
        if not wait_until_waiting_for_input(process.pid):
            self.fail(f"{command} ended before it waited for input: {process.communicate()}")
        return process, writer

    def test_an_interrupt_ends_a_read_that_waits(self):
        # (what, tarnwick-cli's arguments, sha256sum's, where the input comes from)
        cases = [
            ("hash an idle pipe", ["-a", "sha256", "-"], [], "pipe"),
            ("hash a terminal", ["-a", "sha256", "-"], [], "terminal"),
            ("list line of an idle pipe", ["-f", "sums", "-"], ["-"], "pipe"),
            ("check a list from an idle pipe", ["-c", "-"], ["-c", "-"], "pipe"),
            ("check a list from a terminal", ["-c", "-"], ["-c", "-"], "terminal"),
            ("check a FIFO without a writer", ["-c", "SHA256SUMS"], ["-c", "SHA256SUMS"], None),
        ]
        for what, ours, theirs, source in cases:
            for sent in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(what, signal=sent.name):
                    ended = {}
                    for name, command in (("sha256sum", ["sha256sum", *theirs]), ("tarnwick-cli", [CLI, *ours])):
                        process, writer = self.start_waiting(command, source)
                        process.send_signal(sent)
                        try:
                            out, _ = process.communicate(timeout=30)
                        finally:
                            if writer is not None:
                                os.close(writer)
                        ended[name] = (process.returncode, out)
                    self.assertEqual(ended["sha256sum"], (-sent, b""))
                    self.assertEqual(ended["tarnwick-cli"], ended["sha256sum"])

    def test_a_shell_sees_128_plus_the_signal(self):
        for sent in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(sent.name):
                told = []
                for command in (["sha256sum"], [CLI, "-a", "sha256", "-"]):
                    reader, writer = os.pipe()
                    shell = subprocess.Popen(["bash", "-c", '"$@"; echo "status $?"', "bash", *command], stdin=reader,
                                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                    os.close(reader)
                    program = child_of(shell.pid)
                    self.assertTrue(wait_until_waiting_for_input(program))
                    os.kill(program, sent)
                    told.append(shell.communicate(timeout=30)[0])
                    os.close(writer)
                self.assertEqual(told, [f"status {128 + sent}\n".encode()] * 2)

    def test_an_interrupt_ignored_at_start_stays_ignored(self):
        # As in a shell's background job: SIGINT ignored from the start. It does nothing; SIGTERM
        # still ends the program.
        data = b"after the interrupt\n"
        for ending in ("input", "SIGTERM"):
            with self.subTest(ending):
                ended = []
                for command in (["sha256sum"], [CLI, "-f", "sums", "-"]):
                    process, writer = self.start_waiting(["sh", "-c", 'trap "" INT; exec "$0" "$@"', *command], "pipe")
                    self.assertIn(signal.SIGINT, signal_mask(process.pid, "SigIgn"))
                    self.assertNotIn(signal.SIGINT, signal_mask(process.pid, "SigBlk"))
                    process.send_signal(signal.SIGINT)
                    if ending == "input":
                        os.write(writer, data)
                        os.close(writer)
                        out, _ = process.communicate(timeout=30)
                    else:
                        # The input stays open: only the signal can end the read.
                        process.send_signal(signal.SIGTERM)
                        out, _ = process.communicate(timeout=30)
                        os.close(writer)
                    ended.append((process.returncode, out))
                if ending == "input":
                    self.assertEqual(ended[0], (0, hashlib.sha256(data).hexdigest().encode() + b"  -\n"))
                else:
                    self.assertEqual(ended[0], (-signal.SIGTERM, b""))
                self.assertEqual(ended[1], ended[0])

    def test_a_fifo_list_waits_for_its_writer(self):
        ended = []
        for command in (["sha256sum", "-c", "SHA256SUMS"], [CLI, "-c", "SHA256SUMS"]):
            process, _ = self.start_waiting(command, None)
            with open(self.fifo, "wb") as writer:  # waits for sha256sum's open
                writer.write(self.listing)
            out, err = process.communicate(timeout=30)
            ended.append((process.returncode, out, err))
        self.assertEqual(ended[0], (0, b"a.txt: OK\n", b""))
        self.assertEqual(ended[1], ended[0])


if __name__ == "__main__":
    unittest.main()
