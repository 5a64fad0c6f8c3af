#!/usr/bin/env python3
"""End-to-end checks of tarnwick-cli against Python's hashlib and zlib.

Usage: cli.test.py PATH_TO_TARNWICK_CLI
"""

import hashlib
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

CLI = sys.argv.pop(1) if len(sys.argv) > 1 else "build/dev/src/cli/tarnwick-cli"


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

    def test_errors_use_the_apps_texts_and_exit_2(self):
        cases = [
            (["-a", "md5", os.path.join(self.dir.name, "missing")],
             f"tarnwick-cli: {os.path.join(self.dir.name, 'missing')}: Failed to open file: No such file or directory\n"),
            (["-a", "md5", self.dir.name], f"tarnwick-cli: {self.dir.name}: Selected path is a directory, not a file\n"),
            (["-f", "xml", "--text", "x"], "Unsupported export format: xml"),
            (["-a", "nope", "--text", "x"], "tarnwick-cli: unknown algorithm 'nope'"),
        ]
        for args, text in cases:
            out = run(*args)
            self.assertEqual(out.returncode, 2, args)
            self.assertIn(text, out.stderr.decode(), args)
            self.assertEqual(out.stdout, b"", args)

    def test_interrupt_cancels_cleanly(self):
        # An endless pipe: only the interrupt can end this calculation.
        with subprocess.Popen(["yes"], stdout=subprocess.PIPE) as source:
            process = subprocess.Popen([CLI, "-a", "sha256", "-"], stdin=source.stdout,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            wait_until_reading(process.pid)
            process.send_signal(signal.SIGINT)
            out, err = process.communicate(timeout=30)
            source.kill()
        self.assertEqual(process.returncode, 130)
        self.assertEqual(out, b"")
        self.assertIn("Cancelled", err.decode())

    def test_help_and_version(self):
        self.assertIn("Usage: tarnwick-cli", run("--help").stdout.decode())
        self.assertEqual(run("--version").stdout.decode(), "tarnwick-cli 3.0.0\n")


if __name__ == "__main__":
    unittest.main()
