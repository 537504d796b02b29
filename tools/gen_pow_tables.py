#!/usr/bin/env python3
"""Writes common/power/pow_tables.cpp: the tables and polynomial coefficients of
the fast path of the power function, each value the double nearest to the
exact one (computed here with 60 decimal digits)."""
from decimal import Decimal, getcontext
from fractions import Fraction
import pathlib

getcontext().prec = 60
LN2 = Decimal(2).ln()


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
for i in range(256):
    if i < 128:
        lo = Fraction(3, 4) + Fraction(i, 512)
        hi = lo + Fraction(1, 512)
    else:
        lo = 1 + Fraction(i - 128, 256)
        hi = lo + Fraction(1, 256)
    if i in (127, 128):
        c = Fraction(1)  # no table offset next to 1, where log2 x is small
    else:
        c = round_to_bits(1 / ((lo + hi) / 2), 20)
    minus_log2_c = -log2(c) if c != 1 else Decimal(0)
    rows.append((float(c), nearest_double(128 * minus_log2_c)))

exp_rows = [nearest_double((Decimal(j) / 128 * LN2).exp()) for j in range(128)]

# 128 log2(1 + r) = sum a_k r^k, a_k = 128 (-1)^(k+1) / (k ln 2).
log_coefficients = []
for k in range(1, 7):
    log_coefficients.append(nearest_double(128 * Decimal((-1) ** (k + 1)) / (k * LN2)))
# In g = 128 z - k, |g| <= 1/2: 2^(g/128) = 1 + sum b_k g^k, b_k = (ln 2 / 128)^k / k!.
exp_coefficients = []
fact = 1
for k in range(1, 5):
    fact *= k
    exp_coefficients.append(nearest_double((LN2 / 128) ** k / fact))

out = ["// Written by tools/gen_pow_tables.py; do not edit.", '#include "pow_tables.h"', ""]
out.append("const pow_log_entry pow_log_table[256] = {")
for c, l in rows:
    out.append(f"    {{{c.hex()}, {l.hex()}}},")
out.append("};")
out.append("")
out.append("const double pow_exp2_table[128] = {")
for v in exp_rows:
    out.append(f"    {v.hex()},")
out.append("};")
out.append("")
out.append("const double pow_log2_coefficients[6] = {")
for v in log_coefficients:
    out.append(f"    {v.hex()},")
out.append("};")
out.append("")
out.append("const double pow_exp2_coefficients[4] = {")
for v in exp_coefficients:
    out.append(f"    {v.hex()},")
out.append("};")
path = pathlib.Path(__file__).resolve().parent.parent / "common" / "power" / "pow_tables.cpp"
path.write_text("\n".join(out) + "\n")
