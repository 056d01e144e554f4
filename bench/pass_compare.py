#!/usr/bin/env python3
"""The filter pass beside independent programs, in one run.

    bench/pass_compare.py [--build build] [--runs 5] [--python] [--big] [--sync-cost] [--only-batch]
                          [--before OTHER/vek-bench]

For every row it prints our figure (`vek-bench filter`: its own time of the
pass, and the whole process as seen from outside), the figure of the
straightforward C++ program bench/reference/pass_ref.cpp in the same run
(all threads, all threads with its outputs synced to the disk as ours are,
and one thread), the batch run of ten plans beside the same
program's batch form (on all threads and on one, both with --before beside
another build's), with --python the plain Python script
bench/reference/pass_ref.py, and the load average when the row was taken.
Each figure is the best of --runs runs, ours and the reference's taken in
turns; on a shared machine compare the ratios, not the seconds. Every run's
kept and removed records are compared with the C++ program's, byte for
byte (the headers differ only in the pass stamp ours carries).
"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

ROWS = {
    "5 rows incl. AC值": "奇号个数:2-5;号码和值:60-180;AC值:6-16;连号个数:0-3;质号个数:2-4;",
    "7 rows (AC值, 质号个数, 连号个数 …)":
        "AC值:6-16;质号个数:2-4;连号个数:0-3;奇号个数:2-5;号码和值:60-180;最大号码:28-36;最小号码:1-8;",
}


ALL_ROWS = ("奇号个数:2-5;大号个数:2-5;号码和值:60-180;最大号码:28-36;最小号码:1-8;最大奇号连续:0-3;"
            "最大偶号连续:0-3;尾数和值:18-48;极号间距:22-36;最大邻号间距:8-18;AC值:6-16;连号个数:0-3;"
            "质号个数:2-4;尾数组数:3-6;连号组数:0-2;最大升序连号:0-3;")

# The batch row: ten plans of one common-filter row each, every plan counting
# towards the batch tolerance 0-2.
PLANS = ["奇号个数:2-5;", "号码和值:60-180;", "AC值:6-16;", "连号个数:0-3;", "质号个数:2-4;", "最大号码:28-36;",
         "最小号码:1-8;", "号码和值:70-170;", "AC值:7-15;", "奇号个数:1-4;"]
TOLERANCE = "0-2"


def run(cmd):
    """Wall seconds, CPU seconds of the child, and its output."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, out


def figure(out, key="seconds"):
    for word in out.split():
        if word.startswith(key + "="):
            return float(word.split("=", 1)[1])
    raise SystemExit("no %s= in %r" % (key, out))


def body(path):
    with open(path, "rb") as f:
        return f.read()[32:]


def load():
    return "%.1f/%.1f/%.1f" % os.getloadavg()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--python", action="store_true", help="also the plain Python script (minutes)")
    ap.add_argument("--big", action="store_true", help="also 17,721,088 bets (390 MB, twice on disk)")
    ap.add_argument("--only-batch", action="store_true", help="the batch row alone")
    ap.add_argument("--before", help="the vek-bench of another build, whose batch run is timed in turns with ours")
    ap.add_argument("--sync-cost", action="store_true",
                    help="also what syncing the outputs costs: ours and the C++ program, synced and not")
    a = ap.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    bench = os.path.join(a.build, "bench", "vek_bench", "vek-bench")
    ref = os.path.join(a.build, "bench", "pass_ref")
    for exe in (bench, ref):
        if not os.access(exe, os.X_OK):
            raise SystemExit("build %s first (cmake --build %s --target vek-bench pass_ref)" % (exe, a.build))
    work = tempfile.mkdtemp(prefix="pass_compare_")
    try:
        db = os.path.join(work, "folder")
        inputs = {"1,107,568 bets": os.path.join(work, "all33.vek")}
        subprocess.run([ref, "--make-all", "33", "--in", inputs["1,107,568 bets"]], check=True, capture_output=True)
        if a.big:
            inputs["17,721,088 bets"] = os.path.join(work, "ssq.vek")
            subprocess.run([ref, "--make-all", "33", "--blue", "16", "--in", inputs["17,721,088 bets"]], check=True,
                           capture_output=True)
        print("cores=%d runs=%d (best of each)" % (os.cpu_count(), a.runs))
        print("%-40s %-16s %9s %9s %9s %9s %9s %9s %9s %6s %s" % (
            "row", "input", "ours-int", "ours", "c++", "c++sync", "c++1t", "ours/c++", "/c++sync", "ok", "load"))
        cases = [] if a.only_batch else [(name, rows, "1,107,568 bets") for name, rows in ROWS.items()]
        if a.big:
            cases.append((list(ROWS)[0], ROWS[list(ROWS)[0]], "17,721,088 bets"))
        for name, rows, which in cases:
            src = inputs[which]
            flt = os.path.join(work, "set.flt")
            with open(flt, "w", encoding="utf-8", newline="") as f:
                f.write("[过滤]\r\n常用过滤=%s\r\n" % rows)
            ours = [os.path.join(work, "kept.vek"), os.path.join(work, "removed.vek")]
            theirs = [os.path.join(work, "ref_kept.vek"), os.path.join(work, "ref_removed.vek")]
            best = {"int": 1e9, "ours": 1e9, "ref": 1e9, "refs": 1e9, "ref1": 1e9}
            same = True
            taken = load()
            for _ in range(a.runs):
                wall, _, out = run([bench, "filter", "--db", db, "--lottery", "1", "--in", src, "--set", flt,
                                    "--kept", ours[0], "--removed", ours[1]])
                best["int"] = min(best["int"], figure(out))
                best["ours"] = min(best["ours"], wall)
                for key, threads in (("ref", []), ("refs", ["--sync", "1"]), ("ref1", ["--threads", "1"])):
                    wall, _, _ = run([ref, "--in", src, "--kept", theirs[0], "--removed", theirs[1], "--rows", rows]
                                     + threads)
                    best[key] = min(best[key], wall)
                same = same and body(ours[0]) == body(theirs[0]) and body(ours[1]) == body(theirs[1])
            print("%-40s %-16s %9.3f %9.3f %9.3f %9.3f %9.3f %9.2f %9.2f %6s %s" % (
                name, which, best["int"], best["ours"], best["ref"], best["refs"], best["ref1"],
                best["ours"] / best["ref"], best["ours"] / best["refs"], "same" if same else "DIFF", taken))
            if a.python and which == "1,107,568 bets":
                py = [os.path.join(work, "py_kept.vek"), os.path.join(work, "py_removed.vek")]
                taken = load()
                wall, cpu, _ = run([sys.executable, os.path.join(here, "reference", "pass_ref.py"), src, py[0], py[1],
                                    rows])
                _, ours_cpu, _ = run([bench, "filter", "--db", db, "--lottery", "1", "--in", src, "--set", flt,
                                      "--kept", ours[0], "--removed", ours[1]])
                ok = body(py[0]) == body(theirs[0]) and body(py[1]) == body(theirs[1])
                print("%-40s python: wall %.2f s, cpu %.2f s; ours internal %.3f s (%.0fx wall), "
                      "ours cpu %.3f s (%.0fx cpu) %s load %s" % (
                          "", wall, cpu, best["int"], wall / best["int"], ours_cpu, cpu / ours_cpu,
                          "same" if ok else "DIFF", taken))
        # What making the outputs durable costs: the same pass with and
        # without the syncs, ours and the C++ program's, taken in turns.
        if a.sync_cost:
            name = list(ROWS)[0]
            rows = ROWS[name]
            flt = os.path.join(work, "set.flt")
            with open(flt, "w", encoding="utf-8", newline="") as f:
                f.write("[过滤]\r\n常用过滤=%s\r\n" % rows)
            for which, src in inputs.items():
                best = {}
                taken = load()
                for _ in range(a.runs):
                    for sync in ("1", "0"):
                        wall, _, out = run([bench, "filter", "--db", db, "--lottery", "1", "--in", src, "--set", flt,
                                            "--kept", os.path.join(work, "kept.vek"), "--removed",
                                            os.path.join(work, "removed.vek"), "--sync", sync])
                        best["int" + sync] = min(best.get("int" + sync, 1e9), figure(out))
                        best["ours" + sync] = min(best.get("ours" + sync, 1e9), wall)
                        wall, _, _ = run([ref, "--in", src, "--kept", os.path.join(work, "ref_kept.vek"), "--removed",
                                          os.path.join(work, "ref_removed.vek"), "--rows", rows, "--sync", sync])
                        best["ref" + sync] = min(best.get("ref" + sync, 1e9), wall)
                print("%-40s %-16s synced / not: ours-int %.3f / %.3f, ours %.3f / %.3f, c++ %.3f / %.3f load %s" % (
                    "sync cost, " + name, which, best["int1"], best["int0"], best["ours1"], best["ours0"], best["ref1"],
                    best["ref0"], taken))

        # All sixteen rows of the common filter at their first ranges: ours
        # alone (the reference programs know only the rows above).
        if not a.only_batch:
            src = inputs["1,107,568 bets"]
            flt = os.path.join(work, "set16.flt")
            with open(flt, "w", encoding="utf-8", newline="") as f:
                f.write("[过滤]\r\n常用过滤=%s\r\n" % ALL_ROWS)
            taken = load()
            best = 1e9
            for _ in range(a.runs):
                _, _, out = run([bench, "filter", "--db", db, "--lottery", "1", "--in", src, "--set", flt, "--kept",
                                 os.path.join(work, "kept.vek"), "--removed", os.path.join(work, "removed.vek")])
                best = min(best, figure(out))
            print("%-40s %-16s %9.3f %9s %9s %9s %9s %9s %9s %6s %s" % (
                "all 16 rows", "1,107,568 bets", best, "-", "-", "-", "-", "-", "-", "-", taken))

        # The batch run, on every thread and on one.
        src = inputs["1,107,568 bets"]
        lst = os.path.join(work, "ten.xwb")
        lines = ["E|" + TOLERANCE]
        for i, rows in enumerate(PLANS):
            plan = os.path.join(work, "plan%d.flt" % i)
            with open(plan, "w", encoding="utf-8", newline="") as f:
                f.write("[过滤]\r\n常用过滤=%s\r\n" % rows)
            lines.append("@1 1 --- --- " + plan)
        with open(lst, "w", encoding="utf-8", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        ours = [os.path.join(work, "bkept.vek"), os.path.join(work, "bremoved.vek")]
        theirs = [os.path.join(work, "ref_bkept.vek"), os.path.join(work, "ref_bremoved.vek")]
        # Ours on every thread and on one, each beside the C++ program on as
        # many threads with its outputs synced as ours are; ours' own figure
        # and the whole process.
        best = {}
        same = True
        taken = load()

        def keep(key, value):
            best[key] = min(best.get(key, 1e9), value)

        others = [("before", a.before)] if a.before else []
        for _ in range(a.runs):
            for key, threads in (("", []), ("1", ["--threads", "1"])):
                for name, exe in others:
                    _, _, out = run([exe, "batch", "--db", db, "--lottery", "1", "--in", src, "--list", lst,
                                     "--kept", ours[0], "--removed", ours[1]] + threads)
                    keep(name + key, figure(out))
                wall, _, out = run([bench, "batch", "--db", db, "--lottery", "1", "--in", src, "--list", lst,
                                    "--kept", ours[0], "--removed", ours[1]] + threads)
                keep("int" + key, figure(out))
                keep("whole" + key, wall)
                for rkey, extra in (("ref", []), ("refs", ["--sync", "1"])):
                    wall, _, _ = run([ref, "--in", src, "--kept", theirs[0], "--removed", theirs[1], "--plans",
                                      "|".join(PLANS), "--tolerance", TOLERANCE] + threads + extra)
                    keep(rkey + key, wall)
                same = same and body(ours[0]) == body(theirs[0]) and body(ours[1]) == body(theirs[1])
        for key, what in (("", "all threads"), ("1", "one thread")):
            print("%-40s %-16s %-11s ours %.3f s (whole process %.3f s), c++ %.3f s (synced %.3f s), "
                  "ours/c++ %.2f, whole/c++ synced %.2f %s load %s" % (
                      "batch run, 10 plans, tolerance " + TOLERANCE, "1,107,568 bets", what, best["int" + key],
                      best["whole" + key], best["ref" + key], best["refs" + key], best["int" + key] / best["ref" + key],
                      best["whole" + key] / best["refs" + key], "same" if same else "DIFF", taken))
            for name, _ in others:
                print("%-40s %-16s %-11s %s: %.3f s (ours/%s %.2f)" % (
                    "", "", what, name, best[name + key], name, best["int" + key] / best[name + key]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
