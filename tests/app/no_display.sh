#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# Without a display the desktop program must end at once with a French sentence
# that points to morvil-cli, and exit status 1: never a Qt abort. Its --help
# and --version answer all the same.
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
# --help and --version need no display: they answer on standard output, exit 0.
for option in --help -h --version; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$morvil" "$option" 2>/dev/null)
  status=$?
  case $option in
    --version) expected="morvil [0-9]" ;;
    *) expected="Usage : morvil" ;;
  esac
  if [ "$status" -ne 0 ] || ! grep -q "^$expected" <<<"$out"; then
    echo "FAIL $option without a display: status $status, stdout: $out" >&2
    failed=1
  fi
done
exit "$failed"
