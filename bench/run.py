#!/usr/bin/env python3
"""Whole-process benchmark of vizsga against the floor of its design.

Builds the release program, the generator and the baseline (preset "bench"),
generates seeded exam files, and runs vizsga and the baseline on each file,
with standard output to /dev/null. For every file it prints, as medians of
several runs, MB/s, records/s and peak resident memory, and the time ratio
vizsga/baseline. Where valgrind is installed it also counts both programs'
instructions with callgrind on 50,000-record files, which gives a ratio that
does not depend on how busy the machine is.

    bench/run.py              the full benchmark (10^4 to 10^7 records)
    bench/run.py --quick      a smoke run on tiny files
    bench/run.py --web        the page in headless Chromium against the
                              baseline built with emscripten, under node
                              (needs emscripten, chromium and npm ci in
                              tests/browser)
    bench/run.py --sheets     the page on the same exam as input.txt, .xlsx,
                              .ods and .csv, at 20,000 and 500,000 rows, in
                              Chromium and Firefox, in rounds of one fresh
                              browser for each: each median time, the median
                              of its ratios to the same round's text, and
                              the tab's peak memory
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build" / "bench"
DATA = BUILD / "data"
KINDS = ("mixed", "allpass")
SEED = 1
# Instruction ratio targets vizsga/baseline on 50,000 records, per kind of input.
TARGETS = {"mixed": 1.10, "allpass": 1.25}
RSS_SLACK_KIB = 1024
GNU_TIME = "/usr/bin/time"


def build():
    for step in (["cmake", "--preset", "bench"], ["cmake", "--build", "--preset", "bench"]):
        subprocess.run(step, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)


def exam_file(kind, records):
    """The seeded exam file of this kind and size, generated once."""
    path = DATA / f"{kind}-{records}.txt"
    if not path.exists():
        DATA.mkdir(parents=True, exist_ok=True)
        partial = path.with_suffix(".part")
        with open(partial, "wb") as out:
            subprocess.run([str(BUILD / "vizsga_gen"), kind, str(records), str(SEED)],
                           stdout=out, check=True)
        partial.rename(path)
    return path


def run_once(command, workdir):
    """Wall time in seconds and peak resident memory in KiB of one run.

    The peak comes from GNU time, which starts the program from its own small
    process: a child forked from this script would carry the script's memory
    into its peak."""
    peak_file = workdir / "peak"
    start = time.perf_counter()
    subprocess.run([GNU_TIME, "-f", "%M", "-o", str(peak_file), *command], cwd=workdir,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    elapsed = time.perf_counter() - start
    return elapsed, int(peak_file.read_text().split()[-1])


def instructions(command, workdir):
    """User-space instructions of one run, counted by callgrind."""
    out = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                          *command], cwd=workdir, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
    found = re.search(r"Collected\s*:\s*(\d+)", out.stderr)
    if not found:
        sys.exit("callgrind printed no instruction count")
    return int(found.group(1))


class Workdir:
    """A scratch directory whose input.txt is a link to the file in hand."""

    def __init__(self):
        self.path = Path(tempfile.mkdtemp(prefix="vizsga_bench_"))

    def use(self, exam):
        link = self.path / "input.txt"
        link.unlink(missing_ok=True)
        link.symlink_to(exam)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


WEB_BUILD = ROOT / "build" / "web-bench"
WEB_RECORDS = 2_000_000


def web(runs):
    """The page's whole run against the floor of its design in WebAssembly."""
    subprocess.run(["cmake", "--preset", "web"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "web"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "-S", ".", "-B", str(WEB_BUILD), "--toolchain",
                    "cmake/emscripten.cmake", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVIZSGA_BUILD_BENCH=ON"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(WEB_BUILD), "--target", "vizsga_baseline"],
                   cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    exam = exam_file("mixed", WEB_RECORDS)
    work = Workdir()
    try:
        work.use(exam)
        floor = statistics.median(
            run_once(["node", "--no-experimental-fetch", str(WEB_BUILD / "vizsga_baseline.js")],
                     work.path)[0] for _ in range(runs))
    finally:
        work.remove()
    # page.mjs prints the seconds, then the tab's memory where it is known.
    page = float(subprocess.run(["node", str(ROOT / "bench" / "page.mjs"),
                                 str(ROOT / "build" / "web" / "vizsga.html"), str(exam), str(runs)],
                                check=True, capture_output=True, text=True).stdout.split()[0])
    megabytes = exam.stat().st_size / 1e6
    print(f"{exam.name} ({megabytes:.0f} MB): baseline under node {floor:.2f} s, "
          f"page in Chromium {page:.2f} s, ratio {page / floor:.2f} (target 1.50)")


SHEET_ROWS = (20_000, 500_000)


def sheets(runs):
    """The page on the same exam as text and as each kind of table, in rounds:
    each round opens every kind once, in a fresh browser, so that a ratio
    compares times taken side by side while the machine's speed drifts."""
    subprocess.run(["cmake", "--preset", "web"], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", "web"], cwd=ROOT, check=True,
                   stdout=subprocess.DEVNULL)
    DATA.mkdir(parents=True, exist_ok=True)
    page = str(ROOT / "build" / "web" / "vizsga.html")
    kinds = ("txt", "xlsx", "ods", "csv")
    for rows in SHEET_ROWS:
        if not (DATA / f"large-{rows}.ods").exists():
            subprocess.run([sys.executable, str(ROOT / "tests" / "browser" / "fixtures" / "large.py"),
                            str(DATA), str(rows)], check=True)
        for engine in ("chrome", "firefox"):
            times = {kind: [] for kind in kinds}
            peaks = {kind: [] for kind in kinds}
            for _ in range(runs):
                for kind in kinds:
                    out = subprocess.run(["node", str(ROOT / "bench" / "page.mjs"), page,
                                          str(DATA / f"large-{rows}.{kind}"), "1", engine],
                                         check=True, capture_output=True, text=True).stdout.split()
                    times[kind].append(float(out[0]))
                    if len(out) > 1:
                        peaks[kind].append(int(out[1]))
            for kind in kinds:
                # The ratio of each round's time to the same round's text.
                ratio = statistics.median(t / text for t, text in zip(times[kind], times["txt"]))
                memory = f", tab {max(peaks[kind])} MB" if peaks[kind] else ""
                print(f"{rows} rows, {engine}, .{kind}: {statistics.median(times[kind]):.2f} s, "
                      f"{ratio:.2f} x the text (target 3){memory}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="smoke run on tiny files")
    parser.add_argument("--runs", type=int, help="runs per program and file (median taken)")
    parser.add_argument("--web", action="store_true",
                        help="the page in Chromium against the WebAssembly baseline")
    parser.add_argument("--sheets", action="store_true",
                        help="the page on tables against the same exam as text")
    args = parser.parse_args()
    if args.sheets:
        sheets(args.runs or 1)
        return
    if args.web:
        if not os.access(GNU_TIME, os.X_OK):
            sys.exit(f"{GNU_TIME} (GNU time, Debian package time) is needed")
        build()
        web(args.runs or 3)
        return

    sizes = [1000] if args.quick else [10**4, 10**5, 10**6, 10**7]
    runs = args.runs or (1 if args.quick else 5)
    counted = 1000 if args.quick else 50_000

    if not os.access(GNU_TIME, os.X_OK):
        sys.exit(f"{GNU_TIME} (GNU time, Debian package time) is needed for the peak memory")
    build()
    programs = {"vizsga": [str(BUILD / "vizsga")], "baseline": [str(BUILD / "vizsga_baseline")]}
    work = Workdir()
    try:
        print(f"{'file':<22}{'program':<10}{'MB/s':>9}{'records/s':>13}{'peak RSS KiB':>14}"
              f"{'time ratio':>12}")
        rss = {}
        for kind in KINDS:
            for records in sizes:
                exam = exam_file(kind, records)
                work.use(exam)
                megabytes = exam.stat().st_size / 1e6
                medians = {}
                for name, command in programs.items():
                    times, peaks = zip(*(run_once(command, work.path) for _ in range(runs)))
                    medians[name] = statistics.median(times)
                    peak = int(statistics.median(peaks))
                    rss[(name, kind, records)] = peak
                    ratio = (f"{medians['vizsga'] / medians['baseline']:.3f}"
                             if name == "baseline" else "")
                    print(f"{exam.name:<22}{name:<10}{megabytes / medians[name]:>9.1f}"
                          f"{records / medians[name]:>13.0f}{peak:>14}{ratio:>12}")

        if len(sizes) > 1:
            print()
            small, large = sizes[0], sizes[-1]
            for kind in KINDS:
                growth = rss[("vizsga", kind, large)] - rss[("vizsga", kind, small)]
                verdict = "met" if abs(growth) <= RSS_SLACK_KIB else "MISSED"
                print(f"peak RSS of vizsga, {kind}, {large} vs {small} records: "
                      f"{growth:+d} KiB (target within {RSS_SLACK_KIB} KiB: {verdict})")

        if shutil.which("valgrind"):
            print()
            for kind in KINDS:
                work.use(exam_file(kind, counted))
                counts = {name: instructions(command, work.path)
                          for name, command in programs.items()}
                ratio = counts["vizsga"] / counts["baseline"]
                verdict = "met" if ratio <= TARGETS[kind] else "MISSED"
                target = ("" if args.quick else
                          f" (target {TARGETS[kind]:.2f}: {verdict})")
                print(f"instructions, {kind}-{counted}: vizsga {counts['vizsga']:,}, "
                      f"baseline {counts['baseline']:,}, ratio {ratio:.3f}{target}")
        else:
            print("\nvalgrind not found: no instruction counts")
    finally:
        work.remove()


if __name__ == "__main__":
    main()
