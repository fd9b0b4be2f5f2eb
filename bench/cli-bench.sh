#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# morvil-cli on 65535-record inputs beside its yardsticks, with the ratios:
# - on a RAM disk, where the disk does not count: the user+system CPU time of
#   each whole transfer against cp of its input (aim: 25 ms, that is three
#   million records a second in the record loops);
# - on the work directory's disk: the elapsed time of each transfer against
#   dd conv=fsync writing an output of the same size, the durable copy that
#   is the floor of a transfer that flushes before its rename (aim: 1.3x);
# - the peak memory for 1000 and for 65535 records (aim: flat, under 5 MB).
# Usage: bench/cli-bench.sh BUILD_DIR [WORK_DIR]
# BUILD_DIR holds cli/morvil-cli (a Release build: `make bench` makes one).
# WORK_DIR (default: a fresh directory under $TMPDIR or /tmp) receives the
# disk's inputs and outputs, about 250 MB; put it on the disk you want to
# measure. The RAM disk is $RAM_DIR, else /dev/shm; without one that part is
# left out.
set -eu
build=${1:?usage: bench/cli-bench.sh BUILD_DIR [WORK_DIR]}
cli=$(cd "$build" && pwd)/cli/morvil-cli
[ -x "$cli" ] || { echo "no $cli: build morvil-cli first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvil-cli-bench.XXXXXX")}
runs=${RUNS:-7}
ram=
ram_base=${RAM_DIR:-/dev/shm}
if [ -d "$ram_base" ] && [ -w "$ram_base" ]; then ram=$(mktemp -d "$ram_base/morvil-cli-bench.XXXXXX"); fi
timed="python3 $here/run-timed.py $runs"
commands="dbf2dan dan2dbf dan2pkg"
# dbf2dan again from dBase text in UTF-8 and in Windows-1252, which goes
# through the page decoder rather than the OEM table.
ram_commands="$commands dbf2dan-utf8 dbf2dan-1252"

# Peak resident memory (kB) of one run.
peak_kb() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1
  cat "$work/peak"
}

# DIR N: the inputs of every command for N records, each in DIR/N/COMMAND.
prepare() {
  dir=$1/$2
  rm -rf "$dir"
  python3 "$here/make-cli-inputs.py" "$dir/all" "$2"
  mkdir -p "$dir/dbf2dan" "$dir/dan2dbf" "$dir/dan2pkg"
  mv "$dir/all/source.DBF" "$dir/all/morvil.ini" "$dir/dbf2dan/"
  cp "$dir/all/source.DAN" "$dir/dan2pkg/"
  mv "$dir/all/source.DAN" "$dir/dan2dbf/"
  rmdir "$dir/all"
}

# DIR N PAGE NAME: a dBase input in PAGE, in DIR/N/NAME.
prepare_page() {
  python3 "$here/make-cli-inputs.py" "$1/$2/all-$4" "$2" "$3"
  mkdir -p "$1/$2/$4"
  mv "$1/$2/all-$4/source.DBF" "$1/$2/all-$4/source.cpg" "$1/$2/all-$4/morvil.ini" "$1/$2/$4/"
  rm -rf "$1/$2/all-$4"
}

input_of() {
  case $1 in
    dbf2dan*) echo source.DBF ;;
    *) echo source.DAN ;;
  esac
}

output_of() {
  case $1 in
    dbf2dan*) echo source.DAN ;;
    *) echo source.DBF ;;
  esac
}

prepare "$work" 1000
prepare "$work" 65535

if [ -n "$ram" ]; then
  prepare "$ram" 65535
  prepare_page "$ram" 65535 utf-8 dbf2dan-utf8
  prepare_page "$ram" 65535 cp1252 dbf2dan-1252
  echo "RAM disk ($ram_base), 65535 records: user+system CPU, best of $runs runs"
  echo "(user and sys: the parts of the best run; cp's own sys is the kernel's share of moving the bytes)"
  printf '%-12s %10s %8s %8s %10s %8s %8s %10s %12s\n' \
    command cli_ms user sys cp_ms cp_sys cli/cp aim_ms records/s
  for command in $ram_commands; do
    dir=$ram/65535/$command
    input=$(input_of "$command")
    output=$(output_of "$command")
    set -- $($timed "$dir" "$output" -- "$cli" "${command%%-*}" "$input" --yes)
    cli_ms=$1 cli_user=$3 cli_sys=$4
    set -- $($timed "$dir" copy -- cp "$input" copy)
    cp_ms=$1 cp_sys=$4
    rm -f "$dir/copy"
    awk -v c="$command" -v m="$cli_ms" -v u="$cli_user" -v s="$cli_sys" -v cp="$cp_ms" \
      -v cs="$cp_sys" 'BEGIN {
      printf "%-12s %10.1f %8.1f %8.1f %10.1f %8.1f %8.2f %10d %12.0f\n",
        c, m, u, s, cp, cs, m / cp, 25, 65535 / (m / 1000) }'
  done
  rm -rf "$ram"
  echo
fi

echo "disk ($work), 65535 records: elapsed time, best of $runs runs (dd: dd bs=1M conv=fsync of a file of the output's size)"
printf '%-8s %12s %10s %10s %8s %6s\n' command output_bytes cli_ms dd_ms cli/dd aim
for command in $commands; do
  dir=$work/65535/$command
  input=$(input_of "$command")
  output=$(output_of "$command")
  set -- $($timed "$dir" "$output" -- "$cli" "$command" "$input" --yes)
  cli_ms=$2
  bytes=$(wc -c <"$dir/$output")
  # dd's input is as long as the output: the source alone is shorter than
  # what dbf2dan and dan2pkg write, and dd would copy less than they do.
  : >"$dir/yardstick"
  while [ "$(wc -c <"$dir/yardstick")" -lt "$bytes" ]; do
    cat "$dir/$input" >>"$dir/yardstick"
  done
  truncate -s "$bytes" "$dir/yardstick"
  set -- $($timed "$dir" copy -- dd if=yardstick of=copy bs=1M conv=fsync)
  dd_ms=$2
  rm -f "$dir/copy" "$dir/yardstick"
  awk -v c="$command" -v b="$bytes" -v m="$cli_ms" -v d="$dd_ms" 'BEGIN {
    printf "%-8s %12d %10.1f %10.1f %8.2f %6.1f\n", c, b, m, d, m / d, 1.3 }'
done

echo
echo "peak memory (kB, /usr/bin/time %M; aim: flat, under 5120)"
printf '%-8s %12s %12s\n' command 1000_records 65535_records
for command in $commands; do
  input=$(input_of "$command")
  small=$(cd "$work/1000/$command" && peak_kb "$cli" "$command" "$input" --yes)
  large=$(cd "$work/65535/$command" && peak_kb "$cli" "$command" "$input" --yes)
  printf '%-8s %12s %12s\n' "$command" "$small" "$large"
done

if [ -z "${2:-}" ]; then rm -rf "$work"; fi
