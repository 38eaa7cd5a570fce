#!/usr/bin/env bash
# Makes the manual pages the package installs: crv50.1 from crv50.1.in and
# the driver's own help, CRV.1 and crv_sample.1 from their sources here, the
# version filled in. Each is written plain (for the tests and `man -l`) and
# gzipped with -9n (no name, no time stamp: the same bytes every build) into
# OUTDIR/man1/, with CRV_Sci.1.gz a link to CRV.1.gz (one page for both
# editions).
# Usage: make_pages.sh OUTDIR VERSION ENGINE_LIBRARY_DIR CRV50
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"
version="$2"
library_dir="$3"
driver="$4"

mkdir -p "$out/man1"
help="$("$driver" --help)"

# The help is: the usage line, a blank line, the list's heading, one entry a
# command (two blanks, the command and its arguments, the description from
# column 37 or, for a long synopsis, on the lines after), a blank line, then
# the notes. Text becomes roff text: backslashes and minus signs escaped, and
# a line that would start with a control character guarded.
page="$(
  # From the environment, where awk reads a value as it is (-v would take
  # the help's backslashes for escapes).
  HELP="$help" VERSION="$version" LIBRARY_DIR="$library_dir" awk '
    function roff(s) {
      gsub(/\\/, "\\e", s)
      gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
    BEGIN {
      version = ENVIRON["VERSION"]; library_dir = ENVIRON["LIBRARY_DIR"]
      n = split(ENVIRON["HELP"], lines, "\n")
      part = 0  # 0 usage, 1 command list, 2 notes
      usage = ""; commands = ""; notes = ""
      for (i = 1; i <= n; i++) {
        line = lines[i]
        if (line == "") { if (part < 2 && (part == 0 || commands != "")) part++; continue }
        if (part == 0) {
          sub(/^usage: */, "", line)
          name = line; sub(/ .*/, "", name)
          rest = substr(line, length(name) + 1)
          usage = usage ".B " name "\n" roff(trim(rest)) "\n"
        } else if (part == 1) {
          if (line ~ /^  [^ ]/) {
            entry = substr(line, 3)
            split_at = match(entry, /  +/)
            synopsis = split_at ? substr(entry, 1, split_at - 1) : entry
            text = split_at ? trim(substr(entry, split_at)) : ""
            name = synopsis; sub(/ .*/, "", name)
            args = trim(substr(synopsis, length(name) + 1))
            commands = commands ".TP\n\\fB" roff(name) "\\fR" (args != "" ? " \\fI" roff(args) "\\fR" : "") "\n"
            if (text != "") commands = commands roff(text) "\n"
          } else if (line ~ /^   /) {
            commands = commands roff(trim(line)) "\n"
          } else {
            commands = commands (commands == "" ? "" : ".PP\n") roff(trim(line)) "\n"
          }
        } else {
          notes = notes roff(trim(line)) "\n"
        }
      }
    }
    {
      if ($0 == "@USAGE@") { printf "%s", usage; next }
      if ($0 == "@COMMANDS@") { printf "%s", commands; next }
      if ($0 == "@NOTES@") { printf "%s", notes; next }
      gsub(/@VERSION@/, version)
      gsub(/@ENGINE_LIBRARY_DIR@/, library_dir)
      print
    }
  ' "$here/crv50.1.in"
)"
[ -n "$page" ] || { echo "make_pages.sh: no page made from $here/crv50.1.in" >&2; exit 1; }
printf '%s\n' "$page" >"$out/crv50.1.tmp"
mv "$out/crv50.1.tmp" "$out/crv50.1"

for source in CRV crv_sample; do
  sed "s/@VERSION@/$version/g" "$here/$source.1" >"$out/$source.1.tmp"
  mv "$out/$source.1.tmp" "$out/$source.1"
done
for page in crv50 CRV crv_sample; do
  gzip -9n -c "$out/$page.1" >"$out/man1/$page.1.gz.tmp"
  mv "$out/man1/$page.1.gz.tmp" "$out/man1/$page.1.gz"
done
ln -sfn CRV.1.gz "$out/man1/CRV_Sci.1.gz"
