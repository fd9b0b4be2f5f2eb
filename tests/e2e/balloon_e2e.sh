#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# The balloon hints of the real desktop program under a virtual display: open
# the dBase-to-phonebook dialog, rest the mouse on its Source button, dump the
# screen and look for the balloon with its text; then click and check that it
# is gone.
#
# usage: balloon_e2e.sh MORVIL_BINARY SCREEN_GRAB_BINARY WORK_DIR [PICTURE.png]
set -euo pipefail

if [ "${1:-}" != "--inside" ]; then
  [ $# -ge 3 ] || { echo "usage: $0 MORVIL_BINARY SCREEN_GRAB_BINARY WORK_DIR [PICTURE.png]" >&2; exit 2; }
  for tool in xvfb-run xdotool python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (make deps installs it)" >&2; exit 1; }
  done
  mkdir -p "$3"
  # A display number of our own, so that parallel test runs do not collide,
  # and a white root window, so that the shadow shows against it.
  # At a scale factor (QT_SCALE_FACTOR=2, BALLOON_SCALE=2) the screen grows
  # with it, so that the program sees the same 1280x1024 and places alike.
  scale=${BALLOON_SCALE:-1}
  exec xvfb-run -a -n $((100 + RANDOM % 800)) \
    -s "-screen 0 $((1280 * scale))x$((1024 * scale))x24 -wr -nolisten tcp" \
    "$0" --inside "$(realpath "$1")" "$(realpath "$2")" "$(realpath "$3")" \
    "$(realpath -m "${4:-$3/balloon.png}")"
fi
morvil=$2
grab=$3
work=$4
picture=$5
here=$(dirname "$(realpath "$0")")
hint='Appuyer sur ce bouton pour d'

cd "$work"  # the dialog reads and writes its settings file here
rm -f shown.ppm gone.ppm
QT_QPA_PLATFORM=xcb "$morvil" >morvil.log 2>&1 &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT

fail() {
  echo "FAIL $*" >&2
  cat morvil.log >&2
  exit 1
}

# The screen's pixels as the X server holds them (xwd rebuilds a picture per
# window and colour map, and may show a hint window black).
grab_screen() {
  ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb "$grab" "$1" || fail "no picture of the screen"
}

# The screen once it has stopped changing: two pictures in a row alike, so
# that whatever was shown or hidden last has been painted. Up to about 5 s.
grab_settled() {
  grab_screen "$1"
  for _ in $(seq 50); do
    grab_screen "$1.next"
    if cmp -s "$1" "$1.next"; then
      rm -f "$1.next"
      return 0
    fi
    mv "$1.next" "$1"
  done
  fail "the screen kept changing"
}

# Waits up to about five seconds for a visible window named like $1; prints its id.
wait_window() {
  for _ in $(seq 50); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A point of a window given in the form's own 120 pixels-per-inch units.
# The window's client size in those units gives the scale.
point() {  # window design_width design_height x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo $((X + $4 * WIDTH / $2)) $((Y + $5 * HEIGHT / $3))
}

main=$(wait_window '^Morvil$') || fail "the main window did not show"
read -r x y < <(point "$main" 931 274 465 52)  # Transferer's centre
xdotool mousemove "$x" "$y" click 1
dialog=$(wait_window 'Transfert de dBase vers WinFax') || fail "the dialog did not open"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
dialog_y=$Y

read -r x y < <(point "$dialog" 750 527 636 25)  # Source's centre
xdotool mousemove "$x" "$y"
balloon=$(wait_window "$hint") || fail "no balloon with the Source hint"
grab_settled shown.ppm
eval "$(xdotool getmouselocation --shell)"
pointer_x=$X
pointer_y=$Y
eval "$(xdotool getwindowgeometry --shell "$balloon")"
echo "balloon ${WIDTH}x${HEIGHT} at ($X,$Y), pointer at ($pointer_x,$pointer_y)"

# One move within the button is tolerated (leaving the button would hide the
# hint); a click hides the balloon. The right button, since the left one on
# Source would open the file dialog.
xdotool mousemove "$((pointer_x + 3))" "$pointer_y"
# The move has reached the program once the screen has settled after it.
grab_settled moved.ppm
xdotool search --onlyvisible --name "$hint" >/dev/null || fail "the first mouse move hid the balloon"
xdotool click 3
for _ in $(seq 30); do
  xdotool search --onlyvisible --name "$hint" >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name "$hint" >/dev/null 2>&1 && fail "the click left the balloon up"
grab_settled gone.ppm  # the dialog repainted where the balloon was

# The dialog's other hints show as balloons too, the path's with its second line.
read -r x y < <(point "$dialog" 750 527 265 25)  # Chemin's centre
xdotool mousemove "$x" "$y"
wait_window 'Le fichier annuaire WinFax sera g' >/dev/null || fail "no balloon with both lines of the Chemin hint"
xdotool search --onlyvisible --name 'Chemin du fichier dBase source' >/dev/null || fail "the Chemin balloon lost its first line"
read -r x y < <(point "$dialog" 750 527 636 73)  # Lancer's centre
xdotool mousemove "$x" "$y"
wait_window "Lancer le transfert des fiches dBase vers l'annuaire WinFax" >/dev/null ||
  fail "no balloon with the Lancer hint"
xdotool search --onlyvisible --name 'Chemin du fichier dBase source' >/dev/null &&
  fail "the Chemin balloon stayed up over Lancer"
echo "ok   Chemin and Lancer hints show as balloons"

python3 "$here/balloon_screen.py" shown.ppm gone.ppm "$X" "$Y" "$WIDTH" "$HEIGHT" \
  "$pointer_x" "$pointer_y" "$dialog_y" "$picture"
