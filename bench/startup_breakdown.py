#!/usr/bin/env python3
"""Where the desktop program's start-up time goes, beside the bare WebKitGTK window.

Runs both programs in turn (the order alternating from round to round) with the tracer
(libstartup_trace.so, see startup_trace.c) preloaded, each with fresh XDG folders, and prints the
median time from starting the process to each step of the start, then the phases between them.

    python3 bench/startup_breakdown.py [--rounds 5] [--no-compositing] [--shader-cache DIR] [--keep DIR]
                                       [--variant LABEL --variant-env NAME=VALUE ...]

Needs the release build (cmake --preset release && cmake --build --preset release --target
tarnwick bare_window startup_trace). Runs itself under xvfb-run and dbus-run-session when no
display is set, with the environment of startup.sh. The tracer's page script and notes cost a
little time of their own, so the start-up figures to compare are startup.sh --compare's; these
tell the phases apart. --no-compositing runs both web views without WebKit's compositor
(WEBKIT_DISABLE_COMPOSITING_MODE=1), to tell its share. --shader-cache keeps Mesa's shader cache
in DIR across the runs (a later start on a desktop) after one untimed run of each program fills it.
--variant adds a third run to every round: the program again with the --variant-env variables, for
instance a changed page served by the tracer (STARTUP_TRACE_ASSETS=<folder>) or another WebKit
setting, so the variant meets the same load as the program. --keep writes every run's trace there.
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
RELEASE = ROOT / "build" / "release"


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--tarnwick", default=str(RELEASE / "tarnwick"))
    parser.add_argument("--bare", default=str(RELEASE / "bench" / "bare_window"))
    parser.add_argument("--trace", default=str(RELEASE / "bench" / "libstartup_trace.so"))
    parser.add_argument("--no-compositing", action="store_true")
    parser.add_argument("--keep", help="folder for the trace of every run")
    parser.add_argument("--shader-cache", metavar="DIR",
                        help="keep Mesa's shader cache in DIR across the runs, filled by one untimed run of each")
    parser.add_argument("--variant", help="a label: run the program a second time in every round, with --variant-env")
    parser.add_argument("--variant-env", action="append", default=[], metavar="NAME=VALUE",
                        help="the variant's environment (repeatable), e.g. STARTUP_TRACE_ASSETS=/tmp/page")
    args = parser.parse_args()
    if args.rounds < 1:
        parser.error("--rounds must be at least 1")
    if bool(args.variant) != bool(args.variant_env) or any("=" not in item for item in args.variant_env):
        parser.error("--variant needs at least one --variant-env NAME=VALUE, and --variant-env needs --variant")
    for name in ("tarnwick", "bare", "trace"):
        if not os.access(getattr(args, name), os.R_OK):
            parser.error(f"no {getattr(args, name)} (cmake --preset release && cmake --build --preset release "
                         "--target tarnwick bare_window startup_trace)")
    return args


def descendants(pid):
    found = []
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            children = Path(f"/proc/{pid}/task/{task}/children").read_text().split()
        except OSError:
            continue
        for child in map(int, children):
            found += [child] + descendants(child)
    return found


def run_once(program, trace_lib, environment, log):
    """Starts `program` with the tracer and waits for the page's report; returns (launch ms, lines)."""
    home = Path(tempfile.mkdtemp(prefix="tarnwick-startup-"))
    env = dict(environment, XDG_DATA_HOME=str(home / "data"), XDG_CACHE_HOME=str(home / "cache"),
               XDG_CONFIG_HOME=str(home / "config"), STARTUP_TRACE_FILE=str(log), LD_PRELOAD=trace_lib)
    log.unlink(missing_ok=True)
    launched = time.time_ns() / 1e6
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    try:
        while time.monotonic() < deadline:
            if log.exists() and " trace complete" in log.read_text(errors="replace"):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError(f"{program}: no report from the page within 30 s (trace in {log})")
    finally:
        helpers = descendants(process.pid)
        process.send_signal(signal.SIGTERM)
        process.wait(10)
        end = time.monotonic() + 10
        for pid in helpers:
            while Path(f"/proc/{pid}").exists() and time.monotonic() < end:
                time.sleep(0.05)
        shutil.rmtree(home, ignore_errors=True)
    return launched, log.read_text(errors="replace").splitlines()


def milestones(launched, lines):
    """The steps of one run in ms after the launch, and the asset requests' totals."""
    at = {"launched": 0.0}
    cpu = {}
    requests = []
    page = None
    main_pid = None

    def first(name, value):
        if name not in at:
            at[name] = value - launched

    for line in lines:
        stamp, pid, event, detail = (line.split(" ", 3) + [""])[:4]
        time_ms = float(stamp)
        if event == "process":
            fields = dict(item.split("=", 1) for item in detail.split() if "=" in item)
            name = fields.get("name", "")
            if name.startswith("WebKitWebProces"):
                first("web process started (exec)", float(fields["exec"]))
                first("web process's libraries loaded", time_ms)
            elif name.startswith("WebKitNetworkPr"):
                first("network process started (exec)", float(fields["exec"]))
            elif main_pid is None:
                main_pid = pid
                first("process started (exec)", float(fields["exec"]))
                first("libraries loaded (tracer's constructor)", time_ms)
            continue
        if pid != main_pid:
            continue
        if event == "gtk-init" and detail == "end":
            first("gtk_init_check done", time_ms)
        elif event == "application-run":
            first("GApplication running", time_ms)
        elif event == "web-context" and detail == "new begin":
            first("web context being made (window being built)", time_ms)
        elif event == "load-uri":
            first("view made, page load requested", time_ms)
        elif event == "show-all" and detail == "end":
            first("window shown", time_ms)
        elif event == "load":
            first(f"load {detail}", time_ms)
        elif event == "request":
            fields = dict(item.split("=", 1) for item in detail.split())
            requests.append((time_ms - launched, fields))
        elif event == "call":
            first("first call from the page", time_ms)
        elif event == "painted":
            first("first painted frame", time_ms)
        elif event == "cpu" and "first painted frame" in at:
            # CPU time each process had spent when the first painted frame was seen.
            fields = dict(item.split("=", 1) for item in detail.split())
            kind = ("web" if fields["name"].startswith("WebKitWebProces") else
                    "network" if fields["name"].startswith("WebKitNetworkPr") else "ui" if fields["pid"] == main_pid else "other")
            cpu[kind] = cpu.get(kind, 0) + float(fields["ms"])
        elif event == "page":
            page = json.loads(detail)
    if page:
        origin = page["timeOrigin"]
        names = {
            "document start": "page script can run (document start)",
            "DOMContentLoaded": "scripts evaluated (DOMContentLoaded)",
            "first commit in #root": "first React commit",
            "first frame after the first commit": "first frame callback after it",
            "paint first-contentful-paint": "first contentful paint (web process)",
            "fetch begin": "update check sent",
        }
        fetched = None
        for stamp, name, detail in sorted(page["marks"]):
            if name in names:
                first(names[name], origin + stamp)
            # Module preloads and style sheets fire their load event once fetched and parsed.
            if name == "load event" and ("modulepreload" in detail or "stylesheet" in detail):
                fetched = stamp
        if fetched is not None:
            first("scripts and style sheet fetched and parsed", origin + fetched)
        # With the page built with a mark at the start and end of every chunk (see the README):
        # the evaluation of the modules, from the first chunk's start to the entry chunk's end.
        chunk_marks = [(stamp, name) for stamp, name in page.get("userMarks", []) if name.startswith("chunk ")]
        if chunk_marks:
            first("modules evaluating (first chunk starts)", origin + min(stamp for stamp, _ in chunk_marks))
            ends = [stamp for stamp, name in chunk_marks if name == "chunk end index"]
            if ends:
                first("modules evaluated (entry chunk ends)", origin + ends[0])
        if page["storage"]["first"]:
            first("first local storage read (React render under way)", origin + page["storage"]["first"][0])
    totals = {
        "requests": len(requests),
        "bytes": sum(int(fields["bytes"]) for _, fields in requests),
        "serve_ms": sum(float(fields["serve_ms"]) for _, fields in requests),
        "brotli_ms": sum(float(fields["brotli_ms"]) for _, fields in requests),
        "cpu": cpu,
    }
    if requests:
        at["first asset request"] = requests[0][0]
        at["last asset request"] = requests[-1][0]
    return at, totals, page


ORDER = [
    "launched",
    "process started (exec)",
    "libraries loaded (tracer's constructor)",
    "gtk_init_check done",
    "GApplication running",
    "web context being made (window being built)",
    "network process started (exec)",
    "view made, page load requested",
    "web process started (exec)",
    "window shown",
    "web process's libraries loaded",
    "load started",
    "first asset request",
    "load committed",
    "page script can run (document start)",
    "last asset request",
    "scripts and style sheet fetched and parsed",
    "modules evaluating (first chunk starts)",
    "modules evaluated (entry chunk ends)",
    "scripts evaluated (DOMContentLoaded)",
    "load finished",
    "first local storage read (React render under way)",
    "first call from the page",
    "first React commit",
    "first frame callback after it",
    "first contentful paint (web process)",
    "update check sent",
    "first painted frame",
]

PHASES = [
    ("exec to the tracer's constructor (loading the shared libraries)", "process started (exec)",
     "libraries loaded (tracer's constructor)"),
    ("gtk_init_check", "libraries loaded (tracer's constructor)", "gtk_init_check done"),
    ("GApplication: session bus name, command line, to open_window", "GApplication running",
     "web context being made (window being built)"),
    ("shell start to the page's load request (gtk_init done to load_uri)", "gtk_init_check done",
     "view made, page load requested"),
    ("load request to the page requested (web process start)", "view made, page load requested", "load started"),
    ("page requested to the document's start (HTML served and parsed)", "load started",
     "page script can run (document start)"),
    ("document start to scripts and style sheet fetched and parsed", "page script can run (document start)",
     "scripts and style sheet fetched and parsed"),
    ("modules evaluated (first chunk's start to entry chunk's end)", "modules evaluating (first chunk starts)",
     "modules evaluated (entry chunk ends)"),
    ("fetched and parsed to DOMContentLoaded (evaluation and the rest)", "scripts and style sheet fetched and parsed",
     "scripts evaluated (DOMContentLoaded)"),
    ("scripts evaluated to the first React commit (first render)", "scripts evaluated (DOMContentLoaded)",
     "first React commit"),
    ("first commit to the first frame callback (style, layout)", "first React commit", "first frame callback after it"),
    ("first frame callback to the first painted frame (paint, compositor)", "first frame callback after it",
     "first painted frame"),
    ("DOMContentLoaded to the first painted frame", "scripts evaluated (DOMContentLoaded)", "first painted frame"),
    ("page requested to the first painted frame", "load started", "first painted frame"),
    ("launch to the first painted frame", "launched", "first painted frame"),
]


def median_of(runs, key):
    values = [run[key] for run in runs if key in run]
    return statistics.median(values) if values else None


def show(value, width=9):
    return f"{value:{width}.0f}" if value is not None else " " * (width - 1) + "-"


def main():
    args = parse_args()
    if not os.environ.get("DISPLAY") and not os.environ.get("TARNWICK_BENCH_INNER"):
        os.environ["TARNWICK_BENCH_INNER"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24 -noreset", "dbus-run-session", "--",
                               sys.executable, *sys.argv])
    environment = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
    if args.no_compositing:
        environment["WEBKIT_DISABLE_COMPOSITING_MODE"] = "1"
    keep = Path(args.keep) if args.keep else Path(tempfile.mkdtemp(prefix="tarnwick-traces-"))
    keep.mkdir(parents=True, exist_ok=True)

    # The runs of one round: the program, the bare window and, with --variant, the program again
    # with the variant's environment; the order turns by one place from round to round.
    kinds = [("tarnwick", args.tarnwick, {}), ("bare", args.bare, {})]
    if args.variant:
        extra = {}
        for assignment in args.variant_env:
            name, _, value = assignment.partition("=")
            extra[name] = value
        kinds.insert(1, (args.variant, args.tarnwick, extra))
    names = [name for name, _, _ in kinds]
    if args.shader_cache:
        Path(args.shader_cache).mkdir(parents=True, exist_ok=True)
        environment["MESA_SHADER_CACHE_DIR"] = args.shader_cache
        for name, program, extra in kinds:
            run_once(program, args.trace, dict(environment, **extra), keep / f"{name.replace(' ', '_')}-warm-up.log")

    print(f"{os.cpu_count()} logical processors; load average before: {' '.join(f'{v:.2f}' for v in os.getloadavg())}")
    print(f"web view: {'without its compositor' if args.no_compositing else 'as configured'}; "
          f"{args.rounds} rounds; traces in {keep}")
    print(f"Mesa's shader cache: {args.shader_cache + ', filled by an untimed run of each' if args.shader_cache else 'empty at every start'}")
    if args.variant:
        print(f"variant '{args.variant}': tarnwick with {' '.join(args.variant_env)}")
    results = {name: [] for name in names}
    totals = {name: [] for name in names}
    pages = []
    for round_number in range(1, args.rounds + 1):
        turn = (round_number - 1) % len(kinds)
        for name, program, extra in kinds[turn:] + kinds[:turn]:
            launched, lines = run_once(program, args.trace, dict(environment, **extra),
                                       keep / f"{name.replace(' ', '_')}-{round_number}.log")
            at, request_totals, page = milestones(launched, lines)
            results[name].append(at)
            totals[name].append(request_totals)
            if name == "tarnwick" and page:
                pages.append(page)
        painted = ", ".join(f"{name} {show(results[name][-1].get('first painted frame'), 0)} ms" for name in names)
        print(f"round {round_number}: first painted frame {painted}; load {os.getloadavg()[0]:.2f}")
    print(f"load average after: {' '.join(f'{v:.2f}' for v in os.getloadavg())}\n")

    heading = "".join(f"{name[:9]:>10}" for name in names)
    print(f"median ms after the launch{'':33}{heading}")
    for key in ORDER:
        print(f"  {key:<58}" + "".join(f" {show(median_of(results[name], key))}" for name in names))
    print(f"\nphases, median of the per-run durations, ms{'':16}{heading}")
    for label, start, end in PHASES:
        row = []
        for name in names:
            spans = [run[end] - run[start] for run in results[name] if start in run and end in run]
            row.append(statistics.median(spans) if spans else None)
        print(f"  {label[:58]:<58}" + "".join(f" {show(value)}" for value in row))
    print(f"\nCPU time spent by the first painted frame, median ms{'':7}{heading}")
    for kind, label in (("ui", "the program's own process"), ("web", "WebKitWebProcess"),
                        ("network", "WebKitNetworkProcess"), ("all", "all of them")):
        row = []
        for name in names:
            spent = [sum(t["cpu"].values()) if kind == "all" else t["cpu"].get(kind, 0) for t in totals[name] if t["cpu"]]
            row.append(statistics.median(spent) if spent else None)
        print(f"  {label:<58}" + "".join(f" {show(value)}" for value in row))
    print()
    for name in names:
        t = totals[name]
        print(f"assets served to {name} (median per run): {statistics.median(x['requests'] for x in t):.0f} requests, "
              f"{statistics.median(x['bytes'] for x in t) / 1024:.0f} KiB, serving {statistics.median(x['serve_ms'] for x in t):.1f} ms "
              f"on the UI thread, of which Brotli {statistics.median(x['brotli_ms'] for x in t):.1f} ms")
    if pages:
        for sheet in pages[-1].get("sheets", []):
            if sheet["href"] != "inline":
                print(f"style sheet {sheet['href'].rsplit('/', 1)[-1]}: {sheet['used']} of {sheet['rules']} rules "
                      f"({sheet['usedBytes'] / 1024:.0f} of {sheet['bytes'] / 1024:.0f} KiB of rule text) match an element "
                      "of the first page")
        storage = [page["storage"] for page in pages]
        print(f"tarnwick's page: {statistics.median(s['calls'] for s in storage):.0f} local storage calls taking "
              f"{statistics.median(s['ms'] for s in storage):.0f} ms in all; {pages[-1]['elements']} elements in #root; "
              f"font faces loaded: {sum(1 for page in pages for m in page['marks'] if m[1] == 'fonts ready' and not m[2].startswith('0 '))}"
              " runs with any")


if __name__ == "__main__":
    main()
