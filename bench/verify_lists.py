#!/usr/bin/env python3
"""Checksum-list verification: `tarnwick-cli -c` against `sha256sum -c`, `rhash -c` and `b3sum -c`.

Usage: bench/verify_lists.py [--cli build/release/src/cli/tarnwick-cli] [--dir /tmp/tarnwick-verify]
                             [--big-count 16] [--big-mib 256] [--small-count 20000] [--small-kib 4]
                             [--repeat 3] [--peers-only] [--max-load L --max-wait S]

Two sets of files, written once under --dir and read once to put them in the page cache:
  big    --big-count files of --big-mib MiB each (pseudo-random bytes, each file different);
  small  --small-count files of --small-kib KiB each.
Each set gets a SHA-256 list (SHA256SUMS, written by sha256sum) and a BLAKE3 list (B3SUMS,
written by b3sum), names relative to the set's folder, where every tool runs. Then, --repeat
times, every command runs once in turn, alternating the tools:

  tarnwick-cli -a sha256 -c SHA256SUMS   sha256sum -c SHA256SUMS   rhash -c SHA256SUMS
  tarnwick-cli -a blake3 -c B3SUMS       b3sum -c B3SUMS

Every run must exit with 0; for the tools that print "NAME: OK" (tarnwick-cli, sha256sum, b3sum)
there must be one such line per file. Printed per set: each command's median and best wall time
and median CPU time (user + system of the process and its threads), the ratios Tarnwick / peer
(below 1: Tarnwick is faster), and the two cores' limit for the set:

  (time of `taskset -c 0 tarnwick-cli -a KEY -f sums FILES...`, best of --repeat) / 2

that is the set's own bytes over twice the single-thread speed of the algorithm on them: the time
the list needs when both cores hash all the time. (It is taken on the set's own files because
cached files can cost very different times to read: `dd bs=256K` of a cached GiB took 0.07 s of
system time from one file here and 0.17 s from four files of 256 MiB.)

Quick run: --big-count 4 --big-mib 64 --small-count 2000 --repeat 3.

The script first checks that tarnwick-cli verifies a list of one file; when it cannot (a build
without -c), it stops and says so. --peers-only times the peer tools alone, e.g. to try the
script before tarnwick-cli has -c.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GIB = 1 << 30


def timed(command, cwd):
    """One run: (wall seconds, CPU seconds of user and system time, exit code, stdout, stderr)."""
    with tempfile.TemporaryFile() as err_file:  # a file, so that neither pipe can fill up and block
        start = time.perf_counter()
        process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=err_file)
        out = process.stdout.read()
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.perf_counter() - start
        process.stdout.close()
        process.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
        err_file.seek(0)
        err = err_file.read()
    return (elapsed, usage.ru_utime + usage.ru_stime, process.returncode, out.decode(errors="replace"),
            err.decode(errors="replace"))


def write_set(folder, count, size, seed):
    """`count` files of `size` bytes named f00000...; kept when already there with that size."""
    os.makedirs(folder, exist_ok=True)
    names = [f"f{i:05d}" for i in range(count)]
    block = os.urandom(min(size, 1 << 20))
    for i, name in enumerate(names):
        path = os.path.join(folder, name)
        if os.path.exists(path) and os.path.getsize(path) == size:
            continue
        with open(path, "wb") as out:
            # A different first block in every file, so no two files are alike.
            head = os.urandom(min(size, 4096)) + f"{seed}:{i}".encode()
            out.write(head[:size])
            remaining = size - min(size, len(head))
            while remaining:
                n = min(remaining, len(block))
                out.write(block[:n])
                remaining -= n
    return names


def warm(folder, names):
    for name in names:
        with open(os.path.join(folder, name), "rb", buffering=0) as f:
            while f.read(1 << 24):
                pass


def write_list(folder, names, tool, list_name):
    """Runs `tool NAME...` in batches and writes its lines to list_name, unless it is there already."""
    path = os.path.join(folder, list_name)
    if os.path.exists(path) and sum(1 for _ in open(path, "rb")) == len(names):
        return
    with open(path + ".part", "wb") as out:
        for start in range(0, len(names), 2000):
            result = subprocess.run([tool, *names[start:start + 2000]], cwd=folder, stdout=subprocess.PIPE, check=True)
            out.write(result.stdout)
    os.replace(path + ".part", path)


def ok_lines(text):
    return sum(1 for line in text.splitlines() if line.endswith(": OK"))


def check_tarnwick_has_check_mode(cli, folder):
    """Exits with a clear message unless `cli -c` verifies a one-file list."""
    probe_dir = os.path.join(folder, "probe")
    os.makedirs(probe_dir, exist_ok=True)
    with open(os.path.join(probe_dir, "one"), "wb") as f:
        f.write(b"tarnwick\n")
    with open(os.path.join(probe_dir, "SHA256SUMS"), "wb") as f:
        f.write(subprocess.run(["sha256sum", "one"], cwd=probe_dir, stdout=subprocess.PIPE, check=True).stdout)
    _, _, code, out, err = timed([cli, "-a", "sha256", "-c", "SHA256SUMS"], probe_dir)
    if code != 0 or out.strip() != "one: OK":
        sys.exit(f"{cli} cannot verify a checksum list yet: `tarnwick-cli -a sha256 -c SHA256SUMS` answered "
                 f"exit status {code}, stdout {out.strip()!r}, stderr {err.strip()!r}.\n"
                 f"Use --peers-only to time the peer tools alone.")


def one_core_seconds(cli, folder, names, key, repeat):
    """Best wall time of `repeat` runs of `taskset -c 0 cli -a key -f sums NAMES...` in folder: the
    same files hashed with the same algorithm on one core."""
    command = ["taskset", "-c", "0", cli, "-a", key, "-f", "sums", *names]
    return min(timed(command, folder)[0] for _ in range(repeat))


def wait_for_load(max_load, max_wait):
    deadline = time.monotonic() + max_wait
    while os.getloadavg()[0] > max_load and time.monotonic() < deadline:
        time.sleep(5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/release/src/cli/tarnwick-cli")
    parser.add_argument("--dir", default="/tmp/tarnwick-verify")
    parser.add_argument("--big-count", type=int, default=16)
    parser.add_argument("--big-mib", type=int, default=256)
    parser.add_argument("--small-count", type=int, default=20000)
    parser.add_argument("--small-kib", type=int, default=4)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--peers-only", action="store_true", help="leave tarnwick-cli -c out")
    parser.add_argument("--max-load", type=float)
    parser.add_argument("--max-wait", type=float, default=600)
    args = parser.parse_args()

    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit(f"no tarnwick-cli at {cli}")
    for tool in ("sha256sum", "rhash", "b3sum", "taskset"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is not installed")
    os.makedirs(args.dir, exist_ok=True)
    if not args.peers_only:
        check_tarnwick_has_check_mode(cli, args.dir)

    sets = [
        ("big", f"{args.big_count} x {args.big_mib} MiB", args.big_count, args.big_mib << 20),
        ("small", f"{args.small_count} x {args.small_kib} KiB", args.small_count, args.small_kib << 10),
    ]
    prepared = []
    for name, label, count, size in sets:
        folder = os.path.join(args.dir, f"{name}-{count}x{size}")
        names = write_set(folder, count, size, name)
        write_list(folder, names, "sha256sum", "SHA256SUMS")
        write_list(folder, names, "b3sum", "B3SUMS")
        prepared.append((label, folder, count, count * size))

    for label, folder, count, _ in prepared:
        warm(folder, [f"f{i:05d}" for i in range(count)])
    # The two cores' limit of each set: its own files hashed on one core, halved. (The speed of
    # reading a cached file depends on how the page cache holds it, so it is measured on the
    # files that are verified.)
    limits = {}
    for label, folder, count, _ in prepared:
        names = [f"f{i:05d}" for i in range(count)]
        for key in ("sha256", "blake3"):
            limits[(label, key)] = one_core_seconds(cli, folder, names, key, args.repeat) / 2

    commands = []  # (name, command, list key, prints "NAME: OK")
    if not args.peers_only:
        commands.append(("tarnwick-cli -a sha256 -c", [cli, "-a", "sha256", "-c", "SHA256SUMS"], "sha256", True))
    commands += [("sha256sum -c", ["sha256sum", "-c", "SHA256SUMS"], "sha256", True),
                 ("rhash -c", ["rhash", "-c", "SHA256SUMS"], "sha256", False)]
    if not args.peers_only:
        commands.append(("tarnwick-cli -a blake3 -c", [cli, "-a", "blake3", "-c", "B3SUMS"], "blake3", True))
    commands.append(("b3sum -c", ["b3sum", "-c", "B3SUMS"], "blake3", True))
    # (tarnwick command, peer command) pairs for the ratios.
    pairs = [("tarnwick-cli -a sha256 -c", "sha256sum -c"), ("tarnwick-cli -a sha256 -c", "rhash -c"),
             ("tarnwick-cli -a blake3 -c", "b3sum -c")]

    if args.max_load is not None:
        wait_for_load(args.max_load, args.max_wait)
    print(f"{os.cpu_count()} logical processors; {args.repeat} rounds; two cores' limit: the set's files hashed "
          f"on one core (taskset -c 0 tarnwick-cli -a KEY -f sums FILES..., best run), halved")
    for label, folder, count, total in prepared:
        load_before = os.getloadavg()[0]
        results = {name: [] for name, *_ in commands}
        for _ in range(args.repeat):
            for name, command, _, prints_ok in commands:
                wall, cpu, code, out, err = timed(command, folder)
                if code != 0:
                    sys.exit(f"{name} failed on {label} (exit status {code}): {err.strip()[:500]}")
                if prints_ok and ok_lines(out) != count:
                    sys.exit(f"{name} on {label}: {ok_lines(out)} OK lines for {count} files")
                results[name].append((wall, cpu))
        load_after = os.getloadavg()[0]

        def median_wall(name):
            return statistics.median(r[0] for r in results[name])

        print(f"\n{label} ({total / GIB:.2f} GiB); load average (1 min) {load_before:.2f} before, "
              f"{load_after:.2f} after")
        print(f"{'command':<28} {'wall med':>9} {'best':>8} {'cpu med':>8} {'2-core limit':>12}")
        for name, _, key, _ in commands:
            limit = limits[(label, key)]
            print(f"{name:<28} {median_wall(name):>9.3f} {min(r[0] for r in results[name]):>8.3f} "
                  f"{statistics.median(r[1] for r in results[name]):>8.3f} {limit:>12.3f}")
        for ours, peer in pairs:
            if ours in results and peer in results:
                print(f"  {ours} / {peer}: {median_wall(ours) / median_wall(peer):.2f}")
        for name, _, key, _ in commands:
            if name.startswith("tarnwick"):
                print(f"  {name} / the two cores' limit: {median_wall(name) / limits[(label, key)]:.2f}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
