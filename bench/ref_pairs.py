#!/usr/bin/env python3
"""The filter pass, the batch run and the win query timed in interleaved pairs with the plain reference programs.

    g++ -O2 -std=c++17 -pthread -o /tmp/ref_pass REF_DIR/ref_pass.cpp
    /tmp/ref_pass --gen 33 6 /tmp/all.vek            # 1,107,568 bets
    /tmp/ref_pass --gen 33 6 16 /tmp/all16.vek       # 17,721,088 bets
    python3 bench/ref_pairs.py --ref /tmp/ref_pass --plans REF_DIR/plans10 --job batch \\
        --input /tmp/all16.vek --threads 1 --pin 2 --runs 7

Each pair runs `vek-bench filter` (the pass, with the five common-filter rows below) or `vek-bench batch`
(a list of every plan in --plans with the tolerance E|0-2), then the reference program on the same input with
REF_SYNC=1 (outputs made durable as ours are) and REF_CHECK=33,16,6 (every record checked as a whole bet first),
so both do the same work. --pin runs both on the given cores (taskset), for a one-thread figure. Every pair's
kept and removed records (the bytes after the 32-byte header) are compared; the script stops at the first
difference.

--job query runs `vek-bench query` (every grade, the issue --issue of the program folder's 双色球 history) and
ref_query (--ref) with REF_CHECK=33,16,6 and --threads threads on the same bet file and the draw --draw; their
counts of single bets, winners and winners per grade must agree in every pair:

    g++ -O2 -std=c++17 -pthread -o /tmp/ref_query REF_DIR/ref_query.cpp
    python3 bench/ref_pairs.py --ref /tmp/ref_query --job query --input comp.vek --issue 2024085 \\
        --draw "01 05 15 21 23 27 + 15" --threads 2 --pin 2,3 --runs 5

--job import runs `vek-bench import` (调出 of a bet text into a new bet file) and ref_import (--ref) on the text
--input; the records of both new files must be the same bytes. With --append LIST every turn also runs
`vek-bench append` (追加 of the same text onto a copy of the bet file LIST, with repeats) and gives its time
against our import's of the same turn, and its records must end with the import's:

    g++ -O2 -std=c++17 -o /tmp/ref_import REF_DIR/ref_import.cpp
    yes "01 02 03 04 05 06 + 07" | head -n 4500000 | sed 's/$/\\r/' > /tmp/rep.txt
    python3 bench/ref_pairs.py --ref /tmp/ref_import --job import --input /tmp/rep.txt --pin 0,1 --runs 5 \\
        [--append LIST.vek]
 It prints each pair and then the median ratio of the whole processes' wall times with its range,
the same for the programs' own figures, and the load average seen. --before OTHER_BUILD times that build's
vek-bench in the same turns (before ours) and gives its ratios too. --rows replaces the pass's rows; --nosync
runs both programs without making their outputs durable (ours with --sync 0, the reference without REF_SYNC);
--syncs runs every program under strace and prints how long its data syncs kept it waiting (the longer of the
two side-by-side fdatasync calls) and its folder sync, in milliseconds (strace slows the runs: their ratios
are not the figures).
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROWS = "奇号个数:2-5;号码和值:60-180;AC值:6-16;连号个数:0-3;质号个数:2-4;"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--before", help="another build folder, timed in the same turns")
    ap.add_argument("--ref", required=True, help="the reference program, built into /tmp")
    ap.add_argument("--plans", help="folder of the batch list's plans (*.flt)")
    ap.add_argument("--job", choices=["pass", "batch", "query", "import"], required=True)
    ap.add_argument("--append", help="import: also time 追加 of the text onto a copy of this bet file")
    ap.add_argument("--issue", help="the query's issue")
    ap.add_argument("--draw", help="the draw of that issue, for the reference")
    ap.add_argument("--input", required=True)
    ap.add_argument("--threads", type=int, default=0, help="0: every core")
    ap.add_argument("--pin", default="", help="cores for taskset, e.g. 2")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--rows", default=ROWS, help="the pass's 常用过滤 rows, name:lo-hi;...")
    ap.add_argument("--nosync", action="store_true", help="neither program makes its outputs durable")
    ap.add_argument("--syncs", action="store_true", help="time each program's syncs under strace")
    a = ap.parse_args()
    bench = os.path.join(a.build, "bench", "vek_bench", "vek-bench")
    work = tempfile.mkdtemp(prefix="ref_pairs_")
    if a.job == "import":
        rules = None
    elif a.job == "query":
        if not a.issue or not a.draw:
            sys.exit("--issue and --draw are needed for the query")
        rules = None
    elif a.job == "batch":
        if not a.plans:
            sys.exit("--plans is needed for the batch run")
        rules = os.path.join(work, "ten.xwb")
        with open(rules, "w", encoding="utf-8") as f:
            f.write("E|0-2\n")
            for name in sorted(os.listdir(a.plans)):
                if name.endswith(".flt"):
                    f.write("@1 1 --- --- %s\n" % os.path.abspath(os.path.join(a.plans, name)))
    else:
        rules = os.path.join(work, "set.flt")
        with open(rules, "w", encoding="utf-8", newline="") as f:
            f.write("[过滤]\r\n常用过滤=%s\r\n" % a.rows)
    out = {k: os.path.join(work, k + ".vek") for k in ("kept", "removed", "ref_kept", "ref_removed", "before")}
    pin = ["taskset", "-c", a.pin] if a.pin else []
    threads = [str(a.threads)] if a.threads else []

    trace = os.path.join(work, "strace.txt")
    syncs = {}

    def sync_waits(who):
        # The two data syncs run side by side: the wait is the longer one.
        data, folder = [], []
        with open(trace) as f:
            for line in f:
                m = re.search(r"<([0-9.]+)>\s*$", line)
                if m and ("fdatasync" in line or "fsync(" in line):
                    (data if "fdatasync" in line else folder).append(1000 * float(m.group(1)))
        syncs.setdefault(who, []).append((max(data, default=0.0), folder[-1] if folder else 0.0))

    def timed(cmd, env=None, who=""):
        strace = ["strace", "-f", "-T", "-e", "trace=fdatasync,fsync", "-o", trace] if a.syncs else []
        t = time.perf_counter()
        p = subprocess.run(pin + strace + cmd, capture_output=True, text=True, env=env)
        t = time.perf_counter() - t
        if p.returncode:
            sys.exit(" ".join(cmd) + "\n" + p.stdout + p.stderr)
        if a.syncs:
            sync_waits(who)
        return t, float(p.stdout.split("seconds=")[1].split()[0]), p.stdout.strip()

    def ours(exe=bench):
        if a.job == "import":
            return timed([exe, "import", "--db", os.path.join(work, "folder"), "--lottery", "1", "--in", a.input,
                          "--out", out["kept"] if exe == bench else out["before"]],
                         who="before" if exe != bench else "ours")
        if a.job == "query":
            return timed([exe, "query", "--db", os.path.join(work, "folder"), "--lottery", "1", "--issue", a.issue,
                          "--in", a.input], who="before" if exe != bench else "ours")
        return timed([exe, "filter" if a.job == "pass" else "batch", "--db", os.path.join(work, "folder"),
                      "--lottery", "1", "--in", a.input, "--list" if a.job == "batch" else "--set", rules,
                      "--kept", out["kept"], "--removed", out["removed"]] +
                     (["--threads"] + threads if threads else []) + (["--sync", "0"] if a.nosync else []),
                     who="before" if exe != bench else "ours")

    def appended():
        return timed([bench, "append", "--db", os.path.join(work, "folder"), "--lottery", "1", "--in", a.input,
                      "--list", a.append, "--out", out["removed"]], who="append")

    def ref():
        env = dict(os.environ, REF_CHECK="33,16,6")
        if a.job == "import":
            return timed([a.ref, a.input, out["ref_kept"]], env, "ref")
        if a.job == "query":
            return timed([a.ref, a.input, a.draw] + threads, env, "ref")
        if not a.nosync:
            env["REF_SYNC"] = "1"
        return timed([a.ref, a.input, rules, out["ref_kept"], out["ref_removed"]] + threads, env, "ref")

    def counts(out):
        return out.split(" seconds=")[0]

    def records(path):
        with open(path, "rb") as f:
            return f.read()[32:]

    def same_records(x, y, tail=False):
        # In pieces, so that the script stays small. With tail, y's records
        # are the end of x's.
        with open(x, "rb") as fx, open(y, "rb") as fy:
            nx, ny = os.fstat(fx.fileno()).st_size - 32, os.fstat(fy.fileno()).st_size - 32
            if nx != ny and not (tail and nx > ny):
                return False
            fx.seek(32 + nx - ny)
            fy.seek(32)
            while True:
                px, py = fx.read(1 << 20), fy.read(1 << 20)
                if px != py:
                    return False
                if not px:
                    return True

    if a.job in ("query", "import"):
        ours()  # the program folder is made and seeded at its first opening
    whole, own, loads, before, appends = [], [], [], [], []
    for _ in range(a.runs):
        loads.append(os.getloadavg()[0])
        if a.job == "import":
            # Each program makes its file anew, as an import into a new name does.
            for k in out:
                if os.path.exists(out[k]):
                    os.remove(out[k])
        b = ours(os.path.join(a.before, "bench", "vek_bench", "vek-bench")) if a.before else None
        o = ours()
        # 追加 right after our import, each after another program's write
        # of the same size, as our import comes after the build before's.
        p = appended() if a.job == "import" and a.append else None
        r = ref()
        if p:
            appends.append((p[0] / o[0], p[1] / o[1]))
            if not same_records(out["removed"], out["kept"], tail=True):
                sys.exit("追加 did not end with the imported records")
            print("append %.3f s (own %.3f)  %.2f of the import (own %.2f)  [%s]" % (p[0], p[1], appends[-1][0],
                                                                                appends[-1][1], p[2]))
        if b:
            before.append(b[0] / r[0])
            print("before %.3f s (own %.3f)  %.2f" % (b[0], b[1], before[-1]))
        if a.job == "query":
            if counts(o[2]) != counts(r[2]) or (b and counts(b[2]) != counts(r[2])):
                sys.exit("the counts differ from the reference's")
        elif a.job == "import":
            if not same_records(out["kept"], out["ref_kept"]) or (b and not same_records(out["before"], out["ref_kept"])):
                sys.exit("the imported records differ from the reference's")
        elif records(out["kept"]) != records(out["ref_kept"]) or records(out["removed"]) != records(out["ref_removed"]):
            sys.exit("kept or removed records differ from the reference's")
        whole.append(o[0] / r[0])
        own.append(o[1] / r[1])
        print("ours %.3f s (own %.3f)  ref %.3f s (own %.3f)  %.2f  [%s | %s]" % (o[0], o[1], r[0], r[1], whole[-1],
                                                                                 o[2], r[2]))
    print("%s %s threads=%s%s runs=%d: whole %.2f (%.2f-%.2f), own %.2f (%.2f-%.2f), %s same, load %.1f-%.1f" % (
        a.job, os.path.basename(a.input), a.threads or "all", " cores=" + a.pin if a.pin else "", a.runs, statistics.median(whole), min(whole),
        max(whole), statistics.median(own), min(own), max(own), "counts" if a.job == "query" else "records",
        min(loads), max(loads)))
    if before:
        print("before: whole %.2f (%.2f-%.2f)" % (statistics.median(before), min(before), max(before)))
    if appends:
        w, m = [x[0] for x in appends], [x[1] for x in appends]
        print("append / import: whole %.2f (%.2f-%.2f), own %.2f (%.2f-%.2f)" % (
            statistics.median(w), min(w), max(w), statistics.median(m), min(m), max(m)))
    for who, waits in syncs.items():
        data = [w[0] for w in waits]
        folder = [w[1] for w in waits]
        print("%s syncs: data %.1f ms (%.1f-%.1f), folder %.1f ms (%.1f-%.1f)" % (
            who, statistics.median(data), min(data), max(data), statistics.median(folder), min(folder), max(folder)))
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
