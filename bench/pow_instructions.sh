#!/usr/bin/env bash
# Instructions per call of the power, each version over each set of
# arguments of bench/pow_instructions: callgrind counts only inside the
# version's entry point (positive_power_plain, positive_power_fused, or the
# version of pow_real or of pow_real_third chosen on this machine;
# everything that it calls included), over 10 passes. In a fixed
# environment, as every instruction count here: env -i with
# PATH=/usr/bin:/bin alone.
#
#   bench/pow_instructions.sh [BUILD_DIR]    (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release}/bench/pow_instructions
passes=10
for set in kvad bases pairs; do
  for version in plain fused pow_real pow_real_third; do
    case $version in
      pow_real) entry='*::pow_real_plain*' entry_fused='*::pow_real_fused*' ;;
      pow_real_third) entry='*::pow_real_third_plain*' entry_fused='*::pow_real_third_fused*' ;;
      *) entry="positive_power_$version*" entry_fused=$entry ;;
    esac

    size=$(env -i PATH=/usr/bin:/bin "$program" "$set" "$version" 0 2>/dev/null) || { echo "$set $version: not available here"; continue; }
    inside=$(env -i PATH=/usr/bin:/bin "$(command -v valgrind)" --tool=callgrind --callgrind-out-file=/dev/null "--toggle-collect=$entry" "--toggle-collect=$entry_fused" \
      "$program" "$set" "$version" "$passes" 2>&1 >/dev/null | sed -n 's/.*refs: *//p' | tr -d ,)
    awk -v s="$set" -v v="$version" -v a="$inside" -v n="$size" -v p="$passes" \
      'BEGIN { printf "%-6s %-6s %6.1f instructions per call\n", s, v, a / (p * n) }'
  done
done
