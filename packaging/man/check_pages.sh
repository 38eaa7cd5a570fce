#!/usr/bin/env bash
# Checks the manual pages make_pages.sh made in MANDIR: each renders without
# a groff warning, names the version, and says what the program's own help
# says. Every part of `crv50 --help` (the usage, the list's heading, each
# command with its arguments and description, the notes) and every line of
# `crv_sample --help` must be in the page, word for word; only the layout
# (line breaks, blanks, "usage:") may differ.
# Usage: check_pages.sh MANDIR VERSION CRV50 CRV_SAMPLE
set -euo pipefail
man="$1"
version="$2"
crv50="$3"
crv_sample="$4"
status=0
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "manual pages: $*" >&2
  status=1
}

# One line, single blanks: how the page and the help are compared.
flatten() {
  tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'
  echo
}

# The page as plain text on one line: lines longer than any paragraph, no
# hyphenation, no bold or underline. A complaint of groff's fails the check.
render() {
  local errors
  errors="$(mktemp)"
  LC_ALL=C groff -man -Tascii -rLL=5000n -rHY=0 -P-cbou "$1" 2>"$errors" | flatten
  if [ -s "$errors" ]; then fail "groff, rendering $1: $(head -n 3 "$errors")"; fi
  rm -f "$errors"
}

# The help cut into the parts the page must hold, one a line: for crv50 the
# usage (without "usage:"), the list's heading, each command entry with its
# continuation lines, and the notes; for crv_sample each line.
parts() {
  awk -v whole_entries="$1" '
    function flush() { if (text != "") print text; text = "" }
    function add(s) { gsub(/^ +| +$/, "", s); text = text (text == "" ? "" : " ") s }
    {
      line = $0
      sub(/^usage: /, "", line)
      if (whole_entries == 0) { text = ""; add(line); flush(); next }
      if (line == "") { flush(); notes = seen_list; next }
      if (notes) { add(line); next }
      if (line ~ /^  [^ ]/) { flush(); seen_list = 1; add(line); next }
      if (line ~ /^   /) { add(line); next }
      flush(); add(line); flush()
    }
    END { flush() }
  ' | flatten_each
}
flatten_each() { while IFS= read -r part; do flatten <<<"$part"; done; }

check_page() {
  local page="$1" help="$2" whole_entries="$3" least="$4"
  [ -f "$page" ] || { fail "no $page"; return; }
  local warnings
  warnings="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)" || fail "groff failed on $page: $warnings"
  [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
  local text
  render "$page" >"$scratch/text"
  text="$(cat "$scratch/text")"
  grep -qF "Corvane $version" <<<"$text" || fail "$page does not name version $version"
  local part checked=0
  while IFS= read -r part; do
    [ -n "$part" ] || continue
    checked=$((checked + 1))
    grep -qF -- "$part" <<<"$text" || fail "$page lacks what the help says: $part"
  done < <(parts "$whole_entries" <<<"$help")
  # The help read as it should be: at least the parts it surely has.
  [ "$checked" -ge "$least" ] || fail "only $checked parts of the help for $page, not $least or more"
}

# crv50: usage, heading, notes and its 12 commands; crv_sample: 2 lines.
check_page "$man/crv50.1" "$("$crv50" --help)" 1 15
check_page "$man/crv_sample.1" "$("$crv_sample" --help)" 0 2
check_page "$man/CRV.1" "" 0 0
[ "$(readlink "$man/man1/CRV_Sci.1.gz")" = CRV.1.gz ] || fail "CRV_Sci.1.gz is no link to CRV.1.gz"
for gz in "$man"/man1/*.1.gz; do
  name="$(basename "$gz" .gz)"
  # -9n: no file name or time stamp in the header (flags byte 0, time 0).
  header="$(od -An -tx1 -N8 "$gz" | tr -d ' \n')"
  [ "${header:6:10}" = "0000000000" ] || fail "$gz holds a name or time stamp (header $header)"
  if [ ! -L "$gz" ]; then
    cmp -s <(gzip -dc "$gz") "$man/$name" || fail "$gz is not $man/$name"
  fi
done
[ "$status" -eq 0 ] && echo "manual pages: all say what the help says"
exit "$status"
