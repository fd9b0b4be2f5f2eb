#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# Starts the real desktop program on a virtual display, runs each transfer on
# the samples with the keyboard as a user would (the real file dialog, the real
# message boxes), and checks that the files written are byte for byte those of
# morvil-cli on the same inputs. Grabs every window to a PNG on the way.
#
#   desktop_e2e.sh MORVIL MORVIL_CLI SAMPLES_DIR SCREENSHOT_DIR [SCREEN_GRAB]
# SCREEN_GRAB (morvil_screen_grab) writes the whole screen where ImageMagick's
# import is missing; the preview window is grabbed with it in any case.
# Run it under a display: xvfb-run -a -s "-screen 0 1280x1024x24" desktop_e2e.sh ...
set -euo pipefail

mkdir -p "$4"
morvil=$(realpath "$1")
cli=$(realpath "$2")
samples=$(realpath "$3")
shots=$(realpath "$4")
grab=${5:-}

work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -n "${DISPLAY:-}" ] && command -v import >/dev/null && import -window root "$shots/failure.png" || true
  exit 1
}

# The program's directory holds the settings; the data sit in a directory of
# their own whose name has a "." and capitals (kept as they are).
data="$work/Mes.Fiches"
mkdir -p "$data" "$work/expected"
cp "$samples/clients.DBF" "$samples/contacts.DAN" "$samples/ancien.DAN" "$data/"
cp "$samples/morvil.ini" "$work/"
cp "$samples/clients.DBF" "$samples/contacts.DAN" "$samples/ancien.DAN" "$work/expected/"

# The visible window whose title is exactly $1, waited for up to 10 s.
window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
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

keys() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
  xdotool key --clearmodifiers "$@"
}

# Gives the keys $3... to window $1 until a window titled $2 shows, and
# prints its id. A key that comes while the program is still taking a window
# back (a chooser, the preview or a box just ended) is dropped, and nothing
# on the screen tells when that is over; a key given again once the window is
# up goes to a window under a modal one and is dropped as well.
opens() {
  local id=$1 title=$2 found
  shift 2
  for _ in 1 2 3 4; do
    keys "$id" "$@"
    for _ in $(seq 100); do
      found=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
      if [ -n "$found" ]; then
        echo "$found"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$title\""
      sleep 0.05
    done
  done
  fail "no window \"$title\" after $*"
}

# Waits until the command's output (a picture) comes out the same twice in a
# row: the window has finished painting. Up to about 5 s.
settled() {
  local before= now
  for _ in $(seq 100); do
    now=$("$@" | md5sum)
    [ "$now" = "$before" ] && return 0
    before=$now
    sleep 0.05
  done
  fail "the picture of $* kept changing"
}

shot() {
  if command -v import >/dev/null; then
    settled import -window "$1" rgb:-
    import -window "$1" "$shots/$2.png"
  fi
}

# The whole screen as $1.ppm, checked to be a picture of it.
screen() {
  [ -n "$grab" ] || return 0
  settled sh -c '"$1" "$2" && cat "$2"' grab "$grab" "$shots/$1.ppm"
  [ "$(head -c 2 "$shots/$1.ppm")" = P6 ] || fail "$1.ppm is no picture"
}

# Waits up to about 2 s for the window $1 (an id) to be no longer visible.
closed() {
  for _ in $(seq 40); do
    xdotool search --onlyvisible --name '.*' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.05
  done
  return 1
}

# Waits up to about 2 s for the window $1 (an id) to hold the focus, as it
# does once a dialog it opened has ended.
focused() {
  for _ in $(seq 40); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# Chooses $2 in the file dialog titled $1 by typing its path; a completion
# list that takes the first Enter gets a second one. Returns once the window
# that asked ($3) has the focus back: until then the chooser still holds the
# program, and keys for the window would be lost.
choose() {
  local dialog
  dialog=$(window "$1")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 2 "$2"
  for _ in 1 2 3; do
    xdotool key Return
    if closed "$dialog"; then
      focused "$3" || fail "the window that chose $2 did not get the focus back"
      return 0
    fi
  done
  fail "the file dialog \"$1\" did not take $2"
}

# Launches the transfer of dialog $1 and waits for its first box. A key that
# comes while a chooser or the preview is still ending is lost (the program
# drops input to a window under a modal one), and nothing on the screen
# tells when that is over: the key is given again until a box shows.
launch() {
  for _ in 1 2 3; do
    keys "$1" alt+l
    for _ in $(seq 30); do
      xdotool search --onlyvisible --name '^(Information|ATTENTION|Erreur)$' >/dev/null 2>&1 &&
        return 0
      sleep 0.05
    done
  done
  fail "the transfer did not start"
}

# Answers the boxes of a running transfer until its closing message, which
# is grabbed as $1 and acknowledged.
finish() {
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --onlyvisible --name '^Information$' 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      shot "$id" "$1"
      [ "$1" != closing-message ] || screen closing-message
      keys "$id" Return
      gone Information
      return 0
    fi
    # A record without name nor company: acknowledged, the transfer goes on.
    id=$(xdotool search --onlyvisible --name '^Erreur$' 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      keys "$id" Return
      closed "$id" || fail "the record message stayed"
    fi
    sleep 0.05
  done
  fail "no closing message"
}

cd "$work"
start=$(date +%s)
"$morvil" &
pid=$!
main=$(window Morvil)
shot "$main" main-window

# 1. dBase file to phonebook, the field assignment read from morvil.ini.
dialog=$(opens "$main" "Transfert de dBase vers WinFax" Return)
opens "$dialog" "Ouvrir le fichier dBase" alt+s >/dev/null
choose "Ouvrir le fichier dBase" "$data/clients.DBF" "$dialog"
shot "$dialog" dbf-to-phonebook
screen dbf-to-phonebook
# A look first: the records as the phonebook will hold them; nothing is written.
preview=$(opens "$dialog" "Aperçu" alt+p)
shot "$preview" preview
screen preview
keys "$preview" Escape
gone "Aperçu"
[ ! -e "$data/clients.DAN" ] || fail "the preview wrote the phonebook"
launch "$dialog"
finish closing-message
gone "Transfert de dBase vers WinFax"

# 2. Phonebook to dBase file.
dialog=$(opens "$main" "Transfert de WinFax vers dBase" alt+a alt+t)
opens "$dialog" "Ouvrir l'annuaire WinFax" alt+s >/dev/null
choose "Ouvrir l'annuaire WinFax" "$data/contacts.DAN" "$dialog"
shot "$dialog" phonebook-to-dbf
launch "$dialog"
finish closing-phonebook-to-dbf
gone "Transfert de WinFax vers dBase"
cp "$data/contacts.DBF" "$work/contacts-desktop.DBF"

# 3. Phonebook to WinPhone, second line ticked, replacing the file of step 2.
dialog=$(opens "$main" "Transfert de WinFax vers WinPhone" alt+s alt+t)
# Ticked first, while the dialog is idle: from Source, the fourth Tab.
keys "$dialog" Tab Tab Tab Tab space
opens "$dialog" "Ouvrir l'annuaire WinFax" alt+s >/dev/null
choose "Ouvrir l'annuaire WinFax" "$data/contacts.DAN" "$dialog"
shot "$dialog" phonebook-to-winphone
screen phonebook-to-winphone
launch "$dialog"
question=$(window ATTENTION)
shot "$question" replace-question
keys "$question" alt+o
finish closing-phonebook-to-winphone
gone "Transfert de WinFax vers WinPhone"

# 4. The version 3 phonebook to dBase.
dialog=$(opens "$main" "Transfert de WinFax vers dBase" alt+a alt+t)
opens "$dialog" "Ouvrir l'annuaire WinFax" alt+s >/dev/null
choose "Ouvrir l'annuaire WinFax" "$data/ancien.DAN" "$dialog"
launch "$dialog"
finish closing-v3
gone "Transfert de WinFax vers dBase"

keys "$main" Escape
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# The same transfers by the command line.
cd "$work/expected"
"$cli" dbf2dan clients.DBF --settings "$work/morvil.ini" >/dev/null
"$cli" dan2dbf contacts.DAN >/dev/null
cp contacts.DBF contacts-plain.DBF
"$cli" dan2pkg contacts.DAN --second-line --yes >/dev/null 2>&1
"$cli" dan2dbf ancien.DAN >/dev/null

same() {
  cmp "$1" "$2" || fail "$1 and $2 differ"
}
# A dBase header holds the day it was written (bytes 1 to 3): two runs on
# either side of midnight differ there and nowhere else.
same_dbase() {
  { cmp -n 1 "$1" "$2" && cmp -i 4 "$1" "$2"; } || fail "$1 and $2 differ (date aside)"
}
same "$data/clients.DAN" "$work/expected/clients.DAN"
same_dbase "$work/contacts-desktop.DBF" "$work/expected/contacts-plain.DBF"
same_dbase "$data/contacts.DBF" "$work/expected/contacts.DBF"
same_dbase "$data/ancien.DBF" "$work/expected/ancien.DBF"
# The sources are as they were.
same "$data/clients.DBF" "$samples/clients.DBF"
same "$data/contacts.DAN" "$samples/contacts.DAN"
leftovers=$(find "$data" "$work" -maxdepth 1 -name '*.morvil-*' | wc -l)
[ "$leftovers" -eq 0 ] || fail "temporary files were left"

echo "desktop end to end: 4 transfers in $(($(date +%s) - start)) s, outputs identical to morvil-cli"
