#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# morvil-cli dbf2dan on 65535-record dBase files in other code pages than the
# OEM one, and with memo fields, each timed against its yardstick: the CP850
# file that declares nothing (aim: within 1.5x), and the same notes in a
# character field (memos: within 2x).
# Usage: bench/page-bench.sh BUILD_DIR [WORK_DIR]
set -eu
build=${1:?usage: bench/page-bench.sh BUILD_DIR [WORK_DIR]}
cli=$(cd "$build" && pwd)/cli/morvil-cli
[ -x "$cli" ] || { echo "no $cli: build morvil-cli first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvil-page-bench.XXXXXX")}
runs=${RUNS:-5}
records=${RECORDS:-65535}

# User+system CPU microseconds and wall microseconds of dbf2dan in DIR: the
# best of $runs runs of each (the output is removed before each run). The
# CPU time comes from wait4, to the microsecond.
best() {
  python3 - "$1" "$cli" "$runs" "$work/stderr" <<'PY'
import os, subprocess, sys, time
directory, cli, runs, stderr = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
cpu = wall = None
for _ in range(runs):
    try:
        os.remove(os.path.join(directory, "source.DAN"))
    except FileNotFoundError:
        pass
    with open(stderr, "wb") as err:
        start = time.perf_counter()
        child = subprocess.Popen([cli, "dbf2dan", "source.DBF", "--yes"], cwd=directory,
                                 stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
    if status != 0:
        sys.stderr.write(open(stderr).read())
        sys.exit(1)
    used = usage.ru_utime + usage.ru_stime
    cpu = used if cpu is None else min(cpu, used)
    wall = elapsed if wall is None else min(wall, elapsed)
print(int(cpu * 1e6), int(wall * 1e6))
PY
}

python3 "$here/make-page-inputs.py" "$work" "$records"

echo "morvil-cli dbf2dan, $records records, best of $runs runs (cpu: user+system; wall: elapsed)"
printf '%-12s %12s %10s %10s %8s %8s  %s\n' source input_bytes cpu_ms wall_ms cpu/ref wall/ref against
status=0
for case in cp850 utf8-cpg utf8-bare cp1252-cpg cp1252-ldid notes-plain notes-memo; do
  case $case in
    notes-plain) ref=notes-plain aim=1 ;;
    notes-memo) ref=notes-plain aim=2 ;;
    *) ref=cp850 aim=1.5 ;;
  esac
  bytes=$(cat "$work/$case"/source.* | wc -c)
  set -- $(best "$work/$case") || exit 1
  eval "cpu_$(echo "$case" | tr - _)=$1 wall_$(echo "$case" | tr - _)=$2"
  eval "ref_cpu=\$cpu_$(echo "$ref" | tr - _) ref_wall=\$wall_$(echo "$ref" | tr - _)"
  warnings=$(grep -c . "$work/stderr" || true)
  awk -v c="$case" -v b="$bytes" -v cpu="$1" -v wall="$2" -v rc="$ref_cpu" -v rw="$ref_wall" \
      -v r="$ref" -v aim="$aim" -v w="$warnings" 'BEGIN {
    printf "%-12s %12d %10.1f %10.1f %8.2f %8.2f  %s (aim %sx)%s\n", c, b, cpu / 1000, wall / 1000,
      cpu / rc, wall / rw, r, aim, w ? sprintf(", %d lines on stderr", w) : "" }'
  over=$(awk -v cpu="$1" -v rc="$ref_cpu" -v aim="$aim" 'BEGIN { print (cpu > rc * aim) ? 1 : 0 }')
  [ "$over" -eq 0 ] || status=1
done

if [ -z "${2:-}" ]; then rm -rf "$work"; fi
exit $status
