#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# Without a display the desktop program must end at once with a French sentence
# that points to morvil-cli, and exit status 1: never a Qt abort.
#
#   no_display.sh MORVIL
set -uo pipefail
morvil=$1

# A display number no server listens on.
unreachable=:4242
while [ -e "/tmp/.X11-unix/X${unreachable#:}" ]; do unreachable=":$((${unreachable#:} + 1))"; done

failed=0
check() {
  local name=$1
  shift
  local err status
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$morvil" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 1 ] || ! grep -q "le programme de bureau ne peut pas s'ouvrir" <<<"$err" ||
    ! grep -q "morvil-cli --help" <<<"$err"; then
    echo "FAIL $name: status $status, stderr:" >&2
    echo "$err" >&2
    failed=1
  fi
}

check "no display variable"
check "an empty DISPLAY" DISPLAY=
check "a DISPLAY no server answers" DISPLAY="$unreachable"
exit "$failed"
