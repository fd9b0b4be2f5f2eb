#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# The desktop program under a real window manager (openbox) on a virtual
# display: `morvil FILE` opens the transfer that takes the file, the windows
# sit centred with their frames, and after each transfer dialog closes itself
# the main window has the keyboard again (Enter opens the next one without a
# click). Every window is of one size: it neither asks for maximise nor is
# offered it, and a double click on its title leaves it as it is.
#
# usage: window_manager_e2e.sh MORVIL SCREEN_GRAB SAMPLES_DIR WORK_DIR
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 4 ] || { echo "usage: $0 MORVIL SCREEN_GRAB SAMPLES_DIR WORK_DIR" >&2; exit 2; }
  for tool in xvfb-run xdotool xprop openbox; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (make test-deps installs it)" >&2; exit 1; }
  done
  mkdir -p "$4"
  exec xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$0" --inside "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")" "$(realpath "$4")"
fi
morvil=$2
grab=$3
samples=$4
work=$5

cd "$work"
rm -rf data ./*.ppm
mkdir data
cp "$samples/contacts.DAN" data/
app=
wm=
cleanup() {
  [ -z "$app" ] || kill "$app" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$grab" failure.ppm || true
  cat morvil.log >&2 || true
  exit 1
}

openbox --sm-disable >openbox.log 2>&1 &
wm=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"

# The visible window whose title is exactly $1, waited for up to 10 s.
window() {
  local id
  for _ in $(seq 200); do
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
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the window \"$1\" stayed"
}

# Waits up to about 3 s for the window manager to make $1 the active window.
active() {
  for _ in $(seq 60); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# The frame's centre of window $1 within 2 pixels of the screen's centre
# (openbox's work area is the whole screen: no panel). xwininfo gives the
# client's place; xdotool counts the frame twice under a reparenting manager.
centred() {
  local extents left right top bottom x y w h
  for _ in $(seq 40); do
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
    [ -n "$extents" ] && break
    sleep 0.05
  done
  [ -n "$extents" ] || fail "no frame around window $1"
  IFS=', ' read -r left right top bottom <<<"$extents"
  # The final place: the program centres again once the frame is known.
  sleep 0.3
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
  local cx=$((x - left + (w + left + right) / 2)) cy=$((y - top + (h + top + bottom) / 2))
  echo "$2: frame centre ($cx,$cy), frame $left,$right,$top,$bottom, client ${w}x${h} at ($x,$y)"
  [ "$cx" -ge 638 ] && [ "$cx" -le 642 ] && [ "$cy" -ge 510 ] && [ "$cy" -le 514 ] ||
    fail "$2 is not centred: frame centre ($cx,$cy)"
}

# A window of fixed size offers no maximise (the window manager's own
# choice: openbox draws its minimise and maximise buttons on every normal or
# dialog window whatever the Motif hints say, and greys the maximise one
# only by the window's size limits). $1 the window, $2 its name, $3 "box"
# for a dialog or message box, which asks for no minimise either.
fixed_size() {
  local hints motif functions decorations allowed before after extents left right top bottom
  hints=$(xprop -id "$1" WM_NORMAL_HINTS)
  local min max
  min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
  max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
  [ -n "$min" ] && [ "$min" = "$max" ] || fail "$2: size limits '$min' and '$max' are not one size"
  # flags, functions, decorations: maximise is function 0x10 and
  # decoration 0x40; minimise 0x08 and 0x20.
  motif=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p')
  IFS=', ' read -r _ functions decorations _ <<<"$motif"
  [ $((functions & 0x10)) -eq 0 ] && [ $((decorations & 0x40)) -eq 0 ] ||
    fail "$2: the Motif hints ask for maximise ($motif)"
  if [ "${3:-}" = box ]; then
    [ $((functions & 0x08)) -eq 0 ] && [ $((decorations & 0x20)) -eq 0 ] ||
      fail "$2: the Motif hints ask for minimise ($motif)"
  fi
  allowed=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  grep -Eq 'MAXIMIZE|_NET_WM_ACTION_RESIZE' <<<"$allowed" &&
    fail "$2: the window manager offers to maximise or resize it: $allowed"
  # A person's way to maximise: a double click on the title bar.
  before=$(xwininfo -id "$1" | grep -E 'Width|Height')
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  IFS=', ' read -r left right top bottom <<<"$extents"
  local x y w
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
  xdotool mousemove "$((x + w / 3))" "$((y - top / 2))" click --repeat 2 --delay 80 1
  sleep 0.5
  after=$(xwininfo -id "$1" | grep -E 'Width|Height')
  [ "$after" = "$before" ] || fail "$2: a double click on its title changed its size"
  xprop -id "$1" _NET_WM_STATE | grep -q MAXIMIZED && fail "$2: maximised by a double click"
  echo "$2: one size, no maximise asked nor offered, the title's double click does nothing"
}

# Presses $1 until a window titled $2 shows: a key that comes while a chooser
# is still ending is dropped (the program takes no input for a window under a
# modal one), and nothing on the screen tells when that is over.
press_until() {
  local id
  for _ in 1 2 3 4 5; do
    xdotool key --clearmodifiers "$1"
    for _ in $(seq 40); do
      id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1 || true)
      if [ -n "$id" ]; then
        echo "$id"
        return 0
      fi
      sleep 0.05
    done
  done
  fail "$1 brought no window \"$2\""
}

# 1. `morvil FILE`: the phonebook's transfer chosen, its dialog on the file.
QT_QPA_PLATFORM=xcb "$morvil" "$work/data/contacts.DAN" >morvil.log 2>&1 &
app=$!
main=$(window Morvil)
# A phonebook goes to four kinds of file: the program asks which; Enter takes
# the first, dBase.
asked=$(window "Transférer l'annuaire")
# A key that comes before the box takes the keyboard is lost: given again
# until the dialog shows.
for _ in 1 2 3 4 5; do
  xdotool windowfocus --sync "$asked" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name "^Transfert de WinFax vers dBase\$" >/dev/null 2>&1 && break 2
    sleep 0.05
  done
done
dialog=$(window "Transfert de WinFax vers dBase")
centred "$main" "the main window"
centred "$dialog" "the dialog"
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$grab" opened-on-file.ppm
fixed_size "$dialog" "the dialog" box
active "$dialog" || xdotool windowfocus --sync "$dialog" 2>/dev/null || true
active "$dialog" || fail "the dialog opened on the file is not active"
info=$(press_until alt+l Information)
fixed_size "$info" "the closing message" box
xdotool windowfocus --sync "$info" 2>/dev/null || true
xdotool key --window "$info" --clearmodifiers Return 2>/dev/null || xdotool key Return
gone "Transfert de WinFax vers dBase"
[ -s data/contacts.DBF ] || fail "the transfer opened on the file wrote no contacts.DBF"
active "$main" || fail "after the first transfer the main window is not active"
fixed_size "$main" "the main window"
xdotool windowfocus --sync "$main" 2>/dev/null || true
active "$main" || fail "the main window is not active after the double click"

# 2. Transfer after transfer with the keyboard only: Enter on the main window
# each time, never a click.
for round in 1 2 3 4; do
  xdotool key --clearmodifiers Return
  dialog=$(window "Transfert de WinFax vers dBase")
  active "$dialog" || fail "round $round: the dialog is not active"
  xdotool key --clearmodifiers alt+s
  chooser=$(window "Ouvrir l'annuaire WinFax")
  active "$chooser" || fail "round $round: the file chooser is not active"
  [ "$round" -ne 1 ] || ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$grab" chooser.ppm
  xdotool type --delay 2 "$work/data/contacts"
  xdotool key Return
  gone "Ouvrir l'annuaire WinFax"
  active "$dialog" || fail "round $round: the dialog did not get the keyboard back from the chooser"
  question=$(press_until alt+l ATTENTION)
  active "$question" || true
  info=$(press_until alt+o Information)
  active "$info" || true
  xdotool key --clearmodifiers Return
  gone "Transfert de WinFax vers dBase"
  active "$main" || fail "round $round: after the transfer the main window is not active"
done

xdotool key --clearmodifiers Escape
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS: morvil FILE, centred windows, the keyboard back after each of 5 transfers"
