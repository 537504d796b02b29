#!/usr/bin/env bash
# Whole processes side by side: kvad and ekst against floor programs that
# write the same bytes with one write(2). Checks that every program writes
# its golden bytes, times the first build's and the floors interleaved (wall
# time, RUNS runs each), and, where valgrind is installed, counts the
# instructions of one run of each program of every build given: one table,
# each count with its ratio to the floor and to the first build.
#
#   bench/compare_processes.sh [BUILD_DIR] [RUNS] [OTHER...]
#       (defaults: build/release 400; RUNS 0 counts without timing)
#
# BUILD_DIR: a build folder with the floors (bench/floor_kvad and
# floor_ekst). Each OTHER: another build folder (its kvad/kvad and
# ekst/ekst) or a folder that holds kvad and ekst themselves, such as the
# usr/bin of an unpacked package (dpkg-deb -x).
#
# Every program runs in a fixed environment, env -i with PATH=/usr/bin:/bin
# and nothing else (the dynamic loader spends some 500 instructions on each
# variable of the environment), from a copy at a path of one length (a
# program's count moves by a few instructions with the length of its
# path).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-400}
shift $(($# < 2 ? $# : 2))
fixed_env=(env -i PATH=/usr/bin:/bin)

# The programs of a build folder or of a folder that holds them, by name.
program_of() {
  if [ -x "$1/$2/$2" ]; then echo "$1/$2/$2"; else echo "$1/$2"; fi
}
copies=$(mktemp -d)
trap 'rm -rf "$copies"' EXIT
# The copies: $copies/NN/kvad and ekst for the build of number NN (00 the
# floors, 01 BUILD_DIR, then each OTHER).
labels=(floor "$build" "$@")
mkdir -p "$copies/00"
cp "$build/bench/floor_kvad" "$copies/00/kvad"
cp "$build/bench/floor_ekst" "$copies/00/ekst"
number=1
for folder in "$build" "$@"; do
  slot=$copies/$(printf %02d "$number")
  mkdir -p "$slot"
  for program in kvad ekst; do
    cp "$(program_of "$folder" "$program")" "$slot/$program"
  done
  number=$((number + 1))
done
for slot in "$copies"/*; do
  for program in kvad ekst; do
    cmp -s <("${fixed_env[@]}" "$slot/$program") "tests/golden/$program.out" ||
      { echo "$slot/$program (${labels[10#${slot##*/}]}) does not write tests/golden/$program.out" >&2; exit 1; }
  done
done

if [ "$runs" -gt 0 ]; then
  "${fixed_env[@]}" "$build/bench/process_timer" "$runs" \
    "$copies/01/kvad" "$copies/00/kvad" "$copies/01/ekst" "$copies/00/ekst"
fi

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts"
  exit 0
fi
instructions() {
  "${fixed_env[@]}" "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ,
}
echo "instructions in one run (callgrind), in env -i PATH=/usr/bin:/bin:"
printf '%-40s %12s %8s %8s %12s %8s %8s\n' build kvad /floor /first ekst /floor /first
declare -A count
for slot in "$copies"/*; do
  n=${slot##*/}
  for program in kvad ekst; do
    count[$n.$program]=$(instructions "$slot/$program")
  done
  awk -v label="${labels[10#$n]}" -v k="${count[$n.kvad]}" -v e="${count[$n.ekst]}" \
    -v fk="${count[00.kvad]}" -v fe="${count[00.ekst]}" -v bk="${count[01.kvad]:-0}" -v be="${count[01.ekst]:-0}" \
    'function ratio(a, b) { return b > 0 ? sprintf("%.3f", a / b) : "" }
     BEGIN { printf "%-40s %12d %8s %8s %12d %8s %8s\n", label, k, ratio(k, fk), ratio(k, bk), e, ratio(e, fe), ratio(e, be) }'
done
