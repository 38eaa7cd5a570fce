#!/usr/bin/env bash
# Builds the Debian package the way a release is built (no tests, GoogleTest
# not even looked for, the flags of dpkg-buildflags), checks what it holds and
# what it depends on, runs lintian on it (no error, no warning but those
# explained below), checks every binary's hardening, unpacks it into a
# scratch root, finds every library each binary needs, validates the desktop
# entries, and starts the unpacked CRV_Sci under an X server with
# a window manager: once with no settings at all, once on a sample workspace
# written by the unpacked crv_sample. Each start reaches the main window and
# leaves through File > Exit with status 0. The programs must hold no
# test-only code (recording presenter, window pictures, fake engine).
# Usage: packaging/check_package.sh [BUILD_DIR]   (CRV_JOBS: parallel jobs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-package}"
# The package's version is the programs' own, the one their About box shows.
version="$(sed -n 's/^version=//p' "$root/resources/identity/identity_fld.txt")"
arch="$(dpkg --print-architecture)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
deb="corvane_${version}_${arch}.deb"
# Where the package keeps the engine: a folder of its own, off the loader's path.
engine="./usr/lib/$multiarch/corvane/libcrv50.so"

fail() {
  echo "package check: $*" >&2
  exit 1
}

command -v lintian >/dev/null || fail "lintian is missing (scripts/deps.sh tests installs it)"
changelog_version="$(dpkg-parsechangelog -l "$root/packaging/debian/changelog" -S Version)"
[ "$changelog_version" = "$version" ] ||
  fail "packaging/debian/changelog's newest entry is $changelog_version, the programs' version $version"

echo "-- building $deb in $build"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja --no-warn-unused-cli -DCMAKE_COMPILE_WARNING_AS_ERROR="${CRV_WARNINGS_AS_ERRORS:-OFF}" -DCRV_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCRV_DPKG_BUILDFLAGS=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${CRV_JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/corvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/corvane_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ "${debs[0]}" = "$build/$deb" ] || fail "expected one $deb, found: ${debs[*]}"
package="$build/$deb"

echo "-- contents"
# Exactly the five programs' files, the entries, icons, manual pages and
# docs: no test, benchmark or fuzz binary, nothing outside /usr.
listing="$(dpkg-deb -c "$package" | awk '{print $6}' | grep -v '/$')"
expected_files=(
  ./usr/bin/CRV ./usr/bin/CRV_Sci ./usr/bin/crv50 ./usr/bin/crv_sample "$engine"
  ./usr/share/applications/corvane-crv.desktop ./usr/share/applications/corvane-crv-sci.desktop
  ./usr/share/icons/hicolor/scalable/apps/corvane-crv.svg
  ./usr/share/icons/hicolor/48x48/apps/corvane-crv-sci.png
  ./usr/share/man/man1/CRV.1.gz ./usr/share/man/man1/CRV_Sci.1.gz ./usr/share/man/man1/crv50.1.gz
  ./usr/share/man/man1/crv_sample.1.gz
  ./usr/share/doc/corvane/copyright ./usr/share/doc/corvane/changelog.gz
  ./usr/share/doc/corvane/README.md.gz ./usr/share/doc/corvane/docs/architecture.md.gz
  ./usr/share/doc/corvane/docs/performance.md.gz
)
for f in "${expected_files[@]}"; do
  grep -qxF "$f" <<<"$listing" || fail "$deb lacks $f"
done
unexpected="$(grep -v -E '^\./usr/(bin/(CRV|CRV_Sci|crv50|crv_sample)|lib/'"$multiarch"'/corvane/libcrv50\.so|share/(applications|icons/hicolor|doc/corvane)/.*|share/man/man1/(CRV|CRV_Sci|crv50|crv_sample)\.1\.gz)$' <<<"$listing" || true)"
[ -z "$unexpected" ] || fail "$deb holds files it should not: $unexpected"
# Documents over 4 kB go compressed (Debian policy 12.3); the copyright
# file never is.
large_docs="$(dpkg-deb -c "$package" | awk '$3 > 4096 && $6 ~ /^\.\/usr\/share\/doc\/corvane\// && $6 !~ /\.gz$/ && $6 != "./usr/share/doc/corvane/copyright" {print $6}')"
[ -z "$large_docs" ] || fail "$deb holds documents over 4 kB uncompressed: $large_docs"
# The engine is a private library: no maintainer script runs ldconfig, no
# trigger, no shlibs entry. The control archive holds only these two files.
control="$(dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -v '/$' | sort | tr '\n' ' ')"
[ "$control" = "./control ./md5sums " ] || fail "$deb's control archive holds: $control"

echo "-- lintian"
# No error and no warning, but those explained here (one tag a line, with
# why it is as it is); information tags are shown, not judged.
explained_warnings=(
)
lintian_out="$(lintian --display-info --fail-on none "$package" 2>&1 |
  grep -v '^running with root privileges is not recommended!$')" || fail "lintian failed: $lintian_out"
grep -E '^[EWI]: ' <<<"$lintian_out" | sed 's/^/   /' || true
while read -r level _ tag _; do
  case "$level" in
    E:) fail "lintian reports an error: $tag" ;;
    W:)
      known=0
      for w in "${explained_warnings[@]}"; do [ "$w" = "$tag" ] && known=1; done
      [ "$known" -eq 1 ] || fail "lintian warns, unexplained: $tag"
      ;;
  esac
done < <(grep -E '^[EW]: ' <<<"$lintian_out" || true)

echo "-- dependencies"
depends="$(dpkg-deb -f "$package" Depends)"
echo "   Depends: $depends"
# One package name a line, versions and alternatives' bars taken off.
names="$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g')"
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 fonts-liberation2; do
  grep -qxF "$d" <<<"$names" || fail "Depends lacks $d"
done

scratch="$(mktemp -d "${TMPDIR:-/tmp}/corvane-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
unpacked="$scratch/root"
dpkg-deb -x "$package" "$unpacked"

echo "-- libraries of every binary"
for f in "$unpacked"/usr/bin/* "$unpacked/$engine"; do
  out="$(ldd "$f" 2>&1)" || fail "ldd $f: $out"
  if grep -q "not found" <<<"$out"; then fail "$f: $(grep 'not found' <<<"$out")"; fi
done

echo "-- hardening"
# What dpkg-buildflags asked for, as the binaries hold it: position
# independent, relocations read-only after start and bound at start (RELRO,
# BIND_NOW), the stack protector and the fortified C library calls.
for f in "$unpacked"/usr/bin/* "$unpacked/$engine"; do
  headers="$(readelf -W -h -l -d "$f")" || fail "readelf $f failed"
  grep -qE 'Type: +DYN' <<<"$headers" || fail "$f is not position independent"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$f has no RELRO segment"
  grep -qE '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$headers" || fail "$f is not bound at start (BIND_NOW)"
  symbols="$(readelf -W --dyn-syms "$f")" || fail "readelf $f failed"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$f has no stack protector"
  grep -qE ' __[a-z_]+_chk(@| )' <<<"$symbols" || fail "$f calls no fortified function"
done
# The programs export their symbols (the engine's message hook finds them
# so), which also shows whether any test-only code was linked in.
for f in "$unpacked"/usr/bin/CRV "$unpacked"/usr/bin/CRV_Sci; do
  symbols="$(nm -D -C "$f")" || fail "nm $f failed"
  grep -q "QtMessagePresenter" <<<"$symbols" || fail "nm shows no symbols of $f"
  if grep -E "RecordingPresenter|saveSnapshot|FakeEngine|journey" <<<"$symbols" >"$scratch/test-code.txt"; then
    fail "$f holds test-only code: $(head -n 3 "$scratch/test-code.txt")"
  fi
done
# The engine is opened at run time, so ldd does not show it: the driver
# binds it from the package's folder as the programs do.
env -u LD_LIBRARY_PATH "$unpacked/usr/bin/crv50" lldist 38 77 39 77 >"$scratch/lldist.txt" ||
  fail "the unpacked crv50 could not use the engine"
grep -qx "distance=60" "$scratch/lldist.txt" || fail "crv50 lldist printed: $(cat "$scratch/lldist.txt")"
# Its version, and the programs' (the package's) where that is another.
"$unpacked/usr/bin/crv50" --version >"$scratch/version.txt"
grep -qE "^crv50 [0-9.]+$" <(head -n 1 "$scratch/version.txt") || fail "crv50 --version: $(cat "$scratch/version.txt")"
grep -qE "^crv50 $version\$|^Corvane $version " "$scratch/version.txt" ||
  fail "crv50 --version does not name the package's version $version: $(cat "$scratch/version.txt")"

echo "-- desktop entries"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop

echo "-- the unpacked CRV_Sci under xvfb"
# A home of its own: no settings variable, no XDG folders set, so the
# program's defaults are what is checked, and nobody's own settings are
# touched.
home="$scratch/home"
mkdir -p "$home"
start() {
  env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$scratch" LANG=C.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/packaging/start_and_exit.sh" \
    "$unpacked/usr/bin/CRV_Sci" "$scratch/$1.log"
}
settings="$home/.config/QVA/Corvane/5.0.ini"

# First start: nothing there yet. The program makes its work folders and,
# on Exit, its settings file.
start first || fail "first start failed: $(cat "$scratch/first.log")"
[ -f "$settings" ] || fail "no settings file at $settings after the first start"
for d in Data Output User; do
  [ -d "$home/.local/share/Corvane/$d" ] || fail "no default $d folder after the first start"
done
grep -qx "Model Type=SCI" "$settings" || fail "the settings do not name the scientific edition"

# Second start: the settings point at a sample workspace written by the
# unpacked crv_sample, as a user's Location of Files would. The program keeps
# them: every database it names is there.
work="$home/workspace"
"$unpacked/usr/bin/crv_sample" "$work" >/dev/null
"$root/scripts/workspace_paths.sh" "$work" >"$settings"
start second || fail "start on the sample workspace failed: $(cat "$scratch/second.log")"
grep -qx "FCC Database=$work/db/FMALL.dat" "$settings" || fail "the workspace's FM database was dropped"
grep -qx "Data Folder=$work/Data/" "$settings" || fail "the workspace's Data folder was dropped"
echo "package check: $deb passed"
