#!/bin/sh
# Every test of the build runs through this (the test executables' launcher,
# see cmake/TestEnvironment.cmake), so a bare `ctest` in any shell runs the
# tests as scripts/test.sh and CI do, and no test touches the user's own
# files:
#   - the Qt platform is the offscreen one unless the caller asks for a real
#     X server (QT_QPA_PLATFORM=xcb, as CI does under xvfb-run); a test asked
#     to run on an X server when there is none (no DISPLAY) is skipped;
#   - CORVANE_SETTINGS is the build's test settings file unless set;
#   - HOME and the XDG configuration, data, cache and runtime folders are a fresh
#     folder of this run under the build's scratch folder (Qt keeps its file
#     dialogs' history there), removed when the test ends. Each run has its
#     own, so tests running side by side never write one file;
#   - TMPDIR is a fresh folder of this run inside the caller's TMPDIR (or
#     /tmp), named after the test's executable. When the test ends, the
#     programs' per-user temporary folders (corvane-<uid>/, which they keep
#     once made and leave empty) are removed, and then the folder itself
#     when nothing else is left; whatever a test leaves behind stays there,
#     named, for scripts/check_temp_leftovers.sh to find. It stays inside
#     the caller's TMPDIR rather than the build, and open to others for
#     passage (0711), because the tests that act as another user reach
#     their folders in it, as they do through /tmp.
#
# run_test.sh SCRATCH SETTINGS COMMAND [ARG]...
set -u
skip=77  # the tests' SKIP_RETURN_CODE
scratch=$1
settings=$2
shift 2

# The build lists a GoogleTest executable's tests through here too
# (--gtest_list_tests): listing needs no screen, so it is never skipped.
listing=""
for arg in "$@"; do [ "$arg" = "--gtest_list_tests" ] && listing=1; done

case "${QT_QPA_PLATFORM:-}" in
xcb*)
  if [ -z "${DISPLAY:-}" ] && [ -z "$listing" ]; then
    echo "skipped: QT_QPA_PLATFORM asks for an X server (xcb) and DISPLAY is not set"
    exit $skip
  fi
  ;;
offscreen*) ;;
*) QT_QPA_PLATFORM=offscreen ;;
esac
export QT_QPA_PLATFORM

: "${CORVANE_SETTINGS:=$settings}"
export CORVANE_SETTINGS

# The X server's cookie stays where the user's session keeps it.
if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -n "${HOME:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY="$HOME/.Xauthority"
fi

mkdir -p "$scratch" || exit 1
home=$(mktemp -d "$scratch/home.XXXXXX") || exit 1
temp=""
# Empty per-user folders go; anything else a test left stays, and is named.
tidy_temp() {
  [ -n "$temp" ] || return 0
  for user_folder in "$temp"/corvane-*; do
    if [ -d "$user_folder" ] && [ ! -L "$user_folder" ]; then rmdir -- "$user_folder" 2>/dev/null; fi
  done
  if ! rmdir -- "$temp" 2>/dev/null; then
    echo "left in the test's temporary folder $temp:" >&2
    (cd "$temp" && find . -mindepth 1 | sort) >&2
  fi
}
# A test ended by its timeout (TERM) leaves no home behind either.
trap 'rm -rf -- "$home"; tidy_temp' EXIT
test_name=$(basename -- "$1" | tr -c 'A-Za-z0-9_.\n-' '_')
temp=$(mktemp -d "${TMPDIR:-/tmp}/crv-test-$test_name.XXXXXX") || exit 1
chmod 711 "$temp" || exit 1
trap 'exit 143' TERM
trap 'exit 130' INT
export HOME="$home"
export TMPDIR="$temp"
export XDG_CONFIG_HOME="$home/.config"
export XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache"
export XDG_STATE_HOME="$home/.local/state"
# Qt's runtime folder too, which it would otherwise make in the temporary
# folder ("runtime-USER") and leave there.
export XDG_RUNTIME_DIR="$home/.runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" || exit 1

"$@"
exit $?
