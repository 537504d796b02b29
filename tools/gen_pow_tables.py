#!/usr/bin/env python3
"""Writes common/power/pow_tables.cpp: the tables and polynomial coefficients of
the fast path of the power function, each value the double nearest to the
exact one (computed here with 60 decimal digits)."""
from decimal import Decimal, getcontext
from fractions import Fraction
import pathlib
import re
import sys

getcontext().prec = 60
LN2 = Decimal(2).ln()

# The sizes, read from the header that the C++ code uses.
HEADER = pathlib.Path(__file__).resolve().parent.parent / "common" / "power" / "pow_tables.h"
constants = dict(re.findall(r"inline constexpr int (\w+) = (\d+);", HEADER.read_text()))
LOG_TABLE_SIZE = 1 << int(constants["pow_log_table_bits"])
EXP2_TABLE_SIZE = 1 << int(constants["pow_exp2_table_bits"])
LOG2_DEGREE = int(constants["pow_log2_degree"])
EXP2_DEGREE = int(constants["pow_exp2_degree"])
HALF = LOG_TABLE_SIZE // 2  # entries below 1, of width 1/(2 LOG_TABLE_SIZE); those above, 1/LOG_TABLE_SIZE


def nearest_double(d):
    return float(d)  # Decimal -> float is correctly rounded


def round_to_bits(q, bits):
    """q (a Fraction > 0) rounded to `bits` significant bits."""
    e = 0
    while q >= 2:
        q /= 2
        e += 1
    while q < 1:
        q *= 2
        e -= 1
    scaled = q * 2 ** (bits - 1)
    n = round(scaled)
    return Fraction(n, 2 ** (bits - 1)) * Fraction(2) ** e


def log2(q):
    return (Decimal(q.numerator).ln() - Decimal(q.denominator).ln()) / LN2


rows = []
for i in range(LOG_TABLE_SIZE):
    if i < HALF:
        lo = Fraction(3, 4) + Fraction(i, 2 * LOG_TABLE_SIZE)
        hi = lo + Fraction(1, 2 * LOG_TABLE_SIZE)
    else:
        lo = 1 + Fraction(i - HALF, LOG_TABLE_SIZE)
        hi = lo + Fraction(1, LOG_TABLE_SIZE)
    if i in (HALF - 1, HALF):
        c = Fraction(1)  # no table offset next to 1, where log2 x is small
    else:
        c = round_to_bits(1 / ((lo + hi) / 2), 20)
    minus_log2_c = -log2(c) if c != 1 else Decimal(0)
    rows.append((float(c), nearest_double(128 * minus_log2_c)))

exp_rows = [nearest_double((Decimal(j) / EXP2_TABLE_SIZE * LN2).exp()) for j in range(EXP2_TABLE_SIZE)]

# 128 log2(1 + r) = sum a_k r^k, a_k = 128 (-1)^(k+1) / (k ln 2).
log_coefficients = []
for k in range(1, LOG2_DEGREE + 1):
    log_coefficients.append(nearest_double(128 * Decimal((-1) ** (k + 1)) / (k * LN2)))
# In g = 128 z - k, |g| <= 1/2: 2^(g/128) = 1 + sum b_k g^k, b_k = (ln 2 / 128)^k / k!.
exp_coefficients = []
fact = 1
for k in range(1, EXP2_DEGREE + 1):
    fact *= k
    exp_coefficients.append(nearest_double((LN2 / 128) ** k / fact))

out = ["// Written by tools/gen_pow_tables.py; do not edit.", "// clang-format off", '#include "pow_tables.h"', ""]
out.append("const pow_log_entry pow_log_table[pow_log_table_size] = {")
for c, l in rows:
    out.append(f"    {{{c.hex()}, {l.hex()}}},")
out.append("};")
out.append("")
out.append("const double pow_exp2_table[pow_exp2_table_size] = {")
for v in exp_rows:
    out.append(f"    {v.hex()},")
out.append("};")
out.append("")
out.append("const double pow_log2_coefficients[pow_log2_degree] = {")
for v in log_coefficients:
    out.append(f"    {v.hex()},")
out.append("};")
out.append("")
out.append("const double pow_exp2_coefficients[pow_exp2_degree] = {")
for v in exp_coefficients:
    out.append(f"    {v.hex()},")
out.append("};")
# The committed file by default; a test writes to a temporary file and
# compares the two.
if len(sys.argv) > 1:
    path = pathlib.Path(sys.argv[1])
else:
    path = pathlib.Path(__file__).resolve().parent.parent / "common" / "power" / "pow_tables.cpp"
path.write_text("\n".join(out) + "\n")
