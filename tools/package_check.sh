#!/usr/bin/env bash
# Builds the Debian package twice, from copies of the source tree in two
# folders of different depth and at two different times, with the tests and
# without them, and checks that the two .deb files are bit-identical; runs lintian on it (no error, no
# warning); installs it with dpkg, runs kvad and ekst from PATH against the
# golden files, checks that man finds both manual pages and that the
# programs load the C library alone (tools/check_libraries.py), and removes
# the package again. Needs root for dpkg -i.
#
#   tools/package_check.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
package=kvad-ekst
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
deb=${package}_${version}_$arch.deb

# Builds the package in a copy of the tracked (and new, unignored) files of
# the tree under folder $1, with the options DEB_BUILD_OPTIONS=$2; the .deb
# lands in $1.
build_in() {
  local tree=$1/$package-$version
  mkdir -p "$tree"
  (cd "$root" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$tree"
  local started=$(date +%s)
  (cd "$tree" && DEB_BUILD_OPTIONS=$2 dpkg-buildpackage -b -us -uc -J"$(nproc)") >"$1/build.log" 2>&1 ||
    { tail -60 "$1/build.log"; exit 1; }
  echo "package built in $1${2:+ ($2)} in $(($(date +%s) - started)) s"
}
# The first build runs the quick test suite; the second leaves it out
# (nocheck), which must not change a bit of the package either.
build_in "$work/first" ""
sleep 2  # a later time: no timestamp may reach the package
build_in "$work/second/one/level/deeper" nocheck
if ! cmp "$work/first/$deb" "$work/second/one/level/deeper/$deb"; then
  echo "the two builds of $deb differ"
  exit 1
fi
echo "the two builds of $deb are bit-identical: $(sha256sum <"$work/first/$deb" | cut -d' ' -f1)"

lintian --fail-on error,warning "$work/first/$deb"
echo "lintian: no error, no warning"

dpkg -i "$work/first/$deb" >/dev/null
failures=0
for program in kvad ekst; do
  path=$(command -v "$program")
  if "$program" | cmp -s - "$root/tests/golden/$program.out"; then
    echo "$path writes tests/golden/$program.out"
  else
    echo "$path does not write tests/golden/$program.out"
    failures=$((failures + 1))
  fi
  man -w "$program" || failures=$((failures + 1))
done
# What the installed programs load at their start.
python3 "$root/tools/check_libraries.py" "$(command -v kvad)" "$(command -v ekst)" || failures=$((failures + 1))
dpkg -r "$package" >/dev/null
[ "$failures" -eq 0 ]
