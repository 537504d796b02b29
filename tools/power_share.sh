#!/usr/bin/env bash
# A share of the exhaustive check of the power at the test function's
# exponent, on another target: every STEP-th positive finite single as a
# base. The target's results (its power_listing, run as the target's
# toolchain says) are compared bit for bit with the native build's, and the
# native build checks its own for the same bases against the exact
# reference (pow_exhaustive), so that each listed result is checked against
# GNU MPFR. Needs tools/cross_check.sh TARGET to have built the target, and
# a native build with the tests.
#
#   tools/power_share.sh TARGET NATIVE_BUILD STEP
#
# The bases are split into one part per core, listed and compared in
# parallel; prints the count of bases, of differences, and the time taken.
set -euo pipefail
target=$1
native=$(cd "$2" && pwd)
step=$3
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/cross-$target
mapfile -t run <"$build/emulator.txt"
listing=$build/support/power_listing
[ -x "$listing" ] || [ -x "$listing.exe" ] || { echo "$target: no power_listing in $build: run cross_check.sh first"; exit 1; }
[ -x "$listing" ] || listing=$listing.exe

last_base=$((0x7F7FFFFF))
bases=$(((last_base - 1) / step + 1))
parts=$(nproc)
started=$(date +%s)
work=$(mktemp -d "$build/power-share.XXXXXX")
trap 'rm -rf "$work"' EXIT
for ((part = 0; part < parts; part++)); do
  low=$((part * bases / parts))
  high=$(((part + 1) * bases / parts))
  [ "$high" -gt "$low" ] || continue
  first=$(printf %X $((1 + low * step)))
  last=$(printf %X $((1 + (high - 1) * step)))
  (
    if cmp -s <("${run[@]}" "$listing" third "$first" "$last" "$step") \
      <("$native/support/power_listing" third "$first" "$last" "$step"); then
      echo same >"$work/$part"
    else
      echo "$target: the bases $first to $last by $step differ from x86-64" >"$work/$part"
    fi
  ) &
done
wait
listed=$(date +%s)
differences=$(cat "$work"/* | grep -vc '^same$' || true)
cat "$work"/* | grep -v '^same$' || true
"$native/tests/pow_exhaustive" 1 7F7FFFFF "$step" | grep -v '^left to the general path, '
finished=$(date +%s)
echo "$target: $bases bases (every ${step}th), listed in $((listed - started)) s on $parts cores;" \
  "parts that differ from x86-64: $differences; the reference check $((finished - listed)) s"
[ "$differences" -eq 0 ]
