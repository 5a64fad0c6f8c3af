#!/usr/bin/env python3
"""Runs tarnwick_bench and prints, per algorithm, the engine's throughput beside the fastest other
implementation measured in the same run.

Usage: bench/compare.py [path/to/tarnwick_bench] [benchmark options...]
  e.g. bench/compare.py build/release/bench/tarnwick_bench --benchmark_min_time=0.5 --benchmark_repetitions=3

Throughput is Google Benchmark's bytes_per_second (bytes over CPU time), in GB/s = 10^9 bytes per
second. With repetitions, the median of the repetitions is used. The ratio is the engine's figure
over the other's: above 1 the engine is faster.
"""

from __future__ import annotations

import json
import statistics
import subprocess
import sys
from pathlib import Path

DEFAULT_BINARY = Path(__file__).resolve().parent.parent / "build/release/bench/tarnwick_bench"
ENGINE = "tarnwick"
CPU_FLAGS = ["sse4_2", "pclmulqdq", "avx", "avx2", "avx512f", "avx512bw", "avx512vl", "vpclmulqdq", "sha_ni"]


def run_benchmarks(binary: str, options: list[str]) -> dict:
    command = [binary, "--benchmark_format=json", *options]
    completed = subprocess.run(command, check=True, capture_output=True, text=True)
    return json.loads(completed.stdout)


def throughputs(report: dict) -> dict[str, tuple[str, dict[str, float]]]:
    """{algorithm key: (label, {implementation: bytes per second})}, in the order of the run."""
    samples: dict[str, list[float]] = {}
    medians: dict[str, float] = {}
    labels: dict[str, str] = {}
    for entry in report["benchmarks"]:
        name = entry["run_name"]
        labels.setdefault(name, entry.get("label", ""))
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") == "median":
                medians[name] = entry["bytes_per_second"]
        else:
            samples.setdefault(name, []).append(entry["bytes_per_second"])

    table: dict[str, tuple[str, dict[str, float]]] = {}
    for name in labels:
        value = statistics.median(samples[name]) if name in samples else medians[name]
        key, _, implementation = name.removeprefix("BM_").partition("/")
        label, figures = table.setdefault(key, (labels[name] or key, {}))
        figures[implementation] = value
    return table


def cpu_description() -> str:
    model, flags = "unknown", set()
    for line in Path("/proc/cpuinfo").read_text().splitlines():
        field, _, value = line.partition(":")
        if field.strip() == "model name":
            model = value.strip()
        elif field.strip() == "flags":
            flags = set(value.split())
    present = [flag for flag in CPU_FLAGS if flag in flags]
    return f"{model}; flags: {' '.join(present) or 'none of ' + ' '.join(CPU_FLAGS)}"


def gigabytes(value: float) -> str:
    return f"{value / 1e9:.2f}"


def print_table(table: dict[str, tuple[str, dict[str, float]]]) -> None:
    print("| algorithm | tarnwick GB/s | fastest other | its GB/s | ratio |")
    print("|---|---:|---|---:|---:|")
    for label, figures in table.values():
        ours = figures.get(ENGINE)
        others = {name: value for name, value in figures.items() if name != ENGINE}
        ours_text = gigabytes(ours) if ours is not None else "-"
        if others:
            best = max(others, key=others.get)
            ratio = f"{ours / others[best]:.2f}" if ours is not None else "-"
            print(f"| {label} | {ours_text} | {best} | {gigabytes(others[best])} | {ratio} |")
        else:
            print(f"| {label} | {ours_text} | (no other library) | - | - |")


def main() -> None:
    arguments = sys.argv[1:]
    binary = str(DEFAULT_BINARY)
    if arguments and not arguments[0].startswith("-"):
        binary = arguments.pop(0)
    report = run_benchmarks(binary, arguments)
    print(f"CPU: {cpu_description()}")
    context = report.get("context", {})
    print(f"{context.get('num_cpus', '?')} CPUs at {context.get('mhz_per_cpu', '?')} MHz, "
          f"load average {', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}")
    print()
    print_table(throughputs(report))


if __name__ == "__main__":
    main()
