#!/usr/bin/env python3
"""Shrinks one 中q保q wheel table (a covering: every q-set of the n picked
numbers lies in some row of k numbers) by large-neighbourhood search.

Each step drops a handful of rows (at random, or the rows crowding a few
numbers), and asks an integer-programming solver (CBC: `apt-get install
coinor-cbc`) for the fewest rows that cover again what the dropped rows
covered. A result no larger than what was dropped is kept, so the search walks
plateaus and keeps every smaller table it meets. It runs by hand, offline;
`wheelsearch merge` then takes a smaller table only after checking it.

usage: lns.py N K Q START OUT SECONDS SEED [DROP [SOLVER_SECONDS]]
  START, OUT  tables in the format of resources/wheels (OUT is rewritten,
              through a temporary file, whenever the table gets smaller)
  DROP        most rows dropped per step (default 20)
"""
import itertools
import math
import os
import random
import sys
import tempfile
import time

from cbc_solve import solve, write_table


def read_table(path):
    rows = []
    for line in open(path):
        line = line.strip()
        if line:
            rows.append(tuple(int(line[i:i + 2]) for i in range(0, len(line), 2)))
    return rows


def main():
    n, k, q = map(int, sys.argv[1:4])
    start, out, seconds, seed = sys.argv[4], sys.argv[5], float(sys.argv[6]), int(sys.argv[7])
    most = int(sys.argv[8]) if len(sys.argv) > 8 else 20
    solver_seconds = int(sys.argv[9]) if len(sys.argv) > 9 else 20
    rnd = random.Random(seed)
    rows = read_table(start)
    subsets = {}

    def qsets(row):
        s = subsets.get(row)
        if s is None:
            s = subsets[row] = list(itertools.combinations(row, q))
        return s

    def covered(table):
        seen = set()
        for row in table:
            seen.update(qsets(row))
        return seen

    scratch = tempfile.TemporaryDirectory(prefix='wheel-lns')  # removed when the search ends
    work = scratch.name
    model, solution = os.path.join(work, 'm.lp'), os.path.join(work, 's.txt')
    began, steps = time.time(), 0
    while time.time() - began < seconds:
        steps += 1
        drop = rnd.randint(max(4, most // 2), most)
        if rnd.random() < 0.5:
            gone = set(rnd.sample(range(len(rows)), drop))
        else:
            crowd = set(rnd.sample(range(1, n + 1), rnd.randint(2, 4)))
            order = sorted(range(len(rows)), key=lambda i: (-len(crowd & set(rows[i])), rnd.random()))
            gone = set(order[:drop])
        kept = [r for i, r in enumerate(rows) if i not in gone]
        have = covered(kept)
        open_sets = [t for t in itertools.combinations(range(1, n + 1), q) if t not in have]
        where = {t: i for i, t in enumerate(open_sets)}
        # Every row that covers an open q-set, with the open sets it covers.
        candidates = {}
        for t in open_sets:
            rest = [x for x in range(1, n + 1) if x not in t]
            for extra in itertools.combinations(rest, k - q):
                row = tuple(sorted(t + extra))
                if row not in candidates:
                    candidates[row] = [where[s] for s in qsets(row) if s in where]
        ranked = sorted(candidates.items(), key=lambda kv: -len(kv[1]))
        if len(ranked) > 6000:  # keep the solver's model small: the strongest rows
            floor = len(ranked[6000][1])
            ranked = [kv for kv in ranked if len(kv[1]) > floor] or ranked[:6000]
            reach = {j for _, cover in ranked for j in cover}
            ranked += [kv for kv in candidates.items() if set(kv[1]) - reach]
        rows_of = [[] for _ in open_sets]
        for i, (_, cover) in enumerate(ranked):
            for j in cover:
                rows_of[j].append(i)
        names = [f'x{i}' for i in range(len(ranked))]
        with open(model, 'w') as f:
            f.write('Minimize\n obj: ' + ' + '.join(names) + '\nSubject To\n')
            for j, r in enumerate(rows_of):
                f.write(f' c{j}: ' + ' + '.join(names[i] for i in r) + ' >= 1\n')
            f.write(' most: ' + ' + '.join(names) + f' <= {drop}\n')
            f.write('Binary\n' + '\n'.join(' ' + x for x in names) + '\nEnd\n')
        chosen, _ = solve(model, solution, solver_seconds)
        if not chosen:
            continue
        trial = kept + [ranked[i][0] for i in sorted(chosen)]
        if len(covered(trial)) != math.comb(n, q) or len(trial) > len(rows):
            continue
        smaller = len(trial) < len(rows)
        rows = trial
        if smaller:
            print(f'{time.time() - began:.0f}s step {steps}: {len(rows)} rows', flush=True)
            write_table(out, rows)
    print(f'done: {len(rows)} rows after {steps} steps', flush=True)
    write_table(out, rows)


if __name__ == '__main__':
    main()
