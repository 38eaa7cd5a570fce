#!/usr/bin/env bash
# The whole suite leaves nothing in the temporary folder: it runs with TMPDIR
# set to a fresh empty folder, which must be empty afterwards. What is left
# (a test's own files, a program's process folder that outlived its process,
# a file written by a process that outlived its test) is listed, and the
# check fails. The tests themselves failing fails it too.
# Usage: scripts/check_temp_leftovers.sh [BUILD_DIR] [ctest options...]
#   without options: ctest -j NPROC --output-on-failure
# The Qt platform is the launcher's (offscreen) unless QT_QPA_PLATFORM says.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)" || exit 2
shift || true
options=("$@")
if ((${#options[@]} == 0)); then options=(-j "$(nproc)" --output-on-failure); fi

temp="$(mktemp -d "${TMPDIR:-/tmp}/crv-leftovers.XXXXXX")" || exit 2
trap 'rm -rf -- "$temp"' EXIT
# Open for passage, as /tmp is: the tests that act as another user reach
# their folders through it.
chmod 711 "$temp" || exit 2

(cd "$build" && TMPDIR="$temp" ctest "${options[@]}")
status=$?

left="$(cd "$temp" && find . -mindepth 1 | sort)"
if [ -n "$left" ]; then
  echo "the suite left in its temporary folder $temp:" >&2
  echo "$left" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "the suite failed (ctest ended with $status); it left nothing in the temporary folder" >&2
  exit "$status"
fi
echo "the suite left nothing in the temporary folder"
