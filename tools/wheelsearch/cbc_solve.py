"""What lns.py and orbit_ilp.py share: running the CBC solver on a 0/1 model
and writing a table in the format of resources/wheels."""
import os
import re
import subprocess


def solve(model, solution, seconds):
    """Runs CBC on the LP file `model`; returns (indexes of the variables x<i>
    set to 1, the solution's status line), or (None, why) without a solution."""
    if os.path.exists(solution):
        os.remove(solution)
    subprocess.run(['cbc', model, 'sec', str(seconds), 'solve', 'solu', solution],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        text = open(solution).read()
    except FileNotFoundError:
        return None, 'the solver wrote no solution'
    status = text.split('\n')[0].strip()
    if 'nfeasible' in status:
        return None, status
    chosen = {int(m.group(1)) for m in re.finditer(r'^\s*\d+\s+x(\d+)\s+([\d.eE+-]+)', text, re.M)
              if float(m.group(2)) > 0.5}
    return chosen, status


def write_table(path, rows):
    """Rows are tuples of 1-based numbers; written through a temporary file."""
    with open(path + '.part', 'w') as f:
        for row in sorted(tuple(sorted(r)) for r in rows):
            f.write(''.join(f'{x:02d}' for x in row) + '\n')
    os.replace(path + '.part', path)
