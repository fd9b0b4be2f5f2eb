#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
"""The nine transfers of morvil-cli beside their floor, in one run:

    bench/floor-ratios.py BUILD_DIR [ROUNDS]

BUILD_DIR holds cli/morvil-cli and bench/floor (a Release build with
-DMORVIL_BENCH=ON: `make bench` makes one). On a RAM disk ($RAM_DIR, else
/dev/shm), 65535 records: every round runs each transfer, then the floor of
the same input and output size (bench/floor.cpp), so that the machine's
moods fall on both alike; the table gives the medians of ROUNDS rounds
(default 9) of the elapsed time, their ratio (aim: 2.0) and the transfer's
peak resident memory from one more run under /usr/bin/time (aim: under
5120 kB). Every output is flushed before its rename, by the transfers as by
the floor.

ONLY=dbf2dan,vcf2dan runs those transfers alone. BEFORE=OTHER/morvil-cli
also times that program in every round, for a change measured side by side,
and checks that both write the same bytes.
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RECORDS = 65535
HERE = os.path.dirname(os.path.abspath(__file__))

# name, input file, morvil-cli arguments after the command, output file
TRANSFERS = [
    ("dbf2dan", "source.DBF", [], "source.DAN"),
    ("dan2dbf", "source.DAN", [], "source.DBF"),
    ("dan2pkg", "source.DAN", [], "source.DBF"),
    ("dan2vcf", "source.DAN", [], "source.vcf"),
    ("dan2csv", "source.DAN", [], "source.csv"),
    ("dbf2vcf", "source.DBF", [], "source.vcf"),
    ("dbf2csv", "source.DBF", [], "source.csv"),
    ("vcf2dan", "source.vcf", [], "source.DAN"),
    ("csv2dan", "source.csv", [], "source.DAN"),
]


def run(argv, directory):
    """Elapsed ms of one run, output to /dev/null."""
    null = os.open(os.devnull, os.O_WRONLY)
    here = os.getcwd()
    try:
        os.chdir(directory)  # posix_spawn has no working directory of its own
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ,
                              file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                            (os.POSIX_SPAWN_DUP2, null, 2)])
        _, status = os.waitpid(pid, 0)
        elapsed = (time.perf_counter() - start) * 1000
    finally:
        os.chdir(here)
        os.close(null)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit("%s failed in %s (status %d)" % (" ".join(argv), directory, status))
    return elapsed


def peak_kb(argv, directory):
    """Peak resident kB of one run: /usr/bin/time's, the child of an exec
    that holds nothing of this interpreter."""
    with tempfile.NamedTemporaryFile("r") as figure:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", figure.name] + argv, cwd=directory,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return int(figure.read().split()[-1])


def remove(path):
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass


def prepare(work, cli):
    """One directory per transfer, holding its input (and the assignment)."""
    made = os.path.join(work, "made")
    subprocess.run([sys.executable, os.path.join(HERE, "make-cli-inputs.py"), made,
                    str(RECORDS)], check=True)
    # The address books are what MORVIL writes from the same contacts.
    subprocess.run([cli, "dan2vcf", "source.DAN", "--yes"], cwd=made, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run([cli, "dbf2csv", "source.DBF", "--yes"], cwd=made, check=True,
                   stdout=subprocess.DEVNULL)
    for name, source, _, _ in TRANSFERS:
        directory = os.path.join(work, name)
        os.makedirs(directory)
        shutil.copy(os.path.join(made, source), directory)
        shutil.copy(os.path.join(made, "morvil.ini"), directory)
    shutil.rmtree(made)


def same_bytes(one, other):
    with open(one, "rb") as a, open(other, "rb") as b:
        while True:
            x, y = a.read(1 << 20), b.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) == 3 else 9
    cli = os.path.join(build, "cli", "morvil-cli")
    floor = os.path.join(build, "bench", "floor")
    for program in (cli, floor):
        if not os.access(program, os.X_OK):
            sys.exit("no %s: configure with -DMORVIL_BENCH=ON and build" % program)
    before = os.environ.get("BEFORE")
    if before and not os.access(before, os.X_OK):
        sys.exit("no %s" % before)
    only = os.environ.get("ONLY")
    transfers = [t for t in TRANSFERS if not only or t[0] in only.split(",")]
    if not transfers:
        sys.exit("ONLY names no transfer of: %s" % " ".join(t[0] for t in TRANSFERS))
    base = os.environ.get("RAM_DIR", "/dev/shm")
    work = tempfile.mkdtemp(prefix="morvil-floor.", dir=base)
    try:
        prepare(work, cli)
        sizes = {}
        for name, source, args, output in transfers:
            directory = os.path.join(work, name)
            target = os.path.join(directory, output)
            if before:
                run([before, name, source, "--yes"] + args, directory)
                os.rename(target, target + ".before")
            run([cli, name, source, "--yes"] + args, directory)
            sizes[name] = os.path.getsize(target)
            if before and not same_bytes(target, target + ".before"):
                print("%s: the two programs write different outputs" % name, file=sys.stderr)
        times = {name: ([], [], []) for name, _, _, _ in transfers}
        for _ in range(rounds):
            for name, source, args, output in transfers:
                directory = os.path.join(work, name)
                if before:
                    remove(os.path.join(directory, output))
                    times[name][2].append(run([before, name, source, "--yes"] + args, directory))
                remove(os.path.join(directory, output))
                times[name][0].append(run([cli, name, source, "--yes"] + args, directory))
                remove(os.path.join(directory, "floor.out"))
                times[name][1].append(
                    run([floor, source, "floor.out", str(RECORDS), str(sizes[name])], directory))
        peaks = {}
        for name, source, args, output in transfers:
            peaks[name] = peak_kb([cli, name, source, "--yes"] + args, os.path.join(work, name))
        print("RAM disk (%s), %d records, medians of %d interleaved rounds (elapsed ms), load %s" %
              (base, RECORDS, rounds, " ".join("%.1f" % x for x in os.getloadavg())))
        print("%-8s %12s %10s %10s %8s %10s%s" %
              ("transfer", "output_B", "cli_ms", "floor_ms", "ratio", "peak_kB",
               "  before_ms before_ratio" if before else ""))
        for name, _, _, _ in transfers:
            cli_ms = statistics.median(times[name][0])
            floor_ms = statistics.median(times[name][1])
            extra = ""
            if before:
                before_ms = statistics.median(times[name][2])
                extra = " %10.1f %12.2f" % (before_ms, before_ms / floor_ms)
            print("%-8s %12d %10.1f %10.1f %8.2f %10d%s" %
                  (name, sizes[name], cli_ms, floor_ms, cli_ms / floor_ms, peaks[name], extra))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
