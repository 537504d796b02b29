#!/usr/bin/env bash
# Builds the programs and the failure fixture for another target with
# Debian's cross compilers, runs them as the target's toolchain file says
# (under qemu-user, wine or Node's WASI, or natively: i686 on x86-64), and compares
# every byte they write and every exit status with the golden files and with
# the fixture of a native x86-64 build, and the power's results on a fixed
# sample with the native build's. With --tests, also builds the tests
# for the target and runs the quick test suite there. With --exhaustive,
# builds the tests' exhaustive check of the power at the programs' exponent
# (pow_exhaustive: every positive finite single against GNU MPFR) and runs
# it on the target, after the comparisons; it takes long (a quarter of an
# hour on 15 cores for i686, natively), and `all` never runs it.
#
#   tools/cross_check.sh TARGET NATIVE_BUILD [--tests|--build-only|--exhaustive]
#   tools/cross_check.sh all NATIVE_BUILD
#
# `all` checks every target of the list as the list says (with the quick
# test suite, or the build alone), several side by side, and prints each
# target's lines in the list's order, with how long each step took. Targets
# of one triplet run one after another (the two Windows ones share
# wine's prefix). CROSS_CHECK_JOBS sets how many run at once (default: one
# for every four cores, at least two); each gets its share of the cores for
# its build.
#
# TARGET: a target of cmake/toolchains/targets.txt, whose line gives its
# toolchain file, its CMake options and what `all` runs there. NATIVE_BUILD:
# a build folder of this machine that has support/failure_fixture and
# support/power_listing. The build goes to build/cross-TARGET, and with `all`
# the target's lines also to build/cross-TARGET.log. Needs the target's
# cross compiler (for wasm32 Clang with Debian's WASI libraries), and
# qemu-user, wine64 with xvfb and xauth (a virtual display for wine's
# console), Node (for wasm32: tools/wasm_run.mjs runs the programs with
# its WASI), or for i686 Debian's libc6:i386 and libstdc++6:i386 (all of
# them installed by tools/packages.sh test); --tests and --exhaustive on
# Linux targets also need the target's test libraries where Debian has
# them, which tools/cross_sysroot.sh unpacks here.
set -euo pipefail
target=$1
native=$(cd "$2" && pwd)
mode=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)

targets=$root/cmake/toolchains/targets.txt
# A line of the table into one variable for each of its columns.
read_target_line() {
  read -r name toolchain processor triplet qemu multiarch debian_arch libs check extra <<<"$1"
}
if [ "$target" = all ]; then
  mkdir -p "$root/build"
  mapfile -t lines < <(grep -v '^#' "$targets")
  # Side by side: a target for every four cores that this process may run
  # on (nproc), and at least two, so that one target's runs, which take a
  # core each, overlap another's build.
  cores=$(nproc)
  jobs=${CROSS_CHECK_JOBS:-$(((cores + 3) / 4))}
  [ "$jobs" -ge 2 ] || jobs=2
  export CMAKE_BUILD_PARALLEL_LEVEL=$((cores / jobs + 1))
  # The targets, in groups of one triplet each, in the list's order;
  # the groups with the quick tests, which take longest, start first.
  declare -A group option tested
  triplets=()
  for line in "${lines[@]}"; do
    read_target_line "$line"
    rm -f "$root/build/cross-$name.status"
    case $check in
      tests) option[$name]=--tests tested[$triplet]=yes ;;
      build) option[$name]=--build-only ;;
      *) option[$name]= ;;
    esac
    [ -n "${group[$triplet]+set}" ] || triplets+=("$triplet")
    group[$triplet]+="$name "
  done
  first=() rest=()
  for triplet in "${triplets[@]}"; do
    if [ -n "${tested[$triplet]:-}" ]; then first+=("$triplet"); else rest+=("$triplet"); fi
  done
  check_group() {
    local name
    for name in $1; do
      "$0" "$name" "$native" ${option[$name]} </dev/null >"$root/build/cross-$name.log" 2>&1 &&
        echo 0 >"$root/build/cross-$name.status" || echo 1 >"$root/build/cross-$name.status"
    done
  }
  for triplet in "${first[@]}" "${rest[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      wait -n || true
    done
    check_group "${group[$triplet]}" &
  done
  wait
  status=0
  for line in "${lines[@]}"; do
    read -r name _ <<<"$line"
    cat "$root/build/cross-$name.log" 2>/dev/null || echo "$name: not checked (no log)"
    [ "$(cat "$root/build/cross-$name.status" 2>/dev/null)" = 0 ] || status=1
  done
  exit $status
fi
# The target's line: its toolchain file, its Debian architecture, whether
# Debian has its test libraries, its options.
line=$(awk -v t="$target" '$1 == t' "$targets")
[ -n "$line" ] || { echo "$target: no such target in $targets"; exit 1; }
read_target_line "$line"
[ "$extra" != - ] || extra=
case $mode in
  "" | --tests | --build-only | --exhaustive) ;;
  *) echo "$target: no such mode: $mode (--tests, --build-only or --exhaustive)"; exit 2 ;;
esac
# The exhaustive check compares with GNU MPFR, which only the targets whose
# test libraries Debian's archive has can build.
if [ "$mode" = --exhaustive ] && [ "$libs" != archive ]; then
  echo "$target: no GNU MPFR for the target, so no exhaustive check (the libs column of $targets)"
  exit 1
fi
mkdir -p "$root/build"
build=$root/build/cross-$target

options=(-DKVAD_EKST_TARGET="$target" -DCMAKE_BUILD_TYPE=Release -DKVAD_EKST_WARNINGS_AS_ERRORS=ON
  -DKVAD_EKST_BUILD_BENCHMARKS=OFF $extra)
if [ "$libs" = none ]; then
  # No packages of GoogleTest or GNU MPFR for the target: GoogleTest from
  # the sources of Debian's googletest, and the tests against GNU MPFR left
  # out.
  options+=(-DKVAD_EKST_GTEST_FROM_SOURCE=/usr/src/googletest -DKVAD_EKST_TESTS_NEED_MPFR=OFF)
fi
case $toolchain in
  windows-*)
    # wine gives a console to a program that makes one (the code-page tests
    # do) only where there is a display: the whole check runs on a virtual
    # one of its own, so that every wine process of it sees the same.
    if [ -z "${CROSS_CHECK_DISPLAY:-}" ]; then
      command -v xvfb-run >/dev/null && command -v xauth >/dev/null ||
        { echo "$target: needs xvfb-run and xauth (Debian's xvfb and xauth) for wine's console"; exit 1; }
      CROSS_CHECK_DISPLAY=1 exec xvfb-run -a "$0" "$@"
    fi
    exe=.exe
    wine=yes
    # Everything wine keeps goes to the build folder: its prefix, and a HOME
    # of its own for the folders it links the prefix's user folders to; no
    # menu entries, and no offer to download add-ons.
    export WINEPREFIX=${WINEPREFIX:-$root/build/wine-prefix} WINEDEBUG=-all
    export HOME=$root/build/wine-home
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    mkdir -p "$HOME"
    # Given a display, the code-page tests must get a console.
    export CONSOLE_REQUIRED=1
    mkdir -p "$WINEPREFIX"
    # wine makes its prefix at its first start, for some seconds, with
    # messages and a second configuration pass in the background: done here
    # and waited for, before any program of the build runs.
    "$(command -v wine || echo /usr/lib/wine/wine64)" wineboot --init >/dev/null 2>&1 || true
    wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
    "$wineserver" -w
    # One wine server for every run of the check, from the first to the
    # last. A server that ends with the prefix's last process (as Debian's
    # wrapper starts it, -p0) closes its socket while the next run may be
    # connecting, and that run is reset before its program starts. This one
    # persists (-p, after the wrapper's -p0) and is ended, with every process
    # of the prefix, however the check ends.
    "$wineserver" -p
    trap '"$wineserver" -k 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM HUP
    # The prefix's background processes start with the server's first
    # program: started here, with no descriptor of a run (a pipe that they
    # held open would keep that run's reader waiting for its end).
    "$(command -v wine || echo /usr/lib/wine/wine64)" wineboot >/dev/null 2>&1 </dev/null || true
    ;;
  wasm32)
    # WebAssembly modules, run by the toolchain's runner under Node's WASI.
    exe=.wasm
    wine=
    ;;
  *)
    exe=
    wine=
    if [ "$mode" = --tests ] || [ "$mode" = --exhaustive ] && [ "$libs" = archive ]; then
      export CROSS_SYSROOT=$root/build/sysroot-$debian_arch
      # One download at a time, where several targets are checked at once.
      flock "$root/build/sysroot.lock" \
        "$root/tools/cross_sysroot.sh" "$debian_arch" "$CROSS_SYSROOT" >"$build.sysroot.log" 2>&1 ||
        { cat "$build.sysroot.log"; exit 1; }
    fi
    ;;
esac
if [ "$mode" = --tests ] || [ "$mode" = --exhaustive ]; then
  options+=(-DBUILD_TESTING=ON -DKVAD_EKST_REQUIRE_TESTS=ON)
else
  options+=(-DBUILD_TESTING=OFF -DKVAD_EKST_BUILD_FIXTURES=ON)
fi

toolchain_file=$root/cmake/toolchains/$toolchain.cmake
# A build folder of another toolchain file, or of another target, starts
# anew: CMake reads the toolchain file of the first configuration again.
if [ -f "$build/CMakeCache.txt" ] &&
  ! { grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain_file" "$build/CMakeCache.txt" &&
    grep -qxF "KVAD_EKST_TARGET:STRING=$target" "$build/CMakeCache.txt"; }; then
  rm -rf "$build"
fi
started=$(date +%s)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  "${options[@]}" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
# Everything with the tests; else the programs and the fixtures, and for
# the exhaustive check its program.
case $mode in
  --tests) build_targets=() ;;
  --exhaustive) build_targets=(--target kvad ekst failure_fixture power_listing pow_exhaustive) ;;
  *) build_targets=(--target kvad ekst failure_fixture power_listing) ;;
esac
cmake --build "$build" "${build_targets[@]}" >"$build.build.log" 2>&1 || { tail -40 "$build.build.log"; exit 1; }
built=$(date +%s)
# What the programs load at their start: the C library alone, or what
# tools/check_libraries.py allows for the reason it gives.
if ! libraries=$(python3 "$root/tools/check_libraries.py" "$build/kvad/kvad$exe" "$build/ekst/ekst$exe"); then
  echo "$target: the programs need more than the C library:"
  echo "$libraries" | sed 's/^/  /'
  exit 1
fi
echo "$target: the programs load $(echo "$libraries" | sed -n 's/^  \([^:]*\):.*/\1/p' | sort -u | tr '\n' ' ')(tools/check_libraries.py)"
if [ "$mode" = --build-only ]; then
  echo "$target: built, not run (qemu-user cannot run its programs); build $((built - started)) s"
  exit 0
fi
# How this machine runs the target's programs (qemu-user, wine, Node's WASI,
# or natively), as the toolchain file says.
mapfile -t run <"$build/emulator.txt"
if [ "${#run[@]}" -eq 0 ]; then
  echo "$target: the toolchain found nothing to run the target's programs with (qemu-user, wine64 or node)"
  exit 1
fi

failures=0
rm -rf "$build/differences"
# Runs a command of the target; its standard output goes to $1, and its exit
# status is appended to it as a last line; its standard error goes to $1.err.
outcome() {
  local file=$1
  shift
  set +e
  "$@" >"$file" 2>"$file.err" </dev/null
  echo "status $?" >>"$file"
  set -e
}
# Says how the target's output $1 differs from the expected $2: the first
# line that differs on each side, and the first lines of the target's
# standard error; both files are kept in $build/differences.
show_difference() {
  local kept=$build/differences/$3
  mkdir -p "$build/differences"
  cp "$1" "$kept.out"
  cp "$2" "$kept.expected"
  cp "$1.err" "$kept.err" 2>/dev/null || true
  local line
  line=$(cmp "$1" "$2" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  if [ -n "$line" ]; then
    echo "  line $line, the target's: $(sed -n "${line}p" "$1" | od -An -c | tr -s ' ' | head -c 200)"
    echo "  line $line, expected:     $(sed -n "${line}p" "$2" | od -An -c | tr -s ' ' | head -c 200)"
  else
    echo "  $(cmp "$1" "$2" 2>&1 | head -c 200 || true)"
  fi
  [ ! -s "$1.err" ] || echo "  its standard error: $(head -c 300 "$1.err" | tr '\n' ' ')"
  echo "  (kept in $kept.*)"
}
for program in kvad ekst; do
  outcome "$build/$program.out" "${run[@]}" "$build/$program/$program$exe"
  { cat "$root/tests/golden/$program.out"; echo "status 0"; } >"$build/$program.expected"
  if ! cmp -s "$build/$program.out" "$build/$program.expected"; then
    echo "$target: $program does not write its golden bytes with status 0"
    show_difference "$build/$program.out" "$build/$program.expected" "$program"
    failures=$((failures + 1))
  fi
done
cases=0
for name in $("$native/support/failure_fixture" --list); do
  for extra in "" record; do
    outcome "$build/case.out" "${run[@]}" "$build/support/failure_fixture$exe" "$name" $extra
    outcome "$build/case.expected" "$native/support/failure_fixture" "$name" $extra
    cases=$((cases + 1))
    if ! cmp -s "$build/case.out" "$build/case.expected"; then
      echo "$target: failure case $name $extra differs from x86-64"
      show_difference "$build/case.out" "$build/case.expected" "$name${extra:+-$extra}"
      failures=$((failures + 1))
    fi
  done
done
# The power's results on a fixed sample, against the native build's, which
# its tests check against the exact reference.
outcome "$build/power.out" "${run[@]}" "$build/support/power_listing$exe" sample
outcome "$build/power.expected" "$native/support/power_listing" sample
if ! cmp -s "$build/power.out" "$build/power.expected"; then
  echo "$target: the power's sample differs from x86-64"
  show_difference "$build/power.out" "$build/power.expected" power-sample
  failures=$((failures + 1))
fi
compared=$(date +%s)

if [ "$mode" = --tests ]; then
  # The quick suite, as its test preset selects it (read from the tree).
  (cd "$root" && ctest --preset quick --test-dir "$build" -j "$(nproc)") \
    >"$build.test.log" 2>&1 || { tail -60 "$build.test.log"; failures=$((failures + 1)); }
  # Each case of the console, by name, so that the log shows it ran.
  grep -E 'Test +#[0-9]+: .*(ProgramOnTheConsole|CodePage\.)' "$build.test.log" | sed -E "s/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /$target: /" || true
  grep -E 'tests passed|tests failed' "$build.test.log" | sed "s/^/$target: /"
elif [ "$mode" = --exhaustive ]; then
  # Its count of bases and of differences, and the bases it leaves to the
  # general path, in the log (-V); a day at most (CTest's default is 25
  # minutes, and a target under qemu-user takes hours).
  ctest --test-dir "$build" -R '^pow_real_exhaustive$' -V --timeout 86400 >"$build.test.log" 2>&1 ||
    { tail -20 "$build.test.log"; failures=$((failures + 1)); }
  grep -E 'checked [0-9]+ bases|tests passed,' "$build.test.log" | sed -E "s/^([0-9]+: )?/$target: /" || true
fi
finished=$(date +%s)
if [ -n "$wine" ]; then
  # The server and wine's processes end before the display does.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
fi

echo "$target: programs, $cases failure cases and the power's sample compared, $failures differences;" \
  "build $((built - started)) s, runs $((compared - built)) s, tests $((finished - compared)) s"
[ "$failures" -eq 0 ]
