#!/usr/bin/env python3
"""The bash completion of tarnwick-cli, run by bash itself against the built program.

Usage: completion.test.py PATH_TO_COMPLETION_SCRIPT PATH_TO_TARNWICK_CLI
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))
CLI = os.path.abspath(sys.argv.pop(1))


def complete(*words, cwd=None):
    """What the completion offers for the command line `words` (the last one being completed)."""
    program = (
        f'source "{SCRIPT}"\n'
        'COMP_WORDS=("$@"); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))\n'
        "_tarnwick_cli\n"
        'printf "%s\\n" "${COMPREPLY[@]}"\n'
    )
    out = subprocess.run(["bash", "-c", program, "bash", CLI, *words], capture_output=True, check=True, cwd=cwd)
    return [line for line in out.stdout.decode().split("\n") if line]


class CompletionTest(unittest.TestCase):
    def test_values_and_options(self):
        cases = [
            (["-a", "sha3"], ["sha384", "sha3256", "sha3512"]),
            (["--algorithms", "a"], ["all"]),
            # After a comma only keys: "all" cannot be combined with others.
            (["-a", "md5,crc"], ["md5,crc1", "md5,crc8", "md5,crc16", "md5,crc24", "md5,crc32"]),
            (["-a", "md5,a"], []),
            (["-f", ""], ["txt", "json", "csv", "html", "sums"]),
            (["--format", "j"], ["json"]),
            (["--compare", ""], []),
            (["--st"], ["--status", "--strict"]),
            (["--ignore"], ["--ignore-missing"]),
            (["-c", "--q"], ["--quiet"]),
            (["-c", "--fingerprint", ""], []),
            (["-c", "--require"], ["--require-signature"]),
            (["--verify"], ["--verify-signature"]),
            (["-c", "--sig"], ["--signature"]),
        ]
        for words, expected in cases:
            self.assertEqual(complete(*words), expected, words)

    def test_every_key_of_the_help_is_offered(self):
        help_text = subprocess.run([CLI, "--help"], capture_output=True, check=True).stdout.decode()
        keys = next(line for line in help_text.splitlines() if line.startswith("Algorithm keys: "))
        expected = keys.removeprefix("Algorithm keys: ").split(", ") + ["all"]
        self.assertEqual(complete("-a", ""), expected)
        self.assertEqual(len(expected), 20)

    def test_other_words_are_file_names(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("SHA256SUMS", "SHA512SUMS", "photo.jpg"):
                open(os.path.join(folder, name), "w").close()
            self.assertEqual(sorted(complete("-c", "SHA", cwd=folder)), ["SHA256SUMS", "SHA512SUMS"])
            self.assertEqual(complete("p", cwd=folder), ["photo.jpg"])
            # The files of --signature, --key and --verify-signature.
            for option in ("--signature", "--key", "--verify-signature"):
                self.assertEqual(complete("-c", option, "ph", cwd=folder), ["photo.jpg"], option)


if __name__ == "__main__":
    unittest.main()
