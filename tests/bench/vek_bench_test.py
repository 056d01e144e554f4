#!/usr/bin/env python3
"""vek-bench run as a user runs it: a finished run leaves its outputs and
nothing else beside them (no staged copy, no second name of a replaced
output), whether the kept file is the input itself or a file of its own,
run after run.

Usage: vek_bench_test.py PATH/TO/vek-bench (VEK_RESOURCE_DIR set, as CTest does)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BENCH = None


def run(*args):
    r = subprocess.run([BENCH] + list(args), capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise AssertionError("vek-bench %s failed (%d): %s" % (args[0], r.returncode, r.stderr))
    return r.stdout


class HarnessLeavesNothingBehind(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vek_bench_test_")
        self.folder = os.path.join(self.work, "folder")
        self.bets = self.path("bets.vek")
        out = run("generate", "--db", self.folder, "--lottery", "1", "--mode", "全排列",
                  "--numbers", "01 02 03 04 05 06 07 08 09 10", "--out", self.bets)
        self.assertIn("bets=210", out)
        self.set = self.path("set.flt")
        with open(self.set, "w", encoding="utf-8", newline="") as f:
            f.write("[过滤]\r\n常用过滤=号码和值:30-40;\r\n")
        self.list = self.path("list.xwb")
        with open(self.list, "w", encoding="utf-8", newline="") as f:
            f.write("E|0-0\r\n@1 1 --- --- %s\r\n" % self.set)

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def assertOnly(self, *names):
        left = sorted(n for n in os.listdir(self.work) if n != "folder")
        self.assertEqual(left, sorted(["bets.vek", "set.flt", "list.xwb"] + list(names)))

    def test_batch_over_its_own_input(self):
        kept = self.path("kept.vek")
        shutil.copyfile(self.bets, kept)
        before = None
        for _ in range(3):
            out = run("batch", "--db", self.folder, "--lottery", "1", "--in", kept, "--list", self.list,
                      "--kept", kept, "--removed", self.path("removed.vek"))
            self.assertOnly("kept.vek", "removed.vek")
            counts = out.split()[:2]
            if before is None:
                self.assertEqual(counts[0], "before=210")
            before = counts
        # Run over in place: the second run starts from what the first kept.
        self.assertEqual(before[0].split("=")[1], before[1].split("=")[1])

    def test_batch_into_a_kept_file_of_its_own(self):
        for _ in range(3):
            run("batch", "--db", self.folder, "--lottery", "1", "--in", self.bets, "--list", self.list,
                "--kept", self.path("kept.vek"), "--removed", self.path("removed.vek"))
            self.assertOnly("kept.vek", "removed.vek")

    def test_filter_runs_replacing_their_outputs(self):
        for _ in range(5):
            out = run("filter", "--db", self.folder, "--lottery", "1", "--in", self.bets, "--set", self.set,
                      "--kept", self.path("kept.vek"), "--removed", self.path("removed.vek"))
            self.assertIn("before=210", out)
            self.assertOnly("kept.vek", "removed.vek")


def unreadable_rows():
    """The rows of tests/fixtures/filter/unreadable_rows.tsv: (filter,
    condition, the row a refusal names or None when the set loads)."""
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "filter",
                         "unreadable_rows.tsv")
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            name, condition, row = line.split("\t")
            rows.append((name, condition, None if row == "-" else row))
    return rows


class UnreadableRowsAreRefused(unittest.TestCase):
    """A set with a row that cannot be read whole is refused by name, by the
    pass and by the batch run, and nothing is written; a row that merely
    holds no draw runs."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vek_bench_rows_")
        self.folder = os.path.join(self.work, "folder")
        self.bets = os.path.join(self.work, "bets.vek")
        run("generate", "--db", self.folder, "--lottery", "1", "--mode", "全排列",
            "--numbers", "01 02 03 04 05 06 07 08 09 10", "--out", self.bets)
        with open(self.bets, "rb") as f:
            self.bet_bytes = f.read()

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def test_every_row_of_the_table(self):
        kept = os.path.join(self.work, "kept.vek")
        removed = os.path.join(self.work, "removed.vek")
        for i, (name, condition, bad_row) in enumerate(unreadable_rows()):
            with self.subTest(condition=condition):
                set_file = os.path.join(self.work, "set%d.flt" % i)
                with open(set_file, "w", encoding="utf-8", newline="") as f:
                    f.write("[过滤]\r\n%s=%s\r\n" % (name, condition))
                list_file = os.path.join(self.work, "list%d.xwb" % i)
                with open(list_file, "w", encoding="utf-8", newline="") as f:
                    f.write("E|0-0\r\n@1 1 --- --- %s\r\n" % set_file)
                runs = {
                    "filter": ["--set", set_file],
                    "batch": ["--list", list_file],
                }
                for command, source in runs.items():
                    for out in (kept, removed):
                        if os.path.exists(out):
                            os.remove(out)
                    r = subprocess.run([BENCH, command, "--db", self.folder, "--lottery", "1", "--in", self.bets]
                                       + source + ["--kept", kept, "--removed", removed],
                                       capture_output=True, text=True, timeout=120)
                    with open(self.bets, "rb") as f:
                        self.assertEqual(f.read(), self.bet_bytes, command)
                    if bad_row is None:
                        self.assertEqual(r.returncode, 0, "%s: %s" % (command, r.stderr))
                        self.assertIn("before=210", r.stdout)
                        continue
                    self.assertEqual(r.returncode, 1, "%s: %s" % (command, r.stdout))
                    for named in (set_file, "过滤：" + name, "条件：" + bad_row + "\n"):
                        self.assertIn(named, r.stderr, command)
                    self.assertFalse(os.path.exists(kept), command)
                    self.assertFalse(os.path.exists(removed), command)


if __name__ == "__main__":
    BENCH = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
