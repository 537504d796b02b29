#!/usr/bin/env bash
# Unpacks the libraries that the tests need (GoogleTest, GNU MPFR, GMP) of a
# foreign Debian architecture into a folder, without installing them: the
# cross builds of the tests link against that folder and run with it on
# their library path. Unpacking, not installing, keeps the host's own
# packages out of it, whatever versions the foreign architecture has.
#
#   tools/cross_sysroot.sh ARCH DIR      (ARCH: a Debian architecture, e.g. s390x, i386)
#
# The architecture must be known to dpkg (dpkg --add-architecture ARCH, then
# apt-get update).
set -euo pipefail
arch=$1
dir=$2
mkdir -p "$dir/debs"
cd "$dir/debs"
for package in libgtest-dev libmpfr-dev libmpfr6 libgmp-dev libgmp10 libgmpxx4ldbl; do
  ls "${package}"_*_"$arch".deb >/dev/null 2>&1 || apt-get download -q "$package:$arch"
done
for deb in *_"$arch".deb; do
  dpkg-deb -x "$deb" ..
done
