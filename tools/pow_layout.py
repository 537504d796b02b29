"""The layout of the power's tables, read from common/power/pow_tables.h, which
the C++ code uses too: the sizes, the exponent at which the path of its own
is taken, and the subinterval of the significand that each entry covers.
tools/gen_pow_tables.py writes the tables from it, tools/power_proofs.py
proves the budgets over it."""
from fractions import Fraction
import pathlib
import re

HEADER = (pathlib.Path(__file__).resolve().parent.parent / "common" / "power" / "pow_tables.h").read_text()

# Every `inline constexpr int name = number;` of the header.
INTS = {k: int(v) for k, v in re.findall(r"inline constexpr int (\w+) = (\d+);", HEADER)}
LOG_TABLE_SIZE = 1 << INTS["pow_log_table_bits"]
EXP2_TABLE_SIZE = 1 << INTS["pow_exp2_table_bits"]
LOG2_DEGREE = INTS["pow_log2_degree"]
EXP2_DEGREE = INTS["pow_exp2_degree"]
THIRD_TABLE_SIZE = 1 << INTS["pow_third_table_bits"]
THIRD_EXPONENT_BIAS = INTS["pow_third_exponent_bias"]
THIRD_EXPONENT_COUNT = INTS["pow_third_exponent_count"]
THIRD_DEGREE = INTS["pow_third_degree"]

# y of the path of its own (a positive normal single), exactly.
THIRD_Y_BITS = int(re.search(r"pow_third_y_bits = 0x([0-9A-Fa-f]+)u;", HEADER).group(1), 16)
Y_THIRD = Fraction(0x800000 | (THIRD_Y_BITS & 0x7FFFFF), 2 ** (150 - (THIRD_Y_BITS >> 23)))

# The logarithm's entries cover [0.75, 1.5): the first half [0.75, 1) in
# steps of 1/(2 LOG_TABLE_SIZE), the second [1, 1.5) in steps of
# 1/LOG_TABLE_SIZE; next to 1 (the entries HALF - 1 and HALF) c is 1.
HALF = LOG_TABLE_SIZE // 2


def log_subinterval(i):
    """[low, high) of m for the logarithm's entry i, and the spacing of the
    singles m there."""
    if i < HALF:
        low = Fraction(3, 4) + Fraction(i, 2 * LOG_TABLE_SIZE)
        return low, low + Fraction(1, 2 * LOG_TABLE_SIZE), Fraction(1, 2**24)
    low = 1 + Fraction(i - HALF, LOG_TABLE_SIZE)
    return low, low + Fraction(1, LOG_TABLE_SIZE), Fraction(1, 2**23)


def third_subinterval(j):
    """[low, high) of m in [1, 2) for the entry j of the path of its own, and
    the spacing of the singles m there."""
    return 1 + Fraction(j, THIRD_TABLE_SIZE), 1 + Fraction(j + 1, THIRD_TABLE_SIZE), Fraction(1, 2**23)
