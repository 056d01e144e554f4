#!/usr/bin/env python3
"""Start-up time of the program beside a bare Qt 6 window, in the same run.

Both are built with the project (targets startup_probe and startup_bare):

    cmake --build build -j 3 --target startup_probe startup_bare
    python3 bench/startup_compare.py --runs 15

startup_probe is the program itself (the same main) with a probe that prints
the moment its main window has handled its first expose, i.e. every widget
is painted and the picture handed to the window system, and then ends the
run normally; startup_bare is a QMainWindow with a caption and a menu bar,
timed by the same probe. The two are started in turns under
QT_QPA_PLATFORM=offscreen (default; --platform xcb needs a display), each
start timed from just before the process is created. Two program folders:
"seeded" is a folder an earlier start has made (the usual start), "fresh" an
empty XDG_DATA_HOME each time (the first start after installation, which
copies the resources into the program folder).

For every row it prints the median and the best wall time to the shown
window, the process's CPU time until then, the ratio of the medians and the
load average during the row. --callgrind runs each once under valgrind and
prints the instructions of the whole run (repeatable on a busy machine).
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


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def start_once(exe, env, timeout):
    t0 = time.monotonic_ns()
    p = subprocess.Popen([exe], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        out, err = p.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        p.kill()
        p.communicate()
        sys.exit(f"{exe}: no window within {timeout} s")
    m = re.search(r"^shown (\d+) (\d+)$", out, re.M)
    if p.returncode != 0 or not m:
        sys.exit(f"{exe}: exit code {p.returncode}, no time reported\n{out}\n{err}")
    return (int(m.group(1)) - t0) / 1e6, int(m.group(2)) / 1e6


def environment(platform, data_home):
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = platform
    env["XDG_DATA_HOME"] = data_home
    env.pop("VEK_RESOURCE_DIR", None)
    return env


def row(name, exe_prog, exe_bare, runs, platform, fresh, timeout):
    work = tempfile.mkdtemp(prefix="vek-start-")
    try:
        seeded = os.path.join(work, "seeded")
        os.makedirs(seeded)
        if not fresh:
            start_once(exe_prog, environment(platform, seeded), timeout)  # makes the folder
        # One start of each unmeasured, so both find the files in the page cache.
        start_once(exe_bare, environment(platform, seeded), timeout)
        prog, bare, loads = [], [], []
        for i in range(runs):
            data_home = seeded
            if fresh:
                data_home = os.path.join(work, f"fresh{i}")
                os.makedirs(data_home)
            loads.append(load())
            order = [("bare", exe_bare), ("prog", exe_prog)]
            if i % 2:
                order.reverse()
            for who, exe in order:
                wall, cpu = start_once(exe, environment(platform, data_home), timeout)
                (prog if who == "prog" else bare).append((wall, cpu))
            loads.append(load())
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def med(xs, k):
        return statistics.median(x[k] for x in xs)

    under = sum(1 for w, _ in prog if w <= 500)
    print(f"| {name} | {med(prog, 0):.0f} ms (best {min(w for w, _ in prog):.0f}) | "
          f"{med(prog, 1):.0f} ms | {med(bare, 0):.0f} ms (best {min(w for w, _ in bare):.0f}) | "
          f"{med(bare, 1):.0f} ms | {med(prog, 0) / med(bare, 0):.2f} | {under} of {runs} | "
          f"{min(loads):.1f}-{max(loads):.1f} |", flush=True)


def callgrind(exe, platform, timeout):
    work = tempfile.mkdtemp(prefix="vek-start-cg-")
    try:
        env = environment(platform, work)
        start_once(exe, env, timeout)  # seeds the folder
        out = os.path.join(work, "callgrind.out")
        p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", exe],
                           env=env, capture_output=True, text=True, timeout=timeout * 40)
        m = re.search(r"Collected : (\d+)", p.stderr)
        return int(m.group(1)) if m else None
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build", help="the build folder (default build)")
    ap.add_argument("--runs", type=int, default=15, help="starts of each program per row (default 15)")
    ap.add_argument("--platform", default="offscreen", help="Qt platform plug-in (default offscreen)")
    ap.add_argument("--rows", default="seeded,fresh", help="seeded, fresh or both (default)")
    ap.add_argument("--callgrind", action="store_true", help="also count instructions under valgrind")
    ap.add_argument("--timeout", type=float, default=30, help="seconds one start may take")
    args = ap.parse_args()

    prog = os.path.join(args.build, "bench", "startup_probe")
    bare = os.path.join(args.build, "bench", "startup_bare")
    for exe in (prog, bare):
        if not os.access(exe, os.X_OK):
            sys.exit(f"{exe} is missing: cmake --build {args.build} --target startup_probe startup_bare")

    print(f"{os.cpu_count()} cores, platform {args.platform}, {args.runs} starts of each per row")
    print("| folder | program shown | program CPU | bare Qt shown | bare Qt CPU | ratio | ≤ 500 ms | load |")
    print("|---|---|---|---|---|---|---|---|")
    for name in args.rows.split(","):
        row(name, prog, bare, args.runs, args.platform, name == "fresh", args.timeout)
    if args.callgrind:
        ir_prog = callgrind(prog, args.platform, args.timeout)
        ir_bare = callgrind(bare, args.platform, args.timeout)
        if ir_prog and ir_bare:
            print(f"instructions, whole run (seeded folder): program {ir_prog / 1e6:.0f} M, "
                  f"bare Qt {ir_bare / 1e6:.0f} M, ratio {ir_prog / ir_bare:.2f}")


if __name__ == "__main__":
    main()
