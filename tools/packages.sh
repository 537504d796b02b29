#!/usr/bin/env bash
# Installs the Debian packages that the project needs, those of them that
# are missing (apt-get, as root; nothing is done when all are there).
#
#   tools/packages.sh build    # to build and run the programs
#   tools/packages.sh test     # to build and pass all tests, every target included
#
# The one list of the project's packages: README and CI use this script.
# The Linux targets' cross compilers and the foreign architectures come from
# the table of targets, cmake/toolchains/targets.txt.
set -euo pipefail
targets=$(dirname "$0")/../cmake/toolchains/targets.txt

# Compiler, CMake and Ninja: enough for the programs; make for a plain
# `cmake -S . -B build`, whose default generator is Unix Makefiles.
build=(cmake ninja-build g++ make)

# For the tests, on top:
test=(
  clang libclang-rt-14-dev   # the Clang build and the fuzz targets' libFuzzer
  clang-format               # the test that the sources keep their format
  libgtest-dev googletest    # GoogleTest; its sources for the targets without a package of it
  libbenchmark-dev           # the benchmarks
  libmpfr-dev pkgconf        # GNU MPFR, the exact reference of the power's tests, found by pkg-config
  valgrind                   # the memory-checker test and the instruction counts
  python3                    # the library's layer check and the power's tables
  sollya gappa               # the proofs of the power's error budgets
  libc6:i386 libstdc++6:i386 # i686, run natively with the i386 libraries
  qemu-user                  # runs the other Linux targets
  g++-mingw-w64-x86-64 wine64 xvfb xauth  # Windows, under wine, on a virtual display for its console
  wasi-libc                  # wasm32-wasi (built by clang): the C library, its headers and start files
  libc++-14-dev-wasm32 libc++abi-14-dev-wasm32  # wasm32-wasi: the C++ library and its ABI library, which clang++ links
  libclang-rt-14-dev-wasm32  # wasm32-wasi: Clang's built-in functions, which every program links
  lld-14                     # wasm32-wasi: the linker, wasm-ld
  nodejs                     # wasm32-wasi: Node's WASI runs its programs and tests (tools/wasm_run.mjs)
  chromium                   # wasm32-wasi: the page's test in a headless browser (web/check_page.py)
  fonts-dejavu-core          # a font with Cyrillic letters for the page's screenshots
  dpkg-dev debhelper lintian man-db       # the Debian package: build, check, install
)
# From the table: each Linux target's cross compiler, g++-TRIPLET (a Linux
# target has a multiarch folder), and the foreign architectures whose test
# libraries tools/cross_sysroot.sh downloads (the targets checked with the
# tests whose libraries Debian's archive has; i386 is also the architecture
# of the i686 libraries above).
architectures=()
while read -r name _ _ triplet _ multiarch debian libs check _; do
  case $name in '#'* | '') continue ;; esac
  [ "$multiarch" = - ] || test+=("g++-$triplet")
  if [ "$libs" = archive ] && [ "$check" = tests ]; then
    architectures+=("$debian")
  fi
done <"$targets"

case ${1:-} in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  *)
    echo "usage: $0 build|test" >&2
    exit 2
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$package")
done
foreign=()
if [ "$1" = test ]; then
  for arch in "${architectures[@]}"; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || foreign+=("$arch")
  done
fi
if [ ${#missing[@]} -eq 0 ] && [ ${#foreign[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]}${foreign[*]:+ (and the architectures ${foreign[*]})};" \
    "run $0 $1 as root to install them" >&2
  exit 1
fi
for arch in "${foreign[@]}"; do
  dpkg --add-architecture "$arch"
done
export DEBIAN_FRONTEND=noninteractive
apt-get update
if [ ${#missing[@]} -ne 0 ]; then
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
