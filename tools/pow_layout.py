"""The layout of the power's tables and the constants of its fast paths, read
from common/power/pow_tables.h and pow_bounds.h, which the C++ code uses too:
the sizes, the exponent at which the path of its own is taken, the error
bounds, allowances and ranges, and the subinterval of the significand that
each entry covers. tools/gen_pow_tables.py writes the tables from it,
tools/power_proofs.py proves the budgets over it."""
from fractions import Fraction
import pathlib
import re

POWER = pathlib.Path(__file__).resolve().parent.parent / "common" / "power"
HEADER = (POWER / "pow_tables.h").read_text()
BOUNDS = (POWER / "pow_bounds.h").read_text()

# A C++ constant expression of the headers: integer and hexadecimal
# floating literals, earlier constants, + - * << and parentheses.
TOKEN = re.compile(r"\s*(?:(0x[0-9a-fA-F.]+p[+-]?\d+)|(0x[0-9a-fA-F]+)u?|(\d+)u?|([A-Za-z_]\w*)|(<<|[-+*()]))")


def evaluate(text, known):
    """The exact value (a Fraction) of the expression `text`."""
    tokens, at = [], 0
    while at < len(text.rstrip()):
        m = TOKEN.match(text, at)
        if not m:
            raise ValueError(f"cannot read {text!r}")
        at = m.end()
        hex_float, hex_int, decimal, name, operator = m.groups()
        if hex_float:
            tokens.append(Fraction(float.fromhex(hex_float)))
        elif hex_int:
            tokens.append(Fraction(int(hex_int, 16)))
        elif decimal:
            tokens.append(Fraction(int(decimal)))
        elif name:
            tokens.append(known[name])
        else:
            tokens.append(operator)
    tokens.append(None)

    def shift(i):  # a + b ... << c
        value, i = total(i)
        while tokens[i] == "<<":
            right, i = total(i + 1)
            value = value * 2**int(right)
        return value, i

    def total(i):
        value, i = product(i)
        while tokens[i] in ("+", "-"):
            right, j = product(i + 1)
            value, i = (value + right if tokens[i] == "+" else value - right), j
        return value, i

    def product(i):
        value, i = unary(i)
        while tokens[i] == "*":
            right, i = unary(i + 1)
            value *= right
        return value, i

    def unary(i):
        if tokens[i] == "-":
            value, i = unary(i + 1)
            return -value, i
        if tokens[i] == "(":
            value, i = shift(i + 1)
            assert tokens[i] == ")", text
            return value, i + 1
        return tokens[i], i + 1

    value, i = shift(0)
    assert tokens[i] is None, text
    return value


# Every `inline constexpr TYPE name = expression;` of both headers, exactly.
# A double's expression must be exact in double, as the proofs take it.
CONSTANTS = {}
for _type, _name, _expression in re.findall(r"inline constexpr ([\w:]+) (\w+)\s*=\s*([^;]+);", HEADER + BOUNDS):
    CONSTANTS[_name] = evaluate(_expression, CONSTANTS)
    assert _type != "double" or Fraction(float(CONSTANTS[_name])) == CONSTANTS[_name], _name
assert len(CONSTANTS) == (HEADER + BOUNDS).count("inline constexpr"), "a constant that this reader cannot read"
INTS = {k: int(v) for k, v in CONSTANTS.items() if v.denominator == 1}

LOG_TABLE_SIZE = INTS["pow_log_table_size"]
EXP2_TABLE_SIZE = INTS["pow_exp2_table_size"]
LOG2_DEGREE = INTS["pow_log2_degree"]
EXP2_DEGREE = INTS["pow_exp2_degree"]
THIRD_TABLE_SIZE = INTS["pow_third_table_size"]
THIRD_EXPONENT_BIAS = INTS["pow_third_exponent_bias"]
THIRD_EXPONENT_COUNT = INTS["pow_third_exponent_count"]
THIRD_DEGREE = INTS["pow_third_degree"]


def single_from_bits(bits):
    """The positive normal single with these bits, exactly."""
    return Fraction(0x800000 | (bits & 0x7FFFFF), 2**23) * Fraction(2) ** ((bits >> 23) - 127)


# y of the path of its own (a positive normal single), exactly.
THIRD_Y_BITS = INTS["pow_third_y_bits"]
Y_THIRD = single_from_bits(THIRD_Y_BITS)

# The logarithm's entries cover [M, 2 M), M the single of
# pow_log_offset_bits: the first half [M, 1) in LOG_TABLE_SIZE / 2 steps, the
# second [1, 2 M) in as many; next to 1 (the entries HALF - 1 and HALF) c is 1.
LOG_M_LOW = single_from_bits(INTS["pow_log_offset_bits"])
assert Fraction(1, 2) <= LOG_M_LOW < 1
HALF = LOG_TABLE_SIZE // 2
# The spacing of the singles in [1/2, 1) and in [1, 2).
SPACING_BELOW_ONE = Fraction(1, 2**24)
SPACING_ABOVE_ONE = Fraction(1, 2**23)


def log_subinterval(i):
    """[low, high) of m for the logarithm's entry i, and the spacing of the
    singles m there."""
    if i < HALF:
        width = (1 - LOG_M_LOW) / HALF
        low = LOG_M_LOW + i * width
        return low, low + width, SPACING_BELOW_ONE
    width = (2 * LOG_M_LOW - 1) / HALF
    low = 1 + (i - HALF) * width
    return low, low + width, SPACING_ABOVE_ONE


def third_subinterval(j):
    """[low, high) of m in [1, 2) for the entry j of the path of its own, and
    the spacing of the singles m there."""
    return 1 + Fraction(j, THIRD_TABLE_SIZE), 1 + Fraction(j + 1, THIRD_TABLE_SIZE), SPACING_ABOVE_ONE
