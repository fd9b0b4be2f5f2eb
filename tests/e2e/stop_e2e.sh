#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# A transfer long enough to watch, under a real window manager (openbox) on
# a virtual display: the desktop program writes slowly (as to a USB stick),
# its meter moves, Annuler reads "Arrêter", the replacement question leaves
# no trace on the dialog, and the transfer stops between records by a click
# on Arrêter, by its letter Alt+A and by Escape, each time leaving the
# directory as it was. The screens are written as PNG files to look at.
#
# usage: stop_e2e.sh MORVIL_TESTHOOKS SCREEN_GRAB WORK_DIR
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 MORVIL_TESTHOOKS SCREEN_GRAB WORK_DIR" >&2; exit 2; }
  for tool in xvfb-run xdotool xprop xwininfo xset openbox python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (make test-deps installs it)" >&2; exit 1; }
  done
  mkdir -p "$3"
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$0" --inside "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")"
fi
morvil=$2
grab=$3
work=$4
pixels=$(dirname "$(realpath "$0")")/dialog_pixels.py

cd "$work"
rm -rf data ./*.ppm ./*.png
mkdir data
# 3000 cards, each one phonebook record and, at 10 ms a write, one pause:
# about 30 s to the end, time enough to look and stop on a loaded machine
# (a round that stops takes only as long as its checks).
python3 - <<'PY'
with open("data/carnet.vcf", "w", newline="") as f:
    for i in range(3000):
        f.write(f"BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nom{i:04d};Paul;;;\r\nFN:Paul Nom{i:04d}\r\n"
                f"TEL;TYPE=WORK:01 23 45 {i // 100:02d} {i % 100:02d}\r\nEND:VCARD\r\n")
PY
app=
wm=
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
}
trap cleanup EXIT

shoot() {
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$grab" "$1"
}

fail() {
  echo "FAIL: $*" >&2
  shoot failure.ppm || true
  cat morvil.log >&2 || true
  exit 1
}

# A key held past the server's repeat delay (a loaded machine can stall the
# key's sender) would come again: a second Escape or Return closes the
# dialog once the transfer has stopped.
xset r off
openbox --sm-disable >openbox.log 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# Every wait is for a state, with a bound far above what an idle machine
# needs: under load a window may take seconds to come.
window() {
  local id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for \"$1\""
    sleep 0.05
  done
  fail "no window \"$1\""
}

gone() {
  for _ in $(seq 600); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the window \"$1\" stayed"
}

# The client area of window $1 on the screen: "X Y W H".
client() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
                           /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# The files of the data directory, hidden ones included, with their sums.
files() {
  (cd data && find . -type f -exec md5sum {} + | sort -k 2)
}

# The dialog's form is 600 pixels wide as stored; its meter and its
# Annuler button, in those pixels.
design_width=600
meter=10,50,361,36
annuler=380,92,212,37

title="Transfert de vCard vers WinFax"
MORVIL_TEST_WRITE_DELAY_MS=10 MORVIL_TEST_WRITE_BUFFER=768 QT_QPA_PLATFORM=xcb \
  "$morvil" "$work/data/carnet.vcf" >morvil.log 2>&1 &
app=$!
window Morvil >/dev/null
dialog=$(window "$title")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.5

under_way() {
  find data -name '*morvil*' | grep -q .
}

# Alt+L until the transfer asks or writes: a key that comes while the
# program is still taking the dialog back from a box is dropped, and nothing
# on the screen tells when that is over.
launch() {
  for _ in 1 2 3 4 5; do
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers alt+l
    for _ in $(seq 40); do
      { under_way || xdotool search --onlyvisible --name '^ATTENTION$' >/dev/null 2>&1; } && return 0
      sleep 0.05
    done
  done
  fail "Alt+L started no transfer"
}

# Runs one transfer of the dialog and stops it with the keys or click $1.
# With "question", an output is there: the transfer asks first.
stop_round() {
  local how=$1 question=$2 geometry before during later box count
  read -r -a geometry <<<"$(client "$dialog")"
  rm -f data/carnet.DAN data/carnet.CRT data/carnet.ADR data/carnet.I0? data/carnet.GRP
  if [ "$question" = question ]; then
    printf 'ancien annuaire' >data/carnet.DAN
    for side in CRT ADR I01 I02 GRP; do printf '%s' "$side" >"data/carnet.$side"; done
  fi
  before=$(files)
  # The pointer away from the dialog: no hint comes up over it meanwhile.
  xdotool mousemove 5 5
  sleep 0.3
  shoot "$how-idle.ppm"
  launch
  if [ "$question" = question ]; then
    box=$(window ATTENTION)
    sleep 0.3
    shoot "$how-question.ppm"
    xdotool key --window "$box" --clearmodifiers alt+o 2>/dev/null || xdotool key alt+o
    gone ATTENTION
  fi
  # Under way: a temporary file beside the output, the meter moving.
  for _ in $(seq 400); do
    under_way && break
    sleep 0.05
  done
  under_way || fail "$how: no transfer under way"
  sleep 0.5
  shoot "$how-during.ppm"
  # Grabs again until the meter has moved: a grab on a loaded machine may
  # come later or sooner than asked.
  count=0
  for _ in $(seq 40); do
    sleep 0.25
    shoot "$how-later.ppm"
    count=$(python3 "$pixels" changed "$how-during.ppm" "$how-later.ppm" "${geometry[@]}" \
            "$design_width" --only "$meter")
    [ "$count" -gt 0 ] && break
  done
  [ "$count" -gt 0 ] || fail "$how: the meter did not move"
  # Nothing but the meter and the stop button differ from the idle dialog:
  # no trace of the question box.
  count=$(python3 "$pixels" changed "$how-idle.ppm" "$how-during.ppm" "${geometry[@]}" \
          "$design_width" --outside "$meter" "$annuler")
  [ "$count" -eq 0 ] || fail "$how: $count pixels of the dialog changed beside the meter"
  count=$(python3 "$pixels" changed "$how-idle.ppm" "$how-during.ppm" "${geometry[@]}" \
          "$design_width" --only "$annuler")
  [ "$count" -gt 0 ] || fail "$how: the Annuler button did not change its caption"
  case $how in
    click)
      local x y
      x=$((geometry[0] + (annuler_x * geometry[2]) / design_width))
      y=$((geometry[1] + (annuler_y * geometry[2]) / design_width))
      xdotool mousemove "$x" "$y" click 1
      ;;
    *) xdotool key --clearmodifiers "$how" ;;
  esac
  box=$(window Information)
  sleep 0.3
  shoot "$how-stopped.ppm"
  xdotool key --window "$box" --clearmodifiers alt+o 2>/dev/null || xdotool key alt+o
  gone Information
  [ "$(files)" = "$before" ] || fail "$how: the directory changed: $(files)"
  # Still there a moment later: nothing of the stop (a key, a click) is taken
  # again by the dialog as Annuler.
  sleep 0.5
  xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || fail "$how: the dialog closed"
  for picture in idle question during stopped; do
    [ -e "$how-$picture.ppm" ] || continue
    python3 "$pixels" crop "$how-$picture.ppm" "$((geometry[0] - 20))" "$((geometry[1] - 40))" \
      "$((geometry[2] + 40))" "$((geometry[3] + 60))" "$how-$picture.png"
  done
  echo "$how: stopped, the directory as it was"
}
# The centre of Annuler in the stored form's pixels.
annuler_x=$((380 + 212 / 2))
annuler_y=$((92 + 37 / 2))

stop_round Escape question
stop_round click none
stop_round alt+a none

xdotool key --clearmodifiers Escape
gone "$title"
window Morvil >/dev/null
xdotool key --clearmodifiers Escape
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: a slow transfer stopped by Escape, a click on Arrêter and Alt+A; nothing written"
