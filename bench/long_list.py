#!/usr/bin/env python3
"""A list of a million small files: `tarnwick-cli -a md5 -c` against `md5sum -c`, time and peak memory.

Usage: bench/long_list.py [--cli build/release/src/cli/tarnwick-cli] [--dir /tmp/tarnwick-long-list]
                          [--count 1000000] [--size 256] [--repeat 3] [--prefixes 100000,400000]
                          [--max-load L --max-wait S]

--count files of --size bytes (each different) are written once under --dir, 1000 to a folder
(d000/f000000000 ...), with their list MD5SUMS beside the folders (digests from Python's hashlib;
names relative to --dir, where both tools run). Both are kept for the next run while the count and
size match. The files are read once to put them in the page cache (and what that changed on disk,
their access times, is synced); then, --repeat times, the two commands run in turn:

  md5sum -c MD5SUMS            tarnwick-cli -a md5 -c MD5SUMS

each under /usr/bin/time, with its standard output in a file. Every run must exit with 0, and
tarnwick-cli's output must equal md5sum's byte for byte (one "NAME: OK" line per file). Printed:
every run's wall time, CPU time (user + system, its threads included) and peak resident set (GNU
time's %M), then the medians and the ratios tarnwick-cli / md5sum. (The peak is taken by
/usr/bin/time rather than from wait4 here: Linux keeps a process's peak across exec, so a child
forked from this script would start with the script's own resident set as its peak.)

--prefixes also runs tarnwick-cli once on lists of the first N entries of MD5SUMS, N each given
count, to show how its peak resident set grows with the length of the list.
"""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PER_FOLDER = 1000


def name_of(i):
    return f"d{i // PER_FOLDER:03d}/f{i:09d}"


def prepare(folder, count, size):
    """Writes the files and MD5SUMS unless a finished set of this count and size is there."""
    marker = os.path.join(folder, "SET")
    wanted = f"{count} x {size}\n"
    if os.path.exists(marker) and open(marker).read() == wanted:
        return
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    filler = os.urandom(size)
    with open(os.path.join(folder, "MD5SUMS"), "w") as listing:
        for i in range(count):
            if i % PER_FOLDER == 0:
                os.mkdir(os.path.join(folder, f"d{i // PER_FOLDER:03d}"))
            name = name_of(i)
            content = (f"{i}:".encode() + filler)[:size]
            with open(os.path.join(folder, name), "wb") as f:
                f.write(content)
            listing.write(f"{hashlib.md5(content).hexdigest()}  {name}\n")
    with open(marker, "w") as f:
        f.write(wanted)


def warm(folder, count):
    for i in range(count):
        with open(os.path.join(folder, name_of(i)), "rb", buffering=0) as f:
            f.read()
    # The first reads after the files were written changed their access times: written out now,
    # not by the kernel in the middle of a timed run.
    os.sync()


def timed(command, cwd, out_path):
    """One run: (wall seconds, CPU seconds, peak RSS in MiB, exit code, stderr)."""
    with open(out_path, "wb") as out, tempfile.NamedTemporaryFile("r") as figures:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", figures.name, *command], cwd=cwd,
                              stdout=out, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        user, system, kib = figures.read().split()[-3:]
        return (elapsed, float(user) + float(system), int(kib) / 1024, done.returncode,
                done.stderr.decode(errors="replace"))


def wait_for_load(max_load, max_wait):
    deadline = time.monotonic() + max_wait
    while os.getloadavg()[0] > max_load and time.monotonic() < deadline:
        time.sleep(5)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cli", default="build/release/src/cli/tarnwick-cli")
    parser.add_argument("--dir", default="/tmp/tarnwick-long-list")
    parser.add_argument("--count", type=int, default=1_000_000)
    parser.add_argument("--size", type=int, default=256, help="bytes per file")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--prefixes", default="", help="comma-separated entry counts, e.g. 100000,400000")
    parser.add_argument("--max-load", type=float)
    parser.add_argument("--max-wait", type=float, default=600)
    args = parser.parse_args()

    cli = os.path.abspath(args.cli)
    if not os.access(cli, os.X_OK):
        sys.exit(f"no tarnwick-cli at {cli}")
    folder = os.path.abspath(args.dir)
    filesystem = subprocess.run(["stat", "-f", "-c", "%T", os.path.dirname(folder)], capture_output=True,
                                text=True).stdout.strip()
    prepare(folder, args.count, args.size)
    warm(folder, args.count)

    commands = {"md5sum -c": ["md5sum", "-c", "MD5SUMS"],
                "tarnwick-cli -a md5 -c": [cli, "-a", "md5", "-c", "MD5SUMS"]}
    if args.max_load is not None:
        wait_for_load(args.max_load, args.max_wait)
    load_before = os.getloadavg()[0]
    print(f"{args.count} files of {args.size} B under {folder} ({filesystem}); {os.cpu_count()} logical processors; "
          f"{args.repeat} rounds")
    print(f"{'command':<24} {'round':>5} {'wall s':>8} {'cpu s':>8} {'peak RSS MiB':>13}")
    runs = {name: [] for name in commands}
    with tempfile.TemporaryDirectory() as scratch:
        reference = os.path.join(scratch, "md5sum.out")
        for round_number in range(1, args.repeat + 1):
            for name, command in commands.items():
                out_path = reference if name == "md5sum -c" else os.path.join(scratch, "tarnwick.out")
                wall, cpu, rss, code, err = timed(command, folder, out_path)
                if code != 0:
                    sys.exit(f"{name} exited with {code}: {err[-2000:]}")
                if name != "md5sum -c":
                    with open(reference, "rb") as a, open(out_path, "rb") as b:
                        if a.read() != b.read():
                            sys.exit(f"{name} printed other lines than md5sum -c")
                runs[name].append((wall, cpu, rss))
                print(f"{name:<24} {round_number:>5} {wall:>8.3f} {cpu:>8.3f} {rss:>13.1f}", flush=True)

        print(f"load average (1 min) {load_before:.2f} before, {os.getloadavg()[0]:.2f} after")
        medians = {name: [statistics.median(run[k] for run in results) for k in range(3)]
                   for name, results in runs.items()}
        for name, (wall, cpu, rss) in medians.items():
            print(f"median {name:<24} wall {wall:.3f} s  cpu {cpu:.3f} s  peak RSS {rss:.1f} MiB")
        ours, theirs = medians["tarnwick-cli -a md5 -c"], medians["md5sum -c"]
        print(f"tarnwick-cli / md5sum: wall {ours[0] / theirs[0]:.2f}, cpu {ours[1] / theirs[1]:.2f}, "
              f"peak RSS {ours[2] / theirs[2]:.1f}")

        counts = [int(n) for n in args.prefixes.split(",") if n]
        if counts:
            print(f"{'entries':>10} {'wall s':>8} {'peak RSS MiB':>13}")
        with open(os.path.join(folder, "MD5SUMS"), "rb") as f:
            lines = f.readlines()
        for n in counts:
            listing = os.path.join(folder, f"MD5SUMS.first-{n}")
            with open(listing, "wb") as f:
                f.writelines(lines[:n])
            wall, _, rss, code, err = timed([cli, "-a", "md5", "-c", os.path.basename(listing)], folder,
                                            os.path.join(scratch, "prefix.out"))
            os.remove(listing)
            if code != 0:
                sys.exit(f"tarnwick-cli on the first {n} entries exited with {code}: {err[-2000:]}")
            print(f"{n:>10} {wall:>8.3f} {rss:>13.1f}", flush=True)


if __name__ == "__main__":
    main()
