#!/usr/bin/env python3
"""Runs `wheelsearch anneal` over the covering tables (中q保q) of a folder:
each table is annealed from its own rows at about 97% of its size, again
from each success, until a size is not reached within the budget. A table is
replaced only by a smaller one that passes the exhaustive check (the anneal
command's own rule). It runs by hand, offline, like the other searches.

usage: anneal_sweep.py WHEELSEARCH DIR STAGE [THREADS] [SECONDS] [MIN_ROWS] [MAX_ROWS]
"""
import concurrent.futures
import os
import re
import subprocess
import sys


def tables(folder, least, most):
    found = []
    for section in sorted(os.listdir(folder)):
        m = re.fullmatch(r'S(\d+)', section)
        if not m:
            continue
        for name in sorted(os.listdir(os.path.join(folder, section))):
            t = re.fullmatch(r'C(\d+)S(\d+)E(\d+)\.txt', name)
            if not t:
                continue
            n, p, q = map(int, t.groups())
            path = os.path.join(folder, section, name)
            rows = sum(1 for line in open(path) if line.strip())
            # With q = k every q-set must be a row of its own: nothing to gain.
            if p == q and q < int(m.group(1)) and least <= rows <= most:
                found.append((int(m.group(1)), n, p, q, rows, path))
    return found


def sweep(tool, folder, stage, seconds, table):
    k, n, p, q, rows, path = table
    start = rows
    seed = 1
    while True:
        target = max(1, min(rows - 1, rows * 97 // 100))
        done = subprocess.run(
            [tool, 'anneal', '--dir', folder, '--stage', stage, '--k', str(k), '--n', str(n), '--p', str(p),
             '--q', str(q), '--rows', str(target), '--start', path, '--t0', '0.3', '--t1', '0.1',
             # Enough moves for the temperature to fall through its range
             # within the time allowed (a few million moves a second).
             '--moves', str(int(float(seconds) * 2500000)), '--seconds', str(seconds), '--seed', str(seed)],
            capture_output=True, text=True)
        seed += 1
        if done.returncode != 0:
            return f'S{k}/C{n}S{p}E{q}: {start} -> {rows}'
        rows = target


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    tool, folder, stage = sys.argv[1:4]
    threads = int(sys.argv[4]) if len(sys.argv) > 4 else 6
    seconds = sys.argv[5] if len(sys.argv) > 5 else '60'
    least = int(sys.argv[6]) if len(sys.argv) > 6 else 20
    most = int(sys.argv[7]) if len(sys.argv) > 7 else 5000
    todo = tables(folder, least, most)
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        for line in pool.map(lambda t: sweep(tool, folder, stage, seconds, t), todo):
            print(line, flush=True)


if __name__ == '__main__':
    main()
