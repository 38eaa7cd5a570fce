#!/bin/sh
# A journey leaves nothing in the temporary folder: its own folder (the
# sample workspace, HOME, the file dialogs' history) goes when it ends, and
# nothing written afterwards brings any of it back. The journey runs through
# the tests' launcher with a temporary folder of its own, which must be empty
# afterwards. A journey the launcher skips (no X server) is skipped here too.
# check_no_leftovers.sh LAUNCHER SCRATCH SETTINGS JOURNEY
set -u
launcher=$1 scratch=$2 settings=$3 journey=$4
mkdir -p "$scratch" || exit 1
temp=$(mktemp -d "$scratch/journey-temp.XXXXXX") || exit 1
trap 'rm -rf -- "$temp"' EXIT
# Only the files count here: the journey's own test checks it for leaks
# under the sanitizers (a system library's cache of fonts, made anew in an
# empty temporary folder, is reported as one).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" TMPDIR="$temp" \
  sh "$launcher" "$scratch" "$settings" "$journey"
status=$?
[ "$status" -eq 0 ] || exit "$status"
left=$(cd "$temp" && find . -mindepth 1 | sort)
if [ -n "$left" ]; then
  echo "the journey left in its temporary folder:"
  echo "$left"
  exit 1
fi
