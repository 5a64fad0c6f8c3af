#!/usr/bin/env python3
"""Runs tarnwick-cli and the peer tools on the same cached file in one run and prints ratios.

Usage: bench/compare_peers.py [--cli build/release/src/cli/tarnwick-cli] [--sizes-mib 1024,4096]
                              [--repeat 3] [--dir /tmp]

For every file size: a file of pseudo-random bytes is written once and read once to put it in the
page cache; then each command runs --repeat times and its best wall time is kept, and once more
under GNU time (/usr/bin/time) for its peak resident set. Ratios are Tarnwick's time over the
peer's (below 1 is faster), and Tarnwick's peak RSS over that of an empty run (the same program
with every algorithm on an empty file).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

RHASH_OVERLAP = ["--md4", "--md5", "--sha1", "--sha224", "--sha256", "--sha384", "--sha512",
                 "--sha3-256", "--sha3-512", "--ripemd160", "--blake2b", "--blake2s", "--crc32"]


def run(command):
    """Best-effort single run: seconds."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, _ = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    error = process.stderr.read().decode(errors="replace")
    process.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed: {error}")
    return elapsed


def peak_rss(command):
    """Peak RSS in KiB of one more run, measured by GNU time. A child's ru_maxrss as seen from
    here would start at this Python process's own peak: Linux carries the high-water mark of
    the address space a child is forked from across exec."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def best_of(command, repeat):
    return min(run(command) for _ in range(repeat)), peak_rss(command)


def make_file(path, size):
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    block = os.urandom(1 << 20)
    with open(path, "wb") as out:
        remaining = size
        while remaining:
            n = min(remaining, len(block))
            out.write(block[:n])
            remaining -= n


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/release/src/cli/tarnwick-cli")
    parser.add_argument("--sizes-mib", default="1024")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--dir", default="/tmp")
    args = parser.parse_args()

    cli = args.cli
    empty = os.path.join(args.dir, "tarnwick-bench-empty")
    open(empty, "wb").close()
    _, empty_rss = best_of([cli, "-a", "all", empty], args.repeat)

    print(f"CPU: {os.cpu_count()} logical processors; tarnwick-cli empty run peak RSS {empty_rss / 1024:.1f} MiB")
    print(f"{'size':>8}  {'case':<34} {'tarnwick s':>10} {'peer s':>8} {'ratio':>6}  {'RSS over empty':>14}")
    for size_mib in (int(s) for s in args.sizes_mib.split(",")):
        path = os.path.join(args.dir, f"tarnwick-bench-{size_mib}MiB.bin")
        make_file(path, size_mib << 20)
        warm(path)
        cases = [
            ("all 19 vs rhash (13 overlapping)", [cli, "-a", "all", path], ["rhash", *RHASH_OVERLAP, path]),
            ("SHA-256 vs openssl dgst -sha256", [cli, "-a", "sha256", path], ["openssl", "dgst", "-sha256", path]),
            ("BLAKE3 vs b3sum", [cli, "-a", "blake3", path], ["b3sum", path]),
            ("BLAKE3 vs b3sum --num-threads 1", [cli, "-a", "blake3", path], ["b3sum", "--num-threads", "1", path]),
            ("XXH3-64 vs xxhsum -H3", [cli, "-a", "xxh364", path], ["xxhsum", "-H3", path]),
            ("CRC32 vs rhash --crc32", [cli, "-a", "crc32", path], ["rhash", "--crc32", path]),
            ("MD5 vs openssl dgst -md5", [cli, "-a", "md5", path], ["openssl", "dgst", "-md5", path]),
        ]
        for name, ours, peer in cases:
            ours_s, ours_rss = best_of(ours, args.repeat)
            peer_s, _ = best_of(peer, args.repeat)
            print(f"{size_mib:>5}MiB  {name:<34} {ours_s:>10.3f} {peer_s:>8.3f} {ours_s / peer_s:>6.2f}  "
                  f"{(ours_rss - empty_rss) / 1024:>11.1f} MiB")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
