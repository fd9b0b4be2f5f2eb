#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# The desktop program's start-up time and memory: time from start to the main
# window shown, peak memory idle, and peak memory and time of each transfer of
# 65535 records, driven from the keyboard on a virtual display.
# Usage: bench/desktop-bench.sh BUILD_DIR [WORK_DIR]
# BUILD_DIR holds app/morvil (a Release build gives the figures that count).
# Without a display the script runs itself under xvfb-run. Needs xdotool.
set -euo pipefail
build=${1:?usage: bench/desktop-bench.sh BUILD_DIR [WORK_DIR]}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
morvil=$(cd "$build" && pwd)/app/morvil
[ -x "$morvil" ] || { echo "no $morvil: build the desktop program first" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/morvil-desktop-bench.XXXXXX")}
runs=${RUNS:-5}
records=65535
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null || true' EXIT

now_us() { echo $(($(date +%s%N) / 1000)); }
kb() { awk -v k="$1" '$1 == k":" { print $2 }' "/proc/$pid/status"; }

# Waits for the visible window titled exactly $1 and prints its id.
window() {
  local id
  for _ in $(seq 20000); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended" >&2; exit 1; }
  done
  echo "no window \"$1\"" >&2
  exit 1
}
keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}
start_program() {
  cd "$work"
  "$morvil" &
  pid=$!
}
stop_program() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}

mkdir -p "$work/data"
echo "inputs: $records records in $work/data"
python3 "$here/make-cli-inputs.py" "$work/data" "$records" >/dev/null
mv "$work/data/morvil.ini" "$work/morvil.ini"
mv "$work/data/source.DAN" "$work/data/annuaire.DAN"

# Start-up: from the start of the process to the main window on screen.
times=()
for _ in $(seq "$runs"); do
  t0=$(now_us)
  start_program
  window Morvil >/dev/null
  times+=($(($(now_us) - t0)))
  stop_program
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "start to main window: best $(($(echo "$sorted" | head -1) / 1000)) ms," \
     "median $(($(echo "$sorted" | sed -n "$(((runs + 1) / 2))p") / 1000)) ms ($runs runs)"

# Idle, then each transfer in turn in the same process.
start_program
main=$(window Morvil)
sleep 1
idle_rss=$(kb VmRSS)
idle_hwm=$(kb VmHWM)
echo "idle: resident $((idle_rss / 1024)) MB, peak $((idle_hwm / 1024)) MB"

# transfer ITEM_KEY DIALOG_TITLE FILE_DIALOG_TITLE SOURCE [ANSWER]
transfer() {
  keys "$main" "$1" alt+t
  local dialog
  dialog=$(window "$2")
  keys "$dialog" alt+s
  window "$3" >/dev/null
  xdotool type --delay 1 "$4"
  for _ in 1 2 3; do
    sleep 0.2
    xdotool key Return
    sleep 0.2
    xdotool search --onlyvisible --name "^$3\$" >/dev/null 2>&1 || break
  done
  local before_hwm
  before_hwm=$(kb VmHWM)
  local t0
  t0=$(now_us)
  keys "$dialog" alt+l
  if [ -n "${5:-}" ]; then
    keys "$(window ATTENTION)" "$5"
  fi
  local info
  info=$(window Information)
  local elapsed=$(($(now_us) - t0))
  local hwm
  hwm=$(kb VmHWM)
  echo "$2: $((elapsed / 1000)) ms for $records records; peak $((hwm / 1024)) MB:" \
       "$(((hwm - idle_hwm) / 1024)) MB above idle, of which the dialogs before the launch" \
       "$(((before_hwm - idle_hwm) / 1024)) MB"
  keys "$info" Return
  sleep 0.3
}
transfer alt+f "Transfert de dBase vers WinFax" "Ouvrir le fichier dBase" "$work/data/source.DBF"
transfer alt+a "Transfert de WinFax vers dBase" "Ouvrir l'annuaire WinFax" "$work/data/annuaire.DAN"
transfer alt+s "Transfert de WinFax vers WinPhone" "Ouvrir l'annuaire WinFax" \
  "$work/data/annuaire.DAN" alt+o
keys "$main" Escape
wait "$pid" || true
pid=
