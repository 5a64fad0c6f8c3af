#!/usr/bin/env python3
"""One algorithm alone on one cached file: tarnwick-cli against the peer tool of that algorithm.

Usage: bench/single_algorithm.py [--cli build/release/src/cli/tarnwick-cli] [--baseline OTHER_CLI]
                                 [--size-mib 1024] [--repeat 5] [--dir /tmp] [--max-load L --max-wait S]

A file of pseudo-random bytes is written once and read once to put it in the page cache. Then,
--repeat times, every command runs once in turn (the pairs alternate, so a change in the machine's
load falls on all of them alike). For each command the median and the best wall time are kept,
and the median CPU time (user + system, from wait4, every thread). Ratios are Tarnwick's over the
peer's (below 1: Tarnwick is faster), for the median wall time and for the median CPU time.

Every command's digest is checked against the others' first: a fast wrong answer is no result.

--baseline runs a second tarnwick-cli (say, a build of an earlier commit) in the same rounds and
adds its rows, with the ratio of --cli over it. --max-load waits (at most --max-wait seconds) for
the one-minute load average to fall to L before the measurement starts; the load is printed
before and after.

Pairs: XXH3-64 against `xxhsum -H3`; CRC32 against `rhash --crc32` and against zlib's crc32
(Python's zlib module, 1 MiB reads); BLAKE3 against `b3sum` (which maps the file and hashes on
every core) and `b3sum --num-threads 1`.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

ZLIB_CRC32 = ("import sys, zlib\n"
              "crc = 0\n"
              "with open(sys.argv[1], 'rb', buffering=0) as f:\n"
              "    while chunk := f.read(1 << 20):\n"
              "        crc = zlib.crc32(chunk, crc)\n"
              "print('%08x' % crc)\n")

# (algorithm, tarnwick key, [(peer name, peer command before the file name)])
PAIRS = [
    ("XXH3-64", "xxh364", [("xxhsum -H3", ["xxhsum", "-H3"])]),
    ("CRC32", "crc32", [("rhash --crc32", ["rhash", "--crc32"]),
                        ("zlib crc32 (python3)", [sys.executable, "-c", ZLIB_CRC32])]),
    ("BLAKE3", "blake3", [("b3sum", ["b3sum"]),
                          ("b3sum --num-threads 1", ["b3sum", "--num-threads", "1"])]),
]


def timed(command):
    """One run: (wall seconds, CPU seconds of user and system time, standard output)."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    out = process.stdout.read()  # a line or two: the pipes cannot fill up
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    elapsed = time.perf_counter() - start
    process.stdout.close()
    process.stderr.close()
    process.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}): {err.decode(errors='replace')}")
    return elapsed, usage.ru_utime + usage.ru_stime, out.decode(errors="replace")


def digest_of(text):
    """The first run of 8 or more hexadecimal digits in a tool's output, lower case."""
    for line in text.splitlines():
        if line.startswith(";"):  # rhash's SFV comment lines
            continue
        found = re.search(r"(?<![0-9A-Za-z])([0-9A-Fa-f]{8,})(?![0-9A-Za-z])", line)
        if found:
            return found.group(1).lower()
    return None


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
    with open(path, "rb", buffering=0) as f:
        while f.read(1 << 24):
            pass


def wait_for_load(max_load, max_wait):
    deadline = time.monotonic() + max_wait
    while os.getloadavg()[0] > max_load and time.monotonic() < deadline:
        time.sleep(5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/release/src/cli/tarnwick-cli")
    parser.add_argument("--baseline", help="another tarnwick-cli to run in the same rounds")
    parser.add_argument("--size-mib", type=int, default=1024)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--dir", default="/tmp")
    parser.add_argument("--max-load", type=float)
    parser.add_argument("--max-wait", type=float, default=600)
    args = parser.parse_args()

    path = os.path.join(args.dir, f"tarnwick-bench-{args.size_mib}MiB.bin")
    make_file(path, args.size_mib << 20)
    warm(path)

    # name -> command; rows keep the order of PAIRS.
    commands = {}
    rows = []  # (algorithm, ours name, peer name)
    for algorithm, key, peers in PAIRS:
        ours = f"tarnwick -a {key}"
        commands[ours] = [args.cli, "-a", key, path]
        if args.baseline:
            commands[f"baseline -a {key}"] = [args.baseline, "-a", key, path]
        for peer_name, peer_command in peers:
            commands[peer_name] = [*peer_command, path]
            rows.append((algorithm, ours, peer_name))

    # The digests first, which also leaves the file and the programs in cache.
    digests = {name: digest_of(timed(command)[2]) for name, command in commands.items()}
    for algorithm, key, peers in PAIRS:
        names = [f"tarnwick -a {key}"] + ([f"baseline -a {key}"] if args.baseline else []) + [p[0] for p in peers]
        found = {digests[name] for name in names}
        if len(found) != 1 or None in found:
            sys.exit(f"{algorithm}: the tools disagree: " + ", ".join(f"{n}={digests[n]}" for n in names))

    if args.max_load is not None:
        wait_for_load(args.max_load, args.max_wait)
    load_before = os.getloadavg()[0]
    results = {name: [] for name in commands}
    for _ in range(args.repeat):
        for name, command in commands.items():
            wall, cpu, _ = timed(command)
            results[name].append((wall, cpu))
    load_after = os.getloadavg()[0]

    def median_wall(name):
        return statistics.median(r[0] for r in results[name])

    def best_wall(name):
        return min(r[0] for r in results[name])

    def median_cpu(name):
        return statistics.median(r[1] for r in results[name])

    print(f"{os.cpu_count()} logical processors; {args.size_mib} MiB cached file; {args.repeat} rounds; "
          f"load average (1 min) {load_before:.2f} before, {load_after:.2f} after")
    print(f"{'command':<34} {'wall med':>8} {'best':>7} {'cpu med':>8}")
    for name in commands:
        print(f"{name:<34} {median_wall(name):>8.3f} {best_wall(name):>7.3f} {median_cpu(name):>8.3f}")
    print()
    print(f"{'algorithm':<9} {'against':<24} {'wall ratio':>10} {'best ratio':>10} {'cpu ratio':>9}")
    for algorithm, ours, peer in rows:
        print(f"{algorithm:<9} {peer:<24} {median_wall(ours) / median_wall(peer):>10.2f} "
              f"{best_wall(ours) / best_wall(peer):>10.2f} {median_cpu(ours) / median_cpu(peer):>9.2f}")
    if args.baseline:
        for algorithm, key, _ in PAIRS:
            ours, base = f"tarnwick -a {key}", f"baseline -a {key}"
            print(f"{algorithm:<9} {'baseline':<24} {median_wall(ours) / median_wall(base):>10.2f} "
                  f"{best_wall(ours) / best_wall(base):>10.2f} {median_cpu(ours) / median_cpu(base):>9.2f}")


if __name__ == "__main__":
    main()
