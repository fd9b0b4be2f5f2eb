#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 MORVIL authors
# Stages an install (DESTDIR) and checks it as a distribution's tools would:
# menu entry, software-centre description, file types, manuals, completion;
# then, where lintian is there, the two Debian packages of the build, unless
# the second argument is no-packages (a build whose programs are never shipped).
set -euo pipefail
build=$1
packages=${2:-packages}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -x "$root/bin/morvil-cli" ] || fail "morvil-cli not installed"
[ -f "$root/share/doc/morvil-cli/copyright" ] || fail "no copyright file"
grep -q "/usr/share/common-licenses/GPL-3" "$root/share/doc/morvil-cli/copyright" ||
  fail "the copyright file names no licence"
# What the help and the manual send readers to.
for doc in README.md.gz NEWS.gz faq.md changelog.gz; do
  [ -f "$root/share/doc/morvil-cli/$doc" ] || fail "no $doc in share/doc/morvil-cli"
done

if [ -x "$root/bin/morvil" ]; then
  desktop=$root/share/applications/io.github.morvil.Morvil.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  grep -q '^Exec=morvil %f$' "$desktop" || fail "Exec line"
  grep -q '^MimeType=.*application/x-winfax-phonebook' "$desktop" || fail "MimeType line"
  appstreamcli validate --no-net "$root/share/metainfo/io.github.morvil.Morvil.metainfo.xml" ||
    fail "appstreamcli validate"
  mime=$root/share/mime/packages/io.github.morvil.Morvil.xml
  xmllint --noout "$mime" || fail "xmllint"
  # update-mime-database parses the rules the way the desktop will, and says
  # what it cannot take.
  errors=$(XDG_DATA_DIRS=$root/share update-mime-database "$root/share/mime" 2>&1 >/dev/null || true)
  [ -z "$errors" ] || fail "update-mime-database: $errors"
  grep -q 'application/x-winfax-phonebook' "$root/share/mime/globs2" || fail "phonebook glob"
  for size in 16 32 48 64 128 256; do
    [ -f "$root/share/icons/hicolor/${size}x${size}/apps/io.github.morvil.Morvil.png" ] ||
      fail "icon ${size}"
  done
fi

for dir in man1 fr/man1; do
  for page in "$root/share/man/$dir"/*.1.gz; do
    [ -f "$page" ] || fail "no manual in $dir"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page: $warnings"
    lines=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | wc -l)
    [ "$lines" -gt 20 ] || fail "man $page renders $lines lines"
  done
done

completion=$root/share/bash-completion/completions/morvil-cli
bash -n "$completion" || fail "completion syntax"
# What TAB offers after the words given, in a directory of files named as
# users copy them from DOS and Windows.
files=$stage/files
mkdir -p "$files"
touch "$files/Mixed.Dan" "$files/CLIENTS.DAN" "$files/notes.txt"
complete_after() {
  (cd "$files" && PATH=$root/bin:$PATH bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"; shift
    COMP_WORDS=(morvil-cli "$@"); COMP_CWORD=$#; COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    _morvil_cli
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@")
}
# words typed | one word TAB must offer | one it must not
while IFS='|' read -r typed offered refused; do
  read -r -a typed_words <<<"$typed"
  [ "${typed: -1}" = " " ] && typed_words+=("")
  words=$(complete_after "${typed_words[@]}")
  grep -qxF -- "$offered" <<<"$words" || fail "completion of '$typed' lacks $offered (got: $words)"
  if [ -n "$refused" ] && grep -qxF -- "$refused" <<<"$words"; then
    fail "completion of '$typed' offers $refused"
  fi
done <<'CASES'
d|dbf2dan|
d|dan2dbf|
d|dan2pkg|
dan2csv --separateur |tab|
dan2vcf M|Mixed.Dan|
dan2vcf |CLIENTS.DAN|notes.txt
dan2vcf --h|--help|
dan2vcf -o |-|
dan2dbf -o |notes.txt|-
CASES
commands=$(complete_after "")
duplicates=$(sort <<<"$commands" | uniq -d)
[ -z "$duplicates" ] || fail "completion offers twice: $duplicates"

# The packages: built from this build's install (cpack), then read as a
# distribution reads them.
if [ "$packages" = packages ] && command -v lintian >/dev/null && command -v dpkg-deb >/dev/null &&
  [ -f "$build/CPackConfig.cmake" ]; then
  debs=$stage/debs
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$debs" >/dev/null || fail "cpack"
  cli_deb=$(ls "$debs"/morvil-cli_*.deb)
  depends=$(dpkg-deb -f "$cli_deb" Depends)
  if grep -qi 'qt' <<<"$depends"; then fail "morvil-cli depends on Qt: $depends"; fi
  # Every tag but the overridden ones and the plain notes fails: errors,
  # warnings, the pedantic ones and the hardening ones (notes, for lintian).
  tags=$(lintian --pedantic --info "$debs"/*.deb 2>&1 | grep -v '^running with root' |
         grep -E '^[EWP]: |hardening' || true)
  [ -z "$tags" ] || fail "lintian: $tags"
fi
echo "install checks passed"
