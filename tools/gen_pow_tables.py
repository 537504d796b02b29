#!/usr/bin/env python3
"""Writes common/power/pow_tables.cpp: the tables and polynomial coefficients of
the fast path of the power function, each value the double nearest to the
exact one (computed here with 60 decimal digits)."""
from decimal import Decimal, getcontext
from fractions import Fraction
import pathlib
import sys

sys.dont_write_bytecode = True  # nothing of this run in the source tree
# The sizes and the subintervals, from the header that the C++ code uses.
from pow_layout import (  # noqa: E402
    EXP2_DEGREE,
    EXP2_TABLE_SIZE,
    HALF,
    LOG2_DEGREE,
    LOG_TABLE_SIZE,
    THIRD_DEGREE,
    THIRD_EXPONENT_BIAS,
    THIRD_EXPONENT_COUNT,
    THIRD_TABLE_SIZE,
    Y_THIRD as y_exact,
    log_subinterval,
    third_subinterval,
)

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
for i in range(LOG_TABLE_SIZE):
    lo, hi, _ = log_subinterval(i)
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

# The power at the one exponent y of pow_third_y_bits (a positive normal single):
#   x = 2^e m, m = 1 + f in [1, 2); j = the top bits of f; c_j near 1/(1 + (j + 1/2)/256)
#   with 20 significant bits, so that m c_j = 1 + r is exact in double;
#   x^y = 2^(e y) c_j^-y (1 + r)^y, and (1 + r)^y = 1 + r q(r).
Y_DEC = Decimal(y_exact.numerator) / Decimal(y_exact.denominator)
third_exponents = [nearest_double(((i - THIRD_EXPONENT_BIAS) * Y_DEC * LN2).exp()) for i in range(THIRD_EXPONENT_COUNT)]
third_rows = []
reach = Fraction(0)  # the largest |r| over every m of every entry
for j in range(THIRD_TABLE_SIZE):
    c = round_to_bits(1 / (1 + Fraction(2 * j + 1, 2 * THIRD_TABLE_SIZE)), 20)
    lowest_m, end, spacing = third_subinterval(j)
    highest_m = end - spacing
    reach = max(reach, abs(lowest_m * c - 1), abs(highest_m * c - 1))
    c_to_minus_y = (-Y_DEC * log2(c) * LN2).exp()
    third_rows.append((float(c), nearest_double(c_to_minus_y)))
assert reach < Fraction(1, 2**9) * (1 + Fraction(1, 2**18))


def binomial(a, k):
    b = Fraction(1)
    for i in range(k):
        b = b * (a - i) / (i + 1)
    return b


# ((1 + r)^y - 1) / r = sum_k binomial(y, k + 1) r^k. The term of r^THIRD_DEGREE is
# economised over |r| <= reach by the Chebyshev polynomial of that degree
# (degree 4: r^4 ~ reach^2 r^2 - reach^4 / 8), which leaves the error
# |b| reach^4 / 8 in q; the rest of the series is smaller still.
assert THIRD_DEGREE == 4
q = [binomial(y_exact, k + 1) for k in range(THIRD_DEGREE + 1)]
b = q[THIRD_DEGREE]
q[0] -= b * reach**4 / 8
q[2] += b * reach**2
rest = sum(abs(binomial(y_exact, k + 1)) * reach**k for k in range(THIRD_DEGREE + 1, THIRD_DEGREE + 8))
third_error = reach * (abs(b) * reach**4 / 8 + rest)  # in (1 + r)^y, absolute
assert third_error < Fraction(1, 2**53), float(third_error)
third_coefficients = [float(v) for v in q[:THIRD_DEGREE]]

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
out.append("")
out.append("const pow_third_tables pow_third = {")
out.append("    {")
for c, v in third_rows:
    out.append(f"        {{{c.hex()}, {v.hex()}}},")
out.append("    },")
out.append("    {")
for i, v in enumerate(third_exponents):
    out.append(f"        {{{v.hex()}, {float(Fraction(2) ** (THIRD_EXPONENT_BIAS - i)).hex()}}},")
out.append("    },")
out.append("    {")
for v in third_coefficients:
    out.append(f"        {v.hex()},")
out.append("    },")
out.append("};")
# The committed file by default; a test writes to a temporary file and
# compares the two.
if len(sys.argv) > 1:
    path = pathlib.Path(sys.argv[1])
else:
    path = pathlib.Path(__file__).resolve().parent.parent / "common" / "power" / "pow_tables.cpp"
path.write_text("\n".join(out) + "\n")
