#!/bin/sh
# morvil-cli on 65535-record inputs, timed side by side with cp of the same
# input file, and its peak memory for 1000 and for 65535 records.
# Usage: bench/cli-bench.sh BUILD_DIR [WORK_DIR]
# BUILD_DIR holds cli/morvil-cli (a Release build: `make bench` makes one).
# WORK_DIR (default: a fresh directory under $TMPDIR or /tmp) receives the
# inputs and outputs, about 250 MB; put it on the disk you want to measure.
set -eu
build=${1:?usage: bench/cli-bench.sh BUILD_DIR [WORK_DIR]}
cli=$(cd "$build" && pwd)/cli/morvil-cli
[ -x "$cli" ] || { echo "no $cli: build morvil-cli first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvil-cli-bench.XXXXXX")}
runs=${RUNS:-5}

# Microseconds taken by the command, the best of $runs runs; $before runs
# ahead of each one (to remove the previous output).
best_time() {
  before=$1
  shift
  best=
  i=0
  while [ "$i" -lt "$runs" ]; do
    eval "$before"
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    t=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    i=$((i + 1))
  done
  echo "$best"
}

# Peak resident memory (kB) of one run.
peak_kb() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

prepare() {
  n=$1
  dir=$work/$n
  rm -rf "$dir"
  python3 "$here/make-cli-inputs.py" "$dir/all" "$n"
  mkdir -p "$dir/dbf2dan" "$dir/dan2dbf" "$dir/dan2pkg"
  mv "$dir/all/source.DBF" "$dir/all/morvil.ini" "$dir/dbf2dan/"
  cp "$dir/all/source.DAN" "$dir/dan2pkg/"
  mv "$dir/all/source.DAN" "$dir/dan2dbf/"
  rmdir "$dir/all"
}

input_of() {
  case $1 in
    dbf2dan) echo source.DBF ;;
    *) echo source.DAN ;;
  esac
}

output_of() {
  case $1 in
    dbf2dan) echo source.DAN ;;
    *) echo source.DBF ;;
  esac
}

prepare 1000
prepare 65535

echo "morvil-cli, 65535 records, best of $runs runs (cp: cp of the input file; +sync: cp then sync of the copy, as morvil-cli syncs its output before the rename)"
printf '%-8s %12s %10s %10s %10s %8s %8s\n' command input_bytes cp_ms cp+sync_ms cli_ms cli/cp cli/sync
for command in dbf2dan dan2dbf dan2pkg; do
  dir=$work/65535/$command
  input=$(input_of "$command")
  output=$(output_of "$command")
  bytes=$(wc -c <"$dir/$input")
  cp_us=$(best_time "rm -f '$dir/copy'" cp "$dir/$input" "$dir/copy")
  sync_us=$(best_time "rm -f '$dir/copy'" sh -c "cp '$dir/$input' '$dir/copy' && sync '$dir/copy'")
  cli_us=$(best_time "rm -f '$dir/$output'" sh -c "cd '$dir' && exec '$cli' $command $input --yes")
  rm -f "$dir/copy"
  awk -v c="$command" -v b="$bytes" -v cp="$cp_us" -v s="$sync_us" -v m="$cli_us" 'BEGIN {
    printf "%-8s %12d %10.1f %10.1f %10.1f %8.2f %8.2f\n", c, b, cp / 1000, s / 1000, m / 1000, m / cp, m / s }'
done

echo
echo "peak memory (kB, /usr/bin/time %M)"
printf '%-8s %12s %12s\n' command 1000_records 65535_records
for command in dbf2dan dan2dbf dan2pkg; do
  input=$(input_of "$command")
  small=$(cd "$work/1000/$command" && peak_kb "$cli" "$command" "$input" --yes)
  large=$(cd "$work/65535/$command" && peak_kb "$cli" "$command" "$input" --yes)
  printf '%-8s %12s %12s\n' "$command" "$small" "$large"
done

if [ -z "${2:-}" ]; then rm -rf "$work"; fi
