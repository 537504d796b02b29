#!/usr/bin/env python3
"""Proves the error budgets of the power's fast paths (common/power/pow_general.h
and pow_third.h) by machine, for the evaluation with fused multiply-add and without:

- Sollya (supnorm) bounds the approximation error of each polynomial over its
  reduced interval, with the coefficients read from pow_tables.cpp, and the
  error of every table entry against its exact value, by interval arithmetic;
- Gappa proves the exactness of the steps that the budget calls exact
  (m c = 1 + r, the split of t into k and g) and bounds the rounding errors of
  each evaluation, in the order of operations of the source;
- this script puts the bounds together, with exact rational arithmetic, and
  compares the total with what the code allows: the slack of each rounding
  test, the general path's bound and its ranges, read from pow_bounds.h
  (every constant that it uses, through tools/pow_layout.py).

  tools/power_proofs.py [--write] [WORK_DIR]

Prints each proved figure, beside the bound that the code uses where there
is one, and checks that common/power/proved_figures.md holds these figures;
--write writes the file anew instead. Exits 1 if any proof fails, any total
exceeds its allowance, or (without --write) the file differs; 2 if sollya or
gappa is missing. The scripts that it hands to the tools are kept in
WORK_DIR (by default a temporary folder)."""
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction
import difflib
import math
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing of this run in the source tree
from pow_layout import (  # noqa: E402
    CONSTANTS,
    EXP2_DEGREE,
    EXP2_TABLE_SIZE,
    INTS,
    LOG2_DEGREE,
    LOG_M_LOW,
    LOG_TABLE_SIZE,
    SPACING_BELOW_ONE,
    THIRD_DEGREE,
    THIRD_EXPONENT_BIAS as THIRD_BIAS,
    THIRD_EXPONENT_COUNT,
    THIRD_TABLE_SIZE,
    Y_THIRD,
    log_subinterval,
    third_subinterval,
)

ROOT = pathlib.Path(__file__).resolve().parent.parent
POWER = ROOT / "common" / "power"
TABLES = (POWER / "pow_tables.cpp").read_text()
FIGURES = POWER / "proved_figures.md"

GENERAL_SLACK = INTS["pow_general_slack"]
THIRD_SLACK = INTS["pow_third_slack"]
ERROR_UNIT = CONSTANTS["pow_general_error_unit"]
SHIFTER = INTS["pow_general_shifter"]
# The general path's range of k = 128 z rounded, where its results may be
# subnormal, and its absolute allowance there.
K_LOW = INTS["pow_general_k_low"]
K_HIGH = INTS["pow_general_k_high"]
K_SUBNORMAL = INTS["pow_general_k_subnormal"]
SUBNORMAL_ERROR = CONSTANTS["pow_general_subnormal_error"]
# The range of z over which the rare path uses the bound (|z| + 2) unit.
Z_REACH = max(-CONSTANTS["pow_general_z_zero"], CONSTANTS["pow_general_z_out_of_range"])
U = Fraction(1, 2**53)  # the unit roundoff of double
# The exponents e of x = 2^e m, m in [LOG_M_LOW, 2 LOG_M_LOW), over the
# normal singles x, from 2^-126 to below 2^128.
E_LOWEST = math.floor(math.log2(Fraction(2) ** -126 / LOG_M_LOW))
E_HIGHEST = math.floor(math.log2((2 - Fraction(1, 2**23)) * Fraction(2) ** 127 / LOG_M_LOW))
assert Fraction(2) ** -126 / Fraction(2) ** E_LOWEST >= LOG_M_LOW and E_HIGHEST > 0 > E_LOWEST

# The evaluations that the Gappa scripts below model, as the sources write
# them, by file: a change of any of these lines must come with a change of
# the proof, and until then the proof fails. So must a change of a
# polynomial's degree, whose coefficients the models take one by one.
MODELLED_LINES = {
    "pow_general.h": [
        "const double r = mul_add<Fused>(m, entry->c, -1.0);  // exact",
        "const double r2 = r * r;",
        "const double near = mul_add<Fused>(a[0], r, static_cast<double>(e * 128) + entry->minus_128_log2_c);",
        "const double middle = mul_add<Fused>(a[2], r, a[1]);",
        "const double far = mul_add<Fused>(a[5], r2, mul_add<Fused>(a[4], r, a[3]));",
        "return mul_add<Fused>(r2 * r2, far, mul_add<Fused>(r2, middle, near));",
        "const double t = static_cast<double>(y) * log2_128_of_normal<Fused>(bits);  // 128 z, z = y log2 x",
        "const double shifted = t + pow_general_shifter;",
        "nearest = std::nearbyint(t);",
        "nearest = shifted - pow_general_shifter;",
        "const double g = t - nearest;  // exact",
        "const double p = mul_add<Fused>(g * g, mul_add<Fused>(b[3], g, b[2]), mul_add<Fused>(b[1], g, b[0]));",
        "return mul_add<Fused>(scaled * g, p, scaled);",
    ],
    "pow_third.h": [
        "const double m = static_cast<double>(x) * exponent.inverse;  // exact",
        "const double r = mul_add<Fused>(m, entry.c, -1.0);  // exact",
        "const double poly = mul_add<Fused>(mul_add<Fused>(mul_add<Fused>(q[3], r, q[2]), r, q[1]), r, q[0]);",
        "const double s = exponent.power * entry.c_to_minus_y;",
        "const double v = mul_add<Fused>(s * r, poly, s);",
    ],
    "pow_general.cpp": [
        "return log2_128_of_normal<false>(bits_of(x * 0x1p23f)) * 0x1p-7 - 23.0;",
        "return log2_128_of_normal<false>(bits) * 0x1p-7;",
        "const double z = static_cast<double>(y) * log2_of(x);",
        "const double shifted = z * 128.0 + pow_general_shifter;",
        "return exp2_of<false>(z * 128.0, shifted, nearest_integer(shifted));",
    ],
}
MODELLED_DEGREES = {"pow_log2_degree": 6, "pow_exp2_degree": 4, "pow_third_degree": 4}


def check_modelled_lines(work):
    for file, lines in MODELLED_LINES.items():
        source = {line.strip() for line in (POWER / file).read_text().split("\n")}
        for line in lines:
            if line not in source:
                work.failures.append(f"{file} no longer has the evaluation that the proof models: {line}")
    for name, degree in MODELLED_DEGREES.items():
        if INTS[name] != degree:
            work.failures.append(f"{name} is {INTS[name]}, and the proof models the evaluation of {degree} coefficients")


def block(name):
    """The doubles of the table `name` in pow_tables.cpp, in order, exactly."""
    start = TABLES.index(name)
    depth = 0
    i = TABLES.index("{", start)
    for j in range(i, len(TABLES)):
        depth += {"{": 1, "}": -1}.get(TABLES[j], 0)
        if depth == 0:
            return [Fraction(float.fromhex(h)) for h in re.findall(r"-?0x[0-9a-fA-F.]+p[+-]?\d+", TABLES[i:j])]
    raise ValueError(name)


def pairs(values):
    return list(zip(values[0::2], values[1::2]))


LOG_TABLE = pairs(block("pow_log_table[pow_log_table_size] ="))  # (c, -128 log2 c)
EXP2_TABLE = block("pow_exp2_table[pow_exp2_table_size] =")
LOG2_COEFFICIENTS = block("pow_log2_coefficients[pow_log2_degree] =")
EXP2_COEFFICIENTS = block("pow_exp2_coefficients[pow_exp2_degree] =")
third = block("pow_third_tables pow_third =")
THIRD_ENTRIES = pairs(third[: 2 * THIRD_TABLE_SIZE])  # (c, c^-y)
THIRD_EXPONENTS = pairs(third[2 * THIRD_TABLE_SIZE : -THIRD_DEGREE])  # (2^(e y), 2^-e)
THIRD_COEFFICIENTS = third[-THIRD_DEGREE:]
assert len(LOG_TABLE) == LOG_TABLE_SIZE and len(EXP2_TABLE) == EXP2_TABLE_SIZE
assert len(THIRD_ENTRIES) == THIRD_TABLE_SIZE and len(THIRD_EXPONENTS) == THIRD_EXPONENT_COUNT
assert len(LOG2_COEFFICIENTS) == LOG2_DEGREE and len(EXP2_COEFFICIENTS) == EXP2_DEGREE


def exact(q):
    """q (a Fraction with a power-of-two denominator) as Gappa and Sollya read it."""
    q = Fraction(q)
    n, d = q.numerator, q.denominator
    assert d & (d - 1) == 0, q
    return f"{n}b-{d.bit_length() - 1}"


def sollya_exact(q):
    q = Fraction(q)
    return f"({q.numerator}/{q.denominator})"


def gappa_number(text):
    """A bound that Gappa printed (1234b-56 or a decimal), exactly."""
    m = re.fullmatch(r"(-?\d+)b(-?\d+)", text)
    if m:
        return Fraction(int(m.group(1))) * Fraction(2) ** int(m.group(2))
    return Fraction(text)


def fix_exponent(q):
    """The largest e such that q is a multiple of 2^e."""
    q = Fraction(q)
    e = 0
    while (q / Fraction(2) ** e).denominator != 1:
        e -= 1
    while q and (q / Fraction(2) ** (e + 1)).denominator == 1:
        e += 1
    return e


class Work:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        self.failures = []

    def run(self, tool, name, text):
        path = self.folder / name
        path.write_text(text)
        done = subprocess.run([tool, str(path)], capture_output=True, text=True)
        # Gappa writes its results and warnings to standard error.
        out = done.stdout + done.stderr
        if done.returncode != 0:
            errors = "\n".join(line for line in out.split("\n") if not line.startswith(("Warning", "  ")))
            self.failures.append(f"{name}: {tool} failed:\n{errors}")
            return ""
        return out

    def gappa(self, name, text):
        """Gappa's bounds for the goals marked `in ?`, by the goal's expression,
        as (low, high) pairs; empty if the proof failed."""
        out = self.run("gappa", name, text)
        bounds = re.findall(r"^  (.*) in \[(\S+) \{[^}]*\}, (\S+) \{[^}]*\}\]$", out, re.M)
        return {goal: (gappa_number(a), gappa_number(b)) for goal, a, b in bounds}

    def sollya(self, name, text):
        """The numbers that the script prints, one a line, exactly (Sollya prints
        them as exact dyadic fractions in the display mode `dyadic`)."""
        out = self.run("sollya", name, "display = dyadic!;\nprec = 300!;\n" + text + "quit;\n")
        values = []
        for line in out.split("\n"):
            line = line.strip()
            m = re.fullmatch(r"(-?\d+)b(-?\d+)", line)
            if m:
                values.append(Fraction(int(m.group(1))) * Fraction(2) ** int(m.group(2)))
            elif re.fullmatch(r"-?\d+", line):
                values.append(Fraction(int(line)))
        return values


def mul_add(fused, a, b, c):
    """a * b + c as the source evaluates it, in Gappa's notation."""
    add = f"- {c[1:]}" if c.startswith("-") else f"+ {c}"
    return f"rnd({a} * {b} {add})" if fused else f"rnd(rnd({a} * {b}) {add})"


def polynomial(coefficients):
    """The exact polynomial sum c_k x^(k+1) for Sollya."""
    return " + ".join(f"{sollya_exact(c)} * x^{k + 1}" for k, c in enumerate(coefficients))


def supnorm(work, name, p, f, low, high):
    """An upper bound of |p/f - 1| over [low, high], by Sollya's supnorm."""
    values = work.sollya(
        name,
        f"p = {p};\nf = {f};\n"
        f"s = supnorm(p, f, [{sollya_exact(low)}; {sollya_exact(high)}], relative, 2^-20);\n"
        "print(sup(s));\n",
    )
    return values[0] if values else None


def table_errors(work, name, entries, relative):
    """The error of each stored double against its exact value (a Sollya
    expression with intervals, so that it is evaluated by interval
    arithmetic), relative or absolute; None if Sollya fails."""
    form = "{stored} / ({value}) - 1" if relative else "{stored} - ({value})"
    lines = [f"print(sup(abs({form.format(stored=sollya_exact(stored), value=value)})));" for stored, value in entries]
    values = work.sollya(name, "\n".join(lines) + "\n")
    return values if len(values) == len(entries) else None


def largest(values):
    return max(values) if values else None


ROWS = []  # (figure, kind, proved, allowed, what it bounds)


def report(figure, kind, proved, what, allowed=None):
    """A proved figure: `kind` is "relative" or "absolute" for an error, or
    the unit in which the figure is counted; `allowed` (a number, and the
    constant of the code that it comes from) where the code allows a
    bound."""
    ROWS.append((figure, kind, proved, allowed, what))


def decimal(q, up, digits=4):
    """q > 0 to `digits` significant decimal digits, rounded up or down."""
    q = Fraction(q)
    if q.denominator == 1 and q < 10**digits:
        return str(q)
    exponent = math.floor(math.log10(q)) - digits + 1
    scaled = q / Fraction(10) ** exponent
    while scaled >= 10**digits:  # log10 rounded below the true exponent
        exponent += 1
        scaled = q / Fraction(10) ** exponent
    n = math.ceil(scaled) if up else math.floor(scaled)
    text = f"{n}e{exponent}"
    value = float(text)
    if 1e-4 <= value < 1e6:
        return f"{value:#.{digits}g}".rstrip(".")
    return f"{value:.{digits - 1}e}"


def shown(kind, proved):
    power = math.ceil(math.log2(proved) * 100) / 100
    if kind in ("relative", "absolute"):
        return f"{decimal(proved, True)} (2^{power:.2f}, {decimal(proved / U, True)} u)"
    if kind == "":
        return f"{decimal(proved, True)} (2^{power:.2f})"
    return f"{decimal(proved, True)} {kind}"


def figure_lines():
    """The rows, as the table of proved_figures.md."""
    lines = [
        "# The power's proved figures",
        "",
        "Written by `python3 tools/power_proofs.py --write` from the proofs of the",
        "power's fast paths; do not edit. The test `power_proofs` proves them again",
        "and fails while this file differs from what the proofs give. A bound is",
        "rounded up (to 4 significant digits, its power of two to 2 decimals), a",
        "margin (the allowance over the bound) down; u = 2^-53, the unit roundoff",
        "of double. The comments and docs/power.md name these figures and copy no",
        "number of them.",
        "",
        "| figure | proved | allowed | margin | what it bounds |",
        "| --- | --- | --- | --- | --- |",
    ]
    for figure, kind, proved, allowed, what in ROWS:
        if allowed is None:
            limit, margin = "", ""
        else:
            number, constant = allowed
            limit, margin = f"{decimal(number, False)} ({constant})", decimal(number / proved, False, 3)
        lines.append(f"| `{figure}` | {shown(kind, proved)} | {limit} | {margin} | {what} |")
    return [line + "\n" for line in lines]


def run_all(work, cases):
    """Gappa's bounds for each (name, script), the scripts run side by side."""
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        return list(pool.map(lambda case: work.gappa(*case), cases))


def largest_bound(work, cases, goals):
    """The largest magnitude among the bounds of all the cases, each of which
    must bound `goals` goals; None (a failure noted) if one does not."""
    worst = Fraction(0)
    for (name, _), bounds in zip(cases, run_all(work, cases)):
        if len(bounds) != goals:
            work.failures.append(f"{name}: no bound")
            return None
        worst = max(worst, *(abs(b) for bound in bounds.values() for b in bound))
    return worst


def scaled_gappa(fused, setup, hypotheses, goals, s_exact, s_value, x, poly, poly_exact):
    """Gappa's script of v = s + (s x) q, the last step of both paths: s
    approximates s_exact, x is exact, and q approximates poly_exact; the goals
    are the setup's own, then (s - S) / S and (v - Mv) / Mv with
    Mv = S (1 + x Mq)."""
    tail = "sr * poly" if fused else "rnd(sr * poly)"
    total = f"{tail} + s"
    lines = [
        "@rnd = float<ieee_64, ne>;",
        *setup,
        f"poly = {poly};",
        f"Mpoly = {poly_exact};",
        f"S = {s_exact};",
        f"s = {s_value};",
        f"sr = rnd(s * {x});",
        f"v = {mul_add(fused, 'sr', 'poly', 's')};",
        f"Mv = S * (1 + {x} * Mpoly);",
        "{ " + " /\\ ".join(hypotheses),
        "  -> " + " /\\ ".join([*goals, "(s - S) / S in ?", "(v - Mv) / Mv in ?"]) + " }",
        # The error relative to S, term by term: the last rounding, the tail
        # s x q and s itself.
        "(v - Mv) / Mv -> ((v - Mv) / S) / (Mv / S);",
        f"Mv / S -> 1 + {x} * Mpoly;",
        f"(v - Mv) / S -> (v - ({total})) / S + ({tail} - S * {x} * Mpoly) / S + (s - S) / S;",
        f"(v - ({total})) / S -> ((v - ({total})) / ({total})) * (({total}) / S);",
        f"({total}) / S -> ({tail} - S * {x} * Mpoly) / S + (s - S) / S + 1 + {x} * Mpoly;",
    ]
    if not fused:
        lines += [
            f"(rnd(sr * poly) - S * {x} * Mpoly) / S -> (rnd(sr * poly) - sr * poly) / S + (sr * poly - S * {x} * Mpoly) / S;",
            "(rnd(sr * poly) - sr * poly) / S -> ((rnd(sr * poly) - sr * poly) / (sr * poly)) * (sr / S) * poly;",
        ]
    lines += [
        f"(sr * poly - S * {x} * Mpoly) / S -> (sr * poly - s * {x} * poly) / S + (s * {x} * poly - S * {x} * Mpoly) / S;",
        f"(sr * poly - s * {x} * poly) / S -> ((sr - s * {x}) / (s * {x})) * (s / S) * {x} * poly;",
        f"(s * {x} * poly - S * {x} * Mpoly) / S -> ((s - S) / S) * {x} * poly + ({x} * poly - {x} * Mpoly);",
        f"sr / S -> ((sr - s * {x}) / (s * {x}) + 1) * (s / S) * {x};",
        "s / S -> (s - S) / S + 1;",
    ]
    return "\n".join(lines) + "\n"


def signed(low, high, sign):
    """[low, high] of positive bounds, or its mirror for the negative sign."""
    return (low, high) if sign > 0 else (-high, -low)


def third_gappa(fused, q, fix_c, r_range, p_range, e_p, e_c):
    """Gappa's script of the path at pow_third_y_bits: x = 2^e m, m c - 1 = r,
    x^y ~ 2^(e y) c^-y (1 + r q(r)), for r in r_range."""
    setup = [
        *(f"q{i} = {exact(v)};" for i, v in enumerate(q)),
        f"r = {mul_add(fused, 'm', 'c', '-1')};",
        "Mr = m * c - 1;",
        f"h1 = {mul_add(fused, 'q3', 'r', 'q2')};",
        f"h2 = {mul_add(fused, 'h1', 'r', 'q1')};",
    ]
    hypotheses = [
        f"m in [1, 2] /\\ @FIX(m, -23) /\\ c in [0.5, 1] /\\ @FIX(c, {fix_c})",
        f"Mr in [{exact(r_range[0])}, {exact(r_range[1])}]",
        f"Pe in [{exact(p_range[0])}, {exact(p_range[1])}] /\\ (P - Pe) / Pe in [{exact(-e_p)}, {exact(e_p)}]",
        f"Ce in [1b-1, 2] /\\ (C - Ce) / Ce in [{exact(-e_c)}, {exact(e_c)}]",
    ]
    return scaled_gappa(fused, setup, hypotheses, ["r - Mr in [0, 0]"], "Pe * Ce", "rnd(P * C)", "r",
                        mul_add(fused, "h2", "r", "q0"), "((q3 * Mr + q2) * Mr + q1) * Mr + q0")


def prove_third(work):
    """The path at y = pow_third_y_bits."""
    y = Y_THIRD
    # The entries' c: in [0.5, 1], with few enough bits that m c is exact.
    cs = [c for c, _ in THIRD_ENTRIES]
    if not all(Fraction(1, 2) <= c <= 1 for c in cs):
        work.failures.append("third: an entry's c lies outside [0.5, 1]")
    fix_c = min(fix_exponent(c) for c in cs)
    # m = x 2^-e exactly: the entries' 2^-e are powers of two.
    for i, (_, inverse) in enumerate(THIRD_EXPONENTS):
        if inverse != Fraction(2) ** (THIRD_BIAS - i):
            work.failures.append(f"third: the entry of e = {i - THIRD_BIAS} holds {inverse}, not 2^-e")
    # The largest |r| over every m of every entry, exactly, and the smallest
    # non-zero |r|: r is a multiple of 2^-23 2^fix_c.
    reach = Fraction(0)
    for j, c in enumerate(cs):
        low_m, end, spacing = third_subinterval(j)
        reach = max(reach, abs(low_m * c - 1), abs((end - spacing) * c - 1))
    tiny = Fraction(2) ** (-23 + fix_c)
    # The tables' own errors, by interval arithmetic.
    e_p = largest(table_errors(
        work,
        "third_exponents.sollya",
        [(p, f"exp([{sollya_exact((i - THIRD_BIAS) * y)}] * log([2]))") for i, (p, _) in enumerate(THIRD_EXPONENTS)],
        relative=True,
    ))
    e_c = largest(table_errors(
        work,
        "third_entries.sollya",
        [(v, f"exp(-[{sollya_exact(y)}] * log([{sollya_exact(c)}]))") for c, v in THIRD_ENTRIES],
        relative=True,
    ))
    # The polynomial's approximation of (1 + r)^y, relative.
    q = THIRD_COEFFICIENTS
    delta = supnorm(work, "third_polynomial.sollya", "1 + " + polynomial(q), f"exp({sollya_exact(y)} * log1p(x))",
                    -reach, reach)
    if None in (e_p, e_c, delta):
        return
    report("third_r_reach", "", reach, "the path at pow_third_y_bits: the largest \\|r\\|, r = m c - 1, over every entry")
    report("third_exponent_table_error", "relative", e_p, "each entry 2^(e y) against its exact value")
    report("third_c_table_error", "relative", e_c, "each entry c^-y against its exact value")
    report("third_polynomial_error", "relative", delta, "1 + r q(r) against (1 + r)^y")
    # Every power at this y, for the positive finite singles x from 2^-149
    # to below 2^128, in binades.
    lowest, highest = -149 * y, 128 * y
    report("third_power_reach", "binades", max(-lowest, highest),
           "the largest \\|log2(x^y)\\| at this y: the powers lie within the normal singles",
           (126, "the least normal single, 2^-126"))
    # 2^(e y), with room (a table value is a double, so half and twice it are
    # exact bounds too).
    p_range = (min(p for p, _ in THIRD_EXPONENTS) / 2, max(p for p, _ in THIRD_EXPONENTS) * 2)
    for fused in (False, True):
        version = "fused" if fused else "plain"
        # r of each sign; (s - S) / S bounds the case r = 0, where v = s.
        cases = [
            (f"third_{version}_{'positive' if sign > 0 else 'negative'}.g",
             third_gappa(fused, q, fix_c, signed(tiny, reach, sign), p_range, e_p, e_c))
            for sign in (1, -1)
        ]
        worst = largest_bound(work, cases, 2)
        if worst is None:
            continue
        total = (1 + worst) * (1 + delta) - 1
        units = total / (1 - total) / U
        report(f"third_rounding_error_{version}", "relative", worst,
               f"the roundings of the evaluation, {version}, the product of the entries included")
        report(f"third_total_{version}", "units in the last place of v", units,
               f"the path at pow_third_y_bits in all, {version}", (THIRD_SLACK, "pow_third_slack"))


# The least |t| = |y 128 log2 x| that is not zero, with |y| >= 2^-149 and
# |128 log2 x| >= 128 log2(1 + 2^-23) > 2^-16 for a normal x != 1: where
# k = 0, g = t, at least this in magnitude.
SMALLEST_G = Fraction(1, 2**200)


def prove_exp2(work):
    """2^(t/128) = 2^(k/128) 2^(g/128), t = k + g, |g| <= 1/2: the table of
    2^(j/128) and the polynomial 1 + g p(g). Returns the relative error of
    2^(t/128), for each version."""
    e_t = largest(table_errors(
        work,
        "exp2_table.sollya",
        [(v, f"exp([{sollya_exact(Fraction(j, EXP2_TABLE_SIZE))}] * log([2]))") for j, v in enumerate(EXP2_TABLE)],
        relative=True,
    ))
    b = EXP2_COEFFICIENTS
    delta = supnorm(work, "exp2_polynomial.sollya", "1 + " + polynomial(b), f"exp(x * log(2) / {EXP2_TABLE_SIZE})",
                    Fraction(-1, 2), Fraction(1, 2))
    if None in (e_t, delta):
        return {}
    report("exp2_table_error", "relative", e_t, "each entry 2^(j/128) against its exact value")
    report("exp2_polynomial_error", "relative", delta, "1 + g p(g) against 2^(g/128), \\|g\\| <= 1/2")
    results = {}
    for fused in (False, True):
        version = "fused" if fused else "plain"
        poly = mul_add(fused, "rnd(g * g)", mul_add(fused, "b3", "g", "b2"), mul_add(fused, "b1", "g", "b0"))
        cases = []
        for sign in (1, -1):
            low, high = signed(SMALLEST_G, Fraction(1, 2), sign)
            # The scaling by 2^(k >> 7) is exact and changes no rounding's
            # relative error (every value stays a normal double): left out.
            hypotheses = [
                f"g in [{exact(low)}, {exact(high)}]",
                f"Te in [1, 2] /\\ (T - Te) / Te in [{exact(-e_t)}, {exact(e_t)}]",
            ]
            setup = [f"b{i} = {exact(v)};" for i, v in enumerate(b)]
            cases.append((f"exp2_{version}_{'positive' if sign > 0 else 'negative'}.g",
                          scaled_gappa(fused, setup, hypotheses, [], "Te", "T", "g", poly,
                                       "g * g * (b3 * g + b2) + (b1 * g + b0)")))
        worst = largest_bound(work, cases, 2)
        if worst is None:
            return {}
        total = (1 + worst) * (1 + delta) - 1
        report(f"exp2_rounding_error_{version}", "relative", worst, f"the roundings of the evaluation of 2^(t/128), {version}")
        report(f"exp2_total_{version}", "relative", total, f"2^(t/128) in all, {version}")
        results[fused] = total
    return results


# |t| where 2^(t/128) is evaluated: in the fast path k from K_LOW to K_HIGH,
# and t within 1/2 of k; in the rare path |z| below Z_REACH.
T_REACH = max(-K_LOW, K_HIGH, int(EXP2_TABLE_SIZE * Z_REACH)) + 1


def prove_splits(work):
    """The exact steps of the split t = k + g: k = (t + 1.5 2^52) - 1.5 2^52 is
    an integer within 1/2 of t, and g = t - k is exact (for |t| < 1/2, k = 0
    and g = t)."""
    work.gappa(
        "split_k.g",
        f"@rnd = float<ieee_64, ne>;\nshifter = {SHIFTER};\n"
        "shifted = rnd(t + shifter);\nnearest = rnd(shifted - shifter);\n"
        f"{{ t in [-{T_REACH}, {T_REACH}] /\\ @FLT(t, 53)\n"
        "  -> nearest - (shifted - shifter) in [0, 0] /\\ t - nearest in [-0.5, 0.5] /\\ @FIX(nearest, 0) }\n"
        "t - nearest -> -(shifted - (t + shifter)) - (nearest - (shifted - shifter));\n",
    )
    for sign, interval in (("positive", f"[0.5, {T_REACH}]"), ("negative", f"[-{T_REACH}, -0.5]")):
        work.gappa(
            f"split_g_{sign}.g",
            "@rnd = float<ieee_64, ne>;\ng = rnd(t - N);\n"
            f"{{ t in {interval} /\\ @FLT(t, 53) /\\ @FIX(N, 0) /\\ t - N in [-0.5, 0.5] -> g - (t - N) in [0, 0] }}\n",
        )


LN2_LOW = Fraction(6931471805599453, 10**16)  # below ln 2
LN2_HIGH = Fraction(6931471805599454, 10**16)  # above ln 2


def log_gappa(fused, a, e_expr, t_expr, hypotheses, split):
    """Gappa's script of 128 log2(x) = 128 e + T + P(r) as the source
    evaluates it, against the same sum in exact arithmetic (Lp)."""
    ma = lambda x, y, z: mul_add(fused, x, y, z)  # noqa: E731
    lines = [
        "@rnd = float<ieee_64, ne>;",
        *(f"a{i} = {exact(v)};" for i, v in enumerate(a)),
        f"E = {e_expr};" if e_expr else "",
        f"T = {t_expr};" if t_expr else "",
        "r2 = rnd(r * r);",
        f"near = {ma('a0', 'r', 'rnd(E + T)')};",
        f"middle = {ma('a2', 'r', 'a1')};",
        f"far = {ma('a5', 'r2', ma('a4', 'r', 'a3'))};",
        f"Lt = {ma('rnd(r2 * r2)', 'far', ma('r2', 'middle', 'near'))};",
        "Mr2 = r * r;",
        "Lp = Mr2 * Mr2 * (a5 * Mr2 + (a4 * r + a3)) + (Mr2 * (a2 * r + a1) + (a0 * r + (E + T)));",
        "{ " + " /\\ ".join(hypotheses) + " -> (Lt - Lp) / Lp in ? /\\ Lp in ? }",
        split,
    ]
    return "\n".join(line for line in lines if line) + "\n"


def largest_log(reach):
    """128 |log2(1 + r)| for |r| <= reach < 1, from above."""
    return 128 * reach / (LN2_LOW * (1 - reach))


def prove_log(work):
    """128 log2(x) for a normal x = 2^e m, m in [M, 2 M): m c = 1 + r exact,
    T = -128 log2 c from the table, P(r) ~ 128 log2(1 + r). Returns the
    relative error of the evaluation against 128 log2(x), for each version."""
    entries = []  # (c, T, lowest r, highest r)
    for i, (c, t) in enumerate(LOG_TABLE):
        low_m, end, spacing = log_subinterval(i)
        entries.append((c, t, low_m * c - 1, (end - spacing) * c - 1))
    r_low = min(e[2] for e in entries)
    r_high = max(e[3] for e in entries)
    cs = [c for c, _ in LOG_TABLE]
    fix_c = min(fix_exponent(c) for c in cs)
    tiny = Fraction(2) ** (-24 + fix_c)  # the least non-zero |r|
    for c, t, _, _ in entries:
        if c == 1 and t != 0:
            work.failures.append("log: an entry with c = 1 holds a logarithm other than 0")
    taus = table_errors(
        work, "log_table.sollya", [(t, f"-128 * log([{sollya_exact(c)}]) / log([2])") for c, t, _, _ in entries],
        relative=False,
    )
    a = LOG2_COEFFICIENTS
    delta = supnorm(work, "log_polynomial.sollya", polynomial(a), "128 * log1p(x) / log(2)", r_low, r_high)
    if None in (taus, delta):
        return {}
    tau = max(taus)
    report("log2_r_reach", "", max(-r_low, r_high), "the general path: the largest \\|r\\|, r = m c - 1, over every entry")
    report("log2_table_error", "absolute", tau, "each entry -128 log2 c against its exact value")
    report("log2_polynomial_error", "relative", delta, "P(r) against 128 log2(1 + r)")
    f_max = largest_log(max(-r_low, r_high))
    t_range = f"T in [{exact(min(t for _, t in LOG_TABLE))}, {exact(max(t for _, t in LOG_TABLE))}] /\\ @FLT(T, 53)"
    all_r = f"r in [{exact(r_low)}, {exact(r_high)}]"
    near_low = min(low for c, _, low, _ in entries if c == 1)  # r next to 1, where c = 1
    near_high = max(high for c, _, _, high in entries if c == 1)
    top = math.ceil(math.log2(max(-near_low, near_high)))  # the binades of r up to 2^top
    results = {}
    for fused in (False, True):
        version = "fused" if fused else "plain"
        # r = m c - 1 exactly.
        work.gappa(
            f"log_r_{version}.g",
            f"@rnd = float<ieee_64, ne>;\nr = {mul_add(fused, 'm', 'c', '-1')};\n"
            f"{{ m in [{exact(LOG_M_LOW)}, {exact(2 * LOG_M_LOW)}] /\\ @FIX(m, {fix_exponent(SPACING_BELOW_ONE)})"
            f" /\\ c in [{exact(min(cs))}, {exact(max(cs))}] /\\ @FIX(c, {fix_c})"
            f" /\\ m * c - 1 in [{exact(r_low)}, {exact(r_high)}] -> r - (m * c - 1) in [0, 0] }}\n",
        )
        # Each case with the table's error there and the largest 128
        # |log2(1 + r)|; None where the error is taken relative to P(r).
        cases, errors = [], []
        # e >= 1 and e <= -1, every table entry at once, 128 e in one part
        # for each e.
        for sign, (e_low, e_high) in ((1, (1, E_HIGHEST)), (-1, (E_LOWEST, -1))):
            e_range = f"[{EXP2_TABLE_SIZE * e_low}, {EXP2_TABLE_SIZE * e_high}]"
            parts = e_high - e_low + 1
            cases.append((f"log_{version}_e_{'positive' if sign > 0 else 'negative'}.g",
                          log_gappa(fused, a, "", "", [f"E in {e_range}", all_r, t_range], f"$ E in {parts};")))
            errors.append((tau, f_max))
        # e = 0, each entry with c != 1 on its own.
        for i, (c, t, low, high) in enumerate(entries):
            if c != 1:
                cases.append((f"log_{version}_e0_entry{i}.g",
                              log_gappa(fused, a, "0", exact(t), [f"r in [{exact(low)}, {exact(high)}]"], "")))
                errors.append((taus[i], largest_log(max(-low, high))))
        # e = 0 and c = 1: log2 x = log2(1 + r) itself, relative; |r| by binades.
        for sign, (low, high) in ((1, (tiny, near_high)), (-1, (near_low, -tiny))):
            points = ", ".join(exact(p) for p in sorted(sign * Fraction(2) ** k for k in range(-23 + fix_c, top + 1)))
            cases.append((f"log_{version}_e0_one_{'positive' if sign > 0 else 'negative'}.g",
                          log_gappa(fused, a, "0", "0", [f"r in [{exact(low)}, {exact(high)}]"], f"$ r in ({points});")))
            errors.append(None)
        worst, worst_case = Fraction(0), None
        for (name, _), bounds, error in zip(cases, run_all(work, cases), errors):
            if len(bounds) != 2:
                work.failures.append(f"{name}: no bound")
                return {}
            rho = max(abs(b) for b in bounds["(Lt - Lp) / Lp"])
            if error is None:  # L = P(r) (1 + d), |d| <= delta
                eps = rho * (1 + delta) + delta
            else:
                table_tau, largest_f = error
                lp_low, lp_high = bounds["Lp"]
                least = min(abs(lp_low), abs(lp_high)) if lp_low * lp_high > 0 else Fraction(0)
                apart = table_tau + delta * largest_f  # |Lp - L|
                if least <= apart:
                    work.failures.append(f"{name}: 128 log2 x may be zero here")
                    return {}
                eps = rho + (1 + rho) * apart / (least - apart)
            if eps > worst:
                worst, worst_case = eps, name
        print(f"log2_total_{version}: {len(cases)} cases; the largest: {worst_case}")
        report(f"log2_total_{version}", "relative", worst, f"128 log2(x) in all, {version}, for every normal x")
        results[fused] = worst
    return results


def prove_general_total(log, exp2):
    """The general path in all: t = rnd(y L) with L = 128 log2(x) (1 + eps_L),
    so t is off 128 z by at most 128 |z| lam, lam = eps_L + u (1 + eps_L).
    The rare path's logarithm of a subnormal x (log2_of in pow_general.cpp)
    rounds once more, L 2^-7 - 23, and its scalings by 2^-7 and 128 are
    exact: there eps_L grows to eps_L + u (1 + eps_L), which the bound takes
    for every x;
    2^(t/128) is then off x^y by the factor 2^(lam |z|) at most, and the
    evaluation of 2^(t/128) adds eps_E. Against the bound (|z| + 2) unit,
    which is convex in |z| as the total is: checked at both ends of |z| in
    [0, 152], the range where the bound is used."""
    for fused in (False, True):
        if fused not in log or fused not in exp2:
            continue
        version = "fused" if fused else "plain"
        log_rare = log[fused] + U * (1 + log[fused])
        lam = log_rare + U * (1 + log_rare)

        def total(z):
            a = LN2_HIGH * lam * z
            assert a <= 1
            return (1 + exp2[fused]) * (1 + a + a * a) - 1  # e^a <= 1 + a + a^2

        # |z| <= |k| / 128 + 1/256 in the fast path; the rare path uses the
        # bound up to |z| = Z_REACH (beyond, the power is zero or out of range).
        for figure, z in (("zero", 0), ("reach", Z_REACH)):
            report(f"general_total_at_{figure}_{version}", "units of pow_general_error_unit", total(Fraction(z)) / ERROR_UNIT,
                   f"the general path in all, {version}, at \\|z\\| = {z}", (z + 2, "\\|z\\| + 2"))
    # The rounding test: where the result may be a normal single, k >
    # K_SUBNORMAL, so |z| <= K_HIGH / 128 + 1/256 or below -K_SUBNORMAL / 128,
    # and the bound must lie within the slack, in units in the last place of v
    # (at least v 2^-53).
    half = Fraction(1, 2 * EXP2_TABLE_SIZE)
    z = max(Fraction(K_HIGH, EXP2_TABLE_SIZE), Fraction(-K_SUBNORMAL, EXP2_TABLE_SIZE)) + half
    bound = (z + 2) * ERROR_UNIT
    report("general_bound_normal", "units in the last place of v", bound / (1 - bound) / U,
           f"(\\|z\\| + 2) pow_general_error_unit for \\|z\\| <= {decimal(z, True, 6)}, where the result may be normal",
           (GENERAL_SLACK, "pow_general_slack"))
    # Where the result may be subnormal, k <= K_SUBNORMAL: |z| <= -K_LOW / 128
    # + 1/256, and v < 2^(K_SUBNORMAL / 128) 2^(1/256) (1 + bound), with
    # 2^(1/256) below ROOT (ROOT^256 > 2). The absolute allowance must cover
    # (|z| + 2) unit v.
    root = Fraction(10028, 10000)
    assert root ** (1 / half) > 2
    z = Fraction(-K_LOW, EXP2_TABLE_SIZE) + half
    bound = (z + 2) * ERROR_UNIT
    scale = Fraction(2) ** (K_SUBNORMAL // EXP2_TABLE_SIZE)
    assert K_SUBNORMAL % EXP2_TABLE_SIZE == 0
    report("general_bound_subnormal", f"units of pow_general_error_unit 2^{K_SUBNORMAL // EXP2_TABLE_SIZE}",
           (z + 2) * root * (1 + bound),
           f"(\\|z\\| + 2) pow_general_error_unit v for \\|z\\| <= {decimal(z, True, 6)}, where the result may be subnormal",
           (SUBNORMAL_ERROR / ERROR_UNIT / scale, "pow_general_subnormal_error"))


def main():
    args = sys.argv[1:]
    write = "--write" in args
    args = [a for a in args if a != "--write"]
    for tool in ("sollya", "gappa"):
        if shutil.which(tool) is None:
            print(f"power_proofs: {tool} is not installed (Debian's sollya and gappa packages)")
            return 2
    folder = args[0] if args else tempfile.mkdtemp(prefix="power-proofs-")
    work = Work(folder)
    check_modelled_lines(work)
    prove_third(work)
    prove_splits(work)
    exp2 = prove_exp2(work)
    log = prove_log(work)
    prove_general_total(log, exp2)
    for figure, kind, proved, allowed, _ in ROWS:
        if allowed is None:
            print(f"{figure}: {shown(kind, proved)}")
        else:
            number, constant = allowed
            ok = proved <= number
            print(f"{figure}: {shown(kind, proved)}, allowed {decimal(number, False)} ({constant.replace(chr(92), '')}),"
                  f" margin {decimal(number / proved, False, 3)}" + ("" if ok else "  EXCEEDS"))
            if not ok:
                work.failures.append(f"{figure}: {float(proved)} exceeds {float(number)} ({constant})")
    for failure in work.failures:
        print(f"FAILED {failure}")
    if work.failures:
        return 1
    figures = figure_lines()
    name = FIGURES.relative_to(ROOT)
    if write:
        FIGURES.write_text("".join(figures))
        print(f"wrote {name}")
        return 0
    committed = FIGURES.read_text().splitlines(keepends=True) if FIGURES.exists() else []
    if committed != figures:
        sys.stdout.writelines(difflib.unified_diff(committed, figures, f"{name} (committed)", f"{name} (proved now)"))
        print(f"FAILED {name} is not what the proofs give now: write it anew with"
              " python3 tools/power_proofs.py --write, and name its figures, not their numbers, elsewhere")
        return 1
    print(f"{name} holds these figures")
    return 0


if __name__ == "__main__":
    sys.exit(main())
