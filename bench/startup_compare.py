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
load average during the row. --other BUILD times that build's program in the
same turns (the build before a change). --callgrind runs each once under
valgrind and prints the instructions of the whole run (repeatable on a busy
machine; valgrind has no SHA instructions, so the stores' key derivation
counts several times what it costs on the processor).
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


def row(name, programs, runs, platform, fresh, timeout):
    """programs: [(label, exe)], the first the program, the second the bare
    window; each start of a round in turns, the order turned every round."""
    work = tempfile.mkdtemp(prefix="vek-start-")
    times = {label: [] for label, _ in programs}
    loads = []
    try:
        homes = {}
        for label, exe in programs:
            homes[label] = os.path.join(work, label)
            os.makedirs(homes[label])
            # One start unmeasured: the files in the page cache and, for the
            # seeded row, the program folder made.
            start_once(exe, environment(platform, homes[label]), timeout)
        for i in range(runs):
            loads.append(load())
            order = programs if i % 2 == 0 else list(reversed(programs))
            for label, exe in order:
                home = homes[label]
                if fresh:
                    home = os.path.join(work, f"{label}-fresh{i}")
                    os.makedirs(home)
                times[label].append(start_once(exe, environment(platform, home), timeout))
            loads.append(load())
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def med(label, k):
        return statistics.median(x[k] for x in times[label])

    def cell(label):
        return f"{med(label, 0):.0f} ms (best {min(w for w, _ in times[label]):.0f}) | {med(label, 1):.0f} ms"

    prog, bare = programs[0][0], programs[1][0]
    under = sum(1 for w, _ in times[prog] if w <= 500)
    line = f"| {name} | {cell(prog)} | {cell(bare)} | {med(prog, 0) / med(bare, 0):.2f} | {under} of {runs} |"
    for label, _ in programs[2:]:
        line += f" {cell(label)} | {med(label, 0) / med(bare, 0):.2f} |"
    print(line + f" {min(loads):.1f}-{max(loads):.1f} |", flush=True)


def callgrind(exe, build, platform, timeout):
    """Instructions of one whole start (seeded folder) under callgrind. The
    build's own libraries are used without their split debug information,
    which this valgrind cannot read: stripped copies, found first through
    LD_LIBRARY_PATH."""
    work = tempfile.mkdtemp(prefix="vek-start-cg-")
    try:
        env = environment(platform, work)
        start_once(exe, env, timeout)  # seeds the folder
        libs = os.path.join(work, "libs")
        os.makedirs(libs)
        ldd = subprocess.run(["ldd", exe], capture_output=True, text=True).stdout
        build_abs = os.path.abspath(build)
        for m in re.finditer(r"=> (\S+)", ldd):
            if os.path.abspath(m.group(1)).startswith(build_abs):
                subprocess.run(["objcopy", "--strip-debug", m.group(1),
                                os.path.join(libs, os.path.basename(m.group(1)))], check=True)
        stripped = os.path.join(work, os.path.basename(exe))
        subprocess.run(["objcopy", "--strip-debug", exe, stripped], check=True)
        env["LD_LIBRARY_PATH"] = libs
        env["VEK_RESOURCE_DIR"] = os.path.join(build_abs, "share", "quorva-lotto")
        out = os.path.join(work, "callgrind.out")
        p = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", stripped],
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
    ap.add_argument("--other", help="another build folder whose program is timed in the same turns "
                    "(the build before a change)")
    ap.add_argument("--callgrind", action="store_true", help="also count instructions under valgrind")
    ap.add_argument("--timeout", type=float, default=30, help="seconds one start may take")
    args = ap.parse_args()

    def exes(build):
        return (os.path.join(build, "bench", "startup_probe"), os.path.join(build, "bench", "startup_bare"))

    prog, bare = exes(args.build)
    programs = [("program", prog), ("bare", bare)]
    if args.other:
        programs.append(("other", exes(args.other)[0]))
    for _, exe in programs:
        if not os.access(exe, os.X_OK):
            sys.exit(f"{exe} is missing: cmake --build <build> --target startup_probe startup_bare")

    print(f"{os.cpu_count()} cores, platform {args.platform}, {args.runs} starts of each per row")
    head = "| folder | program shown | program CPU | bare Qt shown | bare Qt CPU | ratio | ≤ 500 ms |"
    if args.other:
        head += " other build shown | other CPU | other ratio |"
    print(head + " load |")
    print("|---" * head.count("|") + "|")
    for name in args.rows.split(","):
        row(name, programs, args.runs, args.platform, name == "fresh", args.timeout)
    if args.callgrind:
        builds = {"program": args.build, "bare": args.build, "other": args.other}
        for label, exe in programs:
            ir = callgrind(exe, builds[label], args.platform, args.timeout)
            if ir:
                print(f"instructions of a whole run (seeded folder), {label}: {ir / 1e6:.0f} M")


if __name__ == "__main__":
    main()
