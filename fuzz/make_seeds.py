#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ anew.

The checksum-list seeds are lines written by the real tools (coreutils' *sum and cksum, b3sum,
OpenSSL, rhash, xxhsum) for a few files with awkward names; the other seeds are written here.
Run it from anywhere; it needs the tools that tools/install-deps.sh installs.
"""

import hashlib
import json
import os
import random
import shutil
import subprocess
import tempfile
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def write_corpus(target, seeds):
    folder = CORPUS / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for i, seed in enumerate(seeds):
        (folder / f"seed-{i:03d}").write_bytes(seed if isinstance(seed, bytes) else seed.encode())


def report_seed():
    digest = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
    return {
        "list": "/srv/isos/SHA256SUMS", "algorithms": ["SHA-256", "BLAKE3"], "date": "2025-03-01T14:05:09.120Z",
        "summary": {"ok": 1, "failed": 1, "missing": 1, "error": 1}, "ignoreMissing": False,
        "entries": [
            {"name": "a, \"b\"\n\\c", "status": "ok", "algorithm": "BLAKE3", "expected": digest, "actual": None,
             "error": None},
            {"name": "<b>&'", "status": "failed", "algorithm": "SHA-256", "expected": digest, "actual": "0" * 64,
             "error": None},
            {"name": "\ufffd-odd", "status": "missing", "algorithm": None, "expected": digest, "actual": None,
             "error": "Failed to open file: No such file or directory"},
            {"name": "dir", "status": "error", "algorithm": None, "expected": "00", "actual": None,
             "error": "Selected path is a directory, not a file"},
        ],
    }


def dispatcher_seeds():
    everything = {key: True for key in [
        "md4", "md5", "sha1", "sha224", "sha256", "sha384", "sha512", "sha3256", "sha3512", "ripemd160",
        "blake2b512", "blake2s256", "blake3", "crc1", "crc8", "crc16", "crc24", "crc32", "xxh364"]}
    calls = [
        ("calculate_text_hash", {"text": "abc", "options": {"md5": True, "sha256": True, "crc32": True}, "calcId": 1}),
        ("calculate_text_hash", {"text": "", "options": everything, "calcId": 2}),
        ("calculate_text_hash", {"text": "h\u00e9llo \u20ac\U0001F600", "options": [True, True, False, True], "calcId": 3}),
        ("calculate_text_hash", {"text": "x" * 300, "options": {"blake3": True, "xxh364": True}, "calcId": 0}),
        ("calculate_text_hash", {"text": 5, "options": {}, "calcId": 1}),
        ("calculate_text_hash", {"text": "a", "options": {"md5": "true"}, "calcId": 1}),
        ("calculate_file_hash", {"filePath": "/home/user/data.bin", "options": {"md5": True, "sha256": True},
                                 "calcId": 1, "onProgress": {"__channel": 7}}),
        ("calculate_file_hash", {"filePath": "big", "options": everything, "calcId": 4, "onProgress": {"__channel": 1}}),
        ("calculate_file_hash", {"filePath": "empty", "options": {"crc32": True}, "calcId": 9,
                                 "onProgress": {"__channel": 2}}),
        ("calculate_file_hash", {"filePath": "/tmp/dir", "options": {"md5": True}, "calcId": 1,
                                 "onProgress": {"__channel": 3}}),
        ("calculate_file_hash", {"filePath": "../missing", "options": {"md5": True}, "calcId": 1,
                                 "onProgress": {"__channel": 3}}),
        ("calculate_file_hash", {"filePath": "data.bin", "options": {"md5": True}, "calcId": 1}),
        ("cancel_file_hash", {"calcId": 4}),
        ("cancel_file_hash", {}),
        ("cancel_text_hash", {"calcId": None}),
        ("cancel_text_hash", {"calcId": -1}),
        ("export_hashes", {"format": "csv", "defaultFileName": "hashes.csv",
                           "hashes": [{"type": "SHA-256", "hash": "ab"}, ["a,b", "c\"d"]]}),
        ("export_hashes", {"format": "json", "defaultFileName": "out",
                           "hashes": [{"type": "MD5", "hash": "d41d8cd98f00b204e9800998ecf8427e", "extra": 1}]}),
        ("export_hashes", {"format": "html", "defaultFileName": "x.html", "hashes": [["<b>&'\"", "ff"]]}),
        ("export_hashes", {"format": "txt", "defaultFileName": "list", "hashes": []}),
        ("export_hashes", {"format": "txt", "defaultFileName": "list", "hashes": [["only one"]]}),
        ("export_hashes", {"format": "xml", "defaultFileName": "a", "hashes": []}),
        ("export_verification_report", {"format": "txt", "defaultFileName": "SHA256SUMS-verification",
                                        "report": report_seed()}),
        ("export_verification_report", {"format": "csv", "defaultFileName": "r", "report": report_seed()}),
        ("export_verification_report", {"format": "html", "defaultFileName": "r",
                                        "report": dict(report_seed(), signature="Good <signature>")}),
        ("export_verification_report", {"format": "json", "defaultFileName": "r",
                                        "report": dict(report_seed(), ignoreMissing=True, date="2025-03-01T14:05")}),
        ("export_verification_report", {"format": "json", "defaultFileName": "r",
                                        "report": dict(report_seed(), summary={"ok": 9, "failed": 0, "missing": 0,
                                                                               "error": 0})}),
        ("open_help_documentation", {}),
        ("is_flatpak", None),
        ("unknown_command", {}),
    ]
    seeds = [f"{command}\n{json.dumps(args)}" for command, args in calls]
    seeds += [
        'export_hashes\n{"format": "csv", "defaultFileName": "a", "hashes": [{"type": "a", "type": "b", "hash": "c"}]}',
        'calculate_text_hash\n{"text": "a", "text": "b", "options": {}, "calcId": 1}',
        "calculate_text_hash\n" + "[" * 200 + "]" * 200,
        "calculate_text_hash\n{\"text\": ",
        "is_flatpak",
    ]
    # The list commands, on the scratch folder's SHA256SUMS and files that are no list.
    list_calls = [
        ("read_checksum_list", {"listPath": "/home/user/SHA256SUMS"}),
        ("read_checksum_list", {"listPath": "big"}),
        ("verify_checksum_list", {"listPath": "SHA256SUMS", "calcId": 1, "onProgress": {"__channel": 4}}),
        ("verify_checksum_list", {"listPath": "dir", "calcId": 2, "onProgress": {"__channel": 4}}),
        ("checksum_list_rows", {"listId": 1, "first": 0, "count": 1000, "nameFilter": "\u00c4", "onlyProblems": True,
                                "ignoreMissing": False}),
        ("checksum_list_rows", {"listId": 1, "first": 0, "count": 1001}),
        ("close_checksum_list", {}),
        ("export_verification_report", {"format": "json", "defaultFileName": "r",
                                        "report": {k: v for k, v in dict(report_seed(), listId=1,
                                                                         uppercaseHashes=True).items()
                                                   if k not in ("summary", "entries")}}),
    ]
    seeds += [f"{command}\n{json.dumps(args)}" for command, args in list_calls]
    return seeds


def parcel_seeds():
    generator = random.Random(20261214)
    seeds = []
    for length in [8, 16, 24, 40, 64, 96, 128, 200, 256, 400]:
        for _ in range(3):
            seeds.append(bytes(generator.randrange(256) for _ in range(length)))
    # Hand-made: parcel 1 in two pieces, then claimed; the same with a page change between.
    seeds.append(bytes([100, 4, 0, 1, 0, 3]) + b"abc" + bytes([0, 1, 0, 2]) + b"de" + bytes([2, 1, 0, 1]))
    seeds.append(bytes([100, 4, 0, 1, 0, 3]) + b"abc" + bytes([4, 2, 1, 0, 1]))
    return seeds


def export_seeds():
    lists = [
        [],
        [{"type": "SHA-256", "hash": "e3b0c442"}, {"type": "CRC-32, gzip", "hash": "cbf43926"}],
        [["<A&B> 'q' \"d\"", "ff"], ["x", "a<b"]],
        [["BLAKE3 \u00fc\u20ac", "af13"], ["tab\there", "line\nbreak\r\n"]],
        [{"type": "a,b", "hash": "say \"hi\""}, {"type": "\u0000\u001f", "hash": "\\/"}],
        [{"type": "t"}],
        [["a", "b", "c"]],
        [5],
        {"type": "x", "hash": "y"},
        [{"type": 1, "hash": "y"}],
        [{"type": "\ud83d\ude00", "hash": "\u2028"}],
    ]
    seeds = [b"0" + json.dumps(value, ensure_ascii=(i % 2 == 0)).encode() for i, value in enumerate(lists)]
    seeds += [
        b"1SHA-256\x00e3b0\x00MD5\x00d41d",
        b"1bad \xff utf8\x00ab",
        b"1ok\x00trunc\xe2\x82",
        b"1surrogate \xed\xa0\x80\x00x",
        b"1overlong \xc0\xaf\x00y\x00z\x00\xf4\x90\x80\x80",
        b"1a,b\x00\"q\"\x00<&>\x00'\r\n",
        b"1",
        b"0[]",
        b"0[[\"a\", \"b\"], {\"hash\": \"h\", \"type\": \"t\"}]",
    ]
    return seeds


def cli_seeds():
    argument_lists = [
        ["file"],
        ["-"],
        ["--text", "hello"],
        ["-a", "sha256,md5", "-f", "json", "file"],
        ["-a", "all", "--uppercase", "--compare", "0xAB:CD", "-"],
        ["-f", "sums", "-r", "a", "b"],
        ["--tag", "-a", "blake3", "x"],
        ["-f", "sums", "-a", "sha1,md5", "x"],
        ["-c", "SHA256SUMS"],
        ["-c", "--quiet", "--status", "--ignore-missing", "--strict", "-w", "-a", "sha256", "list", "-"],
        ["-c", "--text", "x"],
        ["-c", "-r", "list"],
        ["--quiet", "file"],
        ["--", "-x", "-", "--"],
        ["-h"],
        ["--version"],
        ["--help", "--bogus"],
        ["-a"],
        ["-a", ",,"],
        ["-a", "sha257", "f"],
        ["a", "b"],
        ["--text", "t", "file"],
        ["file", "--text", "t"],
        ["--algorithms", "crc32", "--format", "csv", "--recursive", "--check", "--warn", "l"],
        [],
        [""],
    ]
    return ["\0".join(arguments) for arguments in argument_lists]


def run(command, folder):
    return subprocess.run(command, cwd=folder, capture_output=True, check=False).stdout


def checksum_seeds():
    seeds = []
    with tempfile.TemporaryDirectory() as folder:
        names = ["hello.txt", "empty file", "back\\slash", "new\nline", " lead", "par(en)s.iso", "-dash", "ümlaut"]
        for i, name in enumerate(names):
            Path(folder, name).write_bytes(b"x" * i)
        files = sorted(os.listdir(folder))
        plain = [name for name in files if "\n" not in name and "\\" not in name and not name.startswith("-")]
        outputs = [
            ("SHA256SUMS", ["sha256sum", "--", *files]),
            ("CHECKSUMS", ["sha256sum", "--tag", "--", *files]),
            ("MD5SUMS", ["md5sum", "--", *files]),
            ("sha1sum.txt", ["sha1sum", "-b", "--", *files]),
            ("SHA512SUMS", ["sha512sum", "--tag", "--", *files]),
            ("B2SUMS", ["b2sum", "--", *files]),
            ("list", ["b2sum", "--tag", "--", *files]),
            ("release.b3", ["b3sum", "--", *files]),
            ("", ["cksum", "-a", "sha384", "--", *files]),
            ("", ["cksum", "-a", "blake2b", "--", *files]),
            ("", ["cksum", "-a", "sm3", "--", *plain]),
            ("", ["cksum", "--", *plain]),
            ("", ["cksum", "-a", "crc", "--", *plain]),
            ("digests", ["openssl", "dgst", "-sha256", *plain]),
            ("digests", ["openssl", "dgst", "-md5", *plain]),
            ("digests", ["openssl", "dgst", "-blake2s256", *plain]),
            ("digests", ["openssl", "dgst", "-sha3-512", *plain]),
            ("", ["openssl", "dgst", "-ripemd160", "-r", *plain]),
            ("list.txt", ["rhash", "--bsd", "--sha1", "--md5", "--crc32", "--", *plain]),
            ("files.sfv", ["rhash", "--sfv", "--", *plain]),
            ("", ["rhash", "--bsd", "--sha3-256", "--blake2b", "--gost12-256", "--tth", "--", *plain]),
            ("", ["rhash", "--all", "--bsd", "hello.txt"]),
            ("XXH3SUMS", ["xxhsum", "-H3", "--", *plain]),
            ("", ["xxhsum", "-H3", "--tag", "--", *plain]),
            ("hello.txt.sha256", ["sha256sum", "hello.txt"]),
        ]
        for list_name, command in outputs:
            seeds.append(list_name.encode() + b"\n" + run(command, folder))
        digest = run(["sha256sum", "hello.txt"], folder).split()[0]
        seeds.append(b"hello.txt.sha256\n" + digest + b"\n")
        seeds.append(b"foo.iso.SHA512\n\xef\xbb\xbf" + run(["sha512sum", "hello.txt"], folder).replace(b"\n", b"\r\n"))
        signed = run(["sha256sum", *plain], folder)
        seeds.append(b"Tarnwick-CHECKSUM\n-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n# comment\n" + signed +
                     b"- -dashed\n-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n-----END PGP SIGNATURE-----\n")
    seeds.append(b"\n; comment\n\n# another\n0123  short\nzz  name\n123 456 posix cksum\n")
    # Files named " " and "\t": their GNU lines end in blanks after the separator.
    seeds.append(b"list\nMD5 ( ) = d41d8cd98f00b204e9800998ecf8427e\n")
    seeds.append(b"list\nMD5 (\t) = d41d8cd98f00b204e9800998ecf8427e\n")
    # Signatures by gpg, minisign and signify beside a list, and lists signed by gpg and signify.
    signatures = Path(__file__).resolve().parent.parent / "tests" / "data" / "checksums" / "signatures"
    for name in ["SHA256SUMS.gpg", "SHA256SUMS.sign", "SHA256SUMS.asc", "SHA256SUMS.minisig", "SHA256SUMS.sig",
                 "SHA256.sig", "CLEARSIGNED.asc"]:
        seeds.append(name.encode() + b"\n" + (signatures / name).read_bytes())
    # Bad lines longer than the text a bad line keeps, one cut between characters, one inside one.
    seeds.append(b"SHA256SUMS\n" + "\u00e9".encode() * 200 + b"\nx" + "\u20ac".encode() * 100 + b" tail\n")
    return seeds


def list_file_seeds():
    """Lists read from files and pipes: the checksum-list seeds, and a few the hand-off or a reader
    of long lists meets: lists named for what they are, and lists longer than the 64 KiB the
    hand-off judges a file by and than a pipe's buffer."""
    # The files fuzz/fuzz_list_files.cpp puts beside the lists: the names and contents the
    # checksum-list seeds were written for.
    names = ["hello.txt", "empty file", "back\\slash", "new\nline", " lead", "par(en)s.iso", "-dash", "ümlaut"]
    plain = [(name, b"x" * i) for i, name in enumerate(names) if "\n" not in name and "\\" not in name]
    gnu = b"".join(hashlib.sha256(data).hexdigest().encode() + b"  " + name.encode() + b"\n" for name, data in plain)
    bsd = b"".join(b"SHA512 (" + name.encode() + b") = " + hashlib.sha512(data).hexdigest().encode() + b"\n"
                   for name, data in plain)
    signatures = Path(__file__).resolve().parent.parent / "tests" / "data" / "checksums" / "signatures"
    seeds = [
        b"CHECKSUM\n" + bsd,
        b"Fedora-Workstation-Live-x86_64-40-1.14-CHECKSUM\n" + (signatures / "CLEARSIGNED.asc").read_bytes(),
        b"x-CHECKSUM\nnot a list\n",
    ]
    # 86 KiB of lines: more of them entries than not in the first 64 KiB, fewer in the whole.
    entries = (gnu + b"not a checksum line\n") * 160
    seeds.append(b"release-list\n" + entries + b"junk\n" * 2000 + gnu)
    # More lines than the verifier's window holds.
    seeds.append(b"SHA256SUMS\n" + b"x\n" * 5000 + gnu)
    # One line longer than the 64 KiB judged, with entries after it.
    seeds.append(b"long-line\n" + b"y" * (70 * 1024) + b"\n" + gnu)
    # A signed message after a signature whose END line never comes: the plain reader passed over
    # the message as the broken signature's until fuzz_list_files found it.
    signature = b"-----BEGIN PGP SIGNATURE-----\n\niQIzBAEBCAAdFiEE\n-----END PGP SIGNATURE-----\n"
    signed = b"-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\n" + gnu + signature
    seeds.append(b"SHA256SUMS\n" + gnu + b"-----BEGIN PGP SIGNATURE-----\niQIzBAEBCAAdFiEE\n" + signed + gnu)
    return seeds


def main():
    write_corpus("fuzz_dispatcher", dispatcher_seeds())
    write_corpus("fuzz_parcels", parcel_seeds())
    write_corpus("fuzz_export", export_seeds())
    write_corpus("fuzz_cli_options", cli_seeds())
    checksum_list = checksum_seeds()
    write_corpus("fuzz_checksum_list", checksum_list)
    write_corpus("fuzz_list_files", checksum_list + list_file_seeds())


if __name__ == "__main__":
    main()
