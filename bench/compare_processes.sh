#!/usr/bin/env bash
# Whole processes side by side: kvad and ekst against floor programs that
# write the same bytes with one write(2). Checks that all four write their
# golden bytes, times them interleaved (wall time, RUNS runs each), and,
# where valgrind is installed, counts the instructions of each run.
#
#   bench/compare_processes.sh [BUILD_DIR] [RUNS]    (defaults: build/release 400)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-400}
kvad=$build/kvad/kvad
ekst=$build/ekst/ekst
floor_kvad=$build/bench/floor_kvad
floor_ekst=$build/bench/floor_ekst

for pair in "$kvad kvad" "$floor_kvad kvad" "$ekst ekst" "$floor_ekst ekst"; do
  set -- $pair
  cmp -s <("$1") "tests/golden/$2.out" || { echo "$1 does not write tests/golden/$2.out" >&2; exit 1; }
done

"$build/bench/process_timer" "$runs" "$kvad" "$floor_kvad" "$ekst" "$floor_ekst"

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: no instruction counts"
  exit 0
fi
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*refs: *//p' | tr -d ,
}
declare -A count
for program in "$kvad" "$floor_kvad" "$ekst" "$floor_ekst"; do
  count[$program]=$(instructions "$program")
  printf '%-40s %10d instructions\n' "$program" "${count[$program]}"
done
for pair in "$kvad $floor_kvad" "$ekst $floor_ekst"; do
  set -- $pair
  awk -v a="${count[$1]}" -v b="${count[$2]}" -v p="$1" -v f="$2" \
    'BEGIN { printf "instruction ratio %s / %s: %.3f\n", p, f, a / b }'
done
