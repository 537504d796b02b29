#!/usr/bin/env bash
# Instructions per call of the power, each version over each set of
# arguments of bench/pow_instructions: callgrind counts only inside the
# version's entry point (positive_power_plain, positive_power_fused, or the
# version of pow_real chosen on this machine; everything that it calls
# included), over 10 passes.
#
#   bench/pow_instructions.sh [BUILD_DIR]    (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release}/bench/pow_instructions
passes=10
for set in kvad bases pairs; do
  for version in plain fused pow_real; do
    entry="positive_power_$version*"
    [ "$version" = pow_real ] && entry='*::pow_real_*'

    size=$("$program" "$set" "$version" 0 2>/dev/null) || { echo "$set $version: not available here"; continue; }
    inside=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=$entry" \
      "$program" "$set" "$version" "$passes" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,)
    awk -v s="$set" -v v="$version" -v a="$inside" -v n="$size" -v p="$passes" \
      'BEGIN { printf "%-6s %-6s %6.1f instructions per call\n", s, v, a / (p * n) }'
  done
done
