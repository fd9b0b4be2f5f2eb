#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""Runs a command several times and prints its best figures on one line:

    bench/run-timed.py RUNS DIRECTORY REMOVE -- COMMAND ARGS...

"cpu_ms wall_ms user_ms sys_ms": the least user+system CPU time and the
least elapsed time over RUNS runs, then the user and system parts of the
run with the least CPU time (peak memory is /usr/bin/time's: a forked child's
maximum resident size starts with this interpreter's). The command runs
in DIRECTORY with its output to /dev/null; REMOVE (a file name, or "-") is
deleted before each run, so that every run writes a new output rather than
freeing the last one. The times come from wait4(), in microseconds: /usr/bin/time
rounds them to 10 ms, coarser than the figures measured.
"""

import os
import sys
import time


def main():
    runs, directory, remove = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    command = sys.argv[sys.argv.index("--") + 1:]
    best_cpu = best_wall = float("inf")
    best_split = (0.0, 0.0)
    for _ in range(runs):
        if remove != "-":
            try:
                os.unlink(os.path.join(directory, remove))
            except FileNotFoundError:
                pass
        start = time.perf_counter()
        pid = os.fork()
        if pid == 0:
            os.chdir(directory)
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.dup2(null, 2)
            os.execvp(command[0], command)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            sys.exit("%s failed (status %d)" % (" ".join(command), status))
        if usage.ru_utime + usage.ru_stime < best_cpu:
            best_cpu = usage.ru_utime + usage.ru_stime
            best_split = (usage.ru_utime, usage.ru_stime)
        best_wall = min(best_wall, wall)
    print("%.2f %.2f %.2f %.2f" % (best_cpu * 1000, best_wall * 1000,
                                   best_split[0] * 1000, best_split[1] * 1000))


if __name__ == "__main__":
    main()
