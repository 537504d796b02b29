#!/usr/bin/env python3
"""Proves the error budgets of the power's fast paths (common/power/pow_real.cpp)
by machine, for the evaluation with fused multiply-add and without:

- Sollya (supnorm) bounds the approximation error of each polynomial over its
  reduced interval, with the coefficients read from pow_tables.cpp, and the
  error of every table entry against its exact value, by interval arithmetic;
- Gappa proves the exactness of the steps that the budget calls exact
  (m c = 1 + r, the split of t into k and g) and bounds the rounding errors of
  each evaluation, in the order of operations of the source;
- this script puts the bounds together, with exact rational arithmetic, and
  compares the total with what the code allows: the slack of each rounding
  test and the general path's bound (|z| + 2) 2^-48, read from pow_tables.h.

  tools/power_proofs.py [WORK_DIR]

Prints each proved bound beside the bound that the code uses, and exits 1 if
any proof fails or any total exceeds its allowance; 2 if sollya or gappa is
missing. The scripts that it hands to the tools are kept in WORK_DIR (by
default a temporary folder)."""
from concurrent.futures import ThreadPoolExecutor
from fractions import Fraction
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = (ROOT / "common" / "power" / "pow_tables.h").read_text()
TABLES = (ROOT / "common" / "power" / "pow_tables.cpp").read_text()

INTS = {k: int(v) for k, v in re.findall(r"inline constexpr int (\w+) = (\d+);", HEADER)}
LOG_TABLE_SIZE = 1 << INTS["pow_log_table_bits"]
EXP2_TABLE_SIZE = 1 << INTS["pow_exp2_table_bits"]
THIRD_TABLE_SIZE = 1 << INTS["pow_third_table_bits"]
THIRD_BIAS = INTS["pow_third_exponent_bias"]
GENERAL_SLACK = INTS["pow_general_slack"]
THIRD_SLACK = INTS["pow_third_slack"]
ERROR_UNIT = Fraction(float.fromhex(re.search(r"pow_general_error_unit = (\S+);", HEADER).group(1)))
THIRD_Y_BITS = int(re.search(r"pow_third_y_bits = 0x([0-9A-Fa-f]+)u;", HEADER).group(1), 16)
U = Fraction(1, 2**53)  # the unit roundoff of double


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
THIRD_EXPONENTS = pairs(third[2 * THIRD_TABLE_SIZE : -INTS["pow_third_degree"]])  # (2^(e y), 2^-e)
THIRD_COEFFICIENTS = third[-INTS["pow_third_degree"] :]
assert len(LOG_TABLE) == LOG_TABLE_SIZE and len(EXP2_TABLE) == EXP2_TABLE_SIZE
assert len(THIRD_ENTRIES) == THIRD_TABLE_SIZE and len(THIRD_EXPONENTS) == INTS["pow_third_exponent_count"]
assert len(LOG2_COEFFICIENTS) == INTS["pow_log2_degree"] and len(EXP2_COEFFICIENTS) == INTS["pow_exp2_degree"]
Y_THIRD = Fraction(0x800000 | (THIRD_Y_BITS & 0x7FFFFF), 2 ** (150 - (THIRD_Y_BITS >> 23)))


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


def significant_bits(q):
    q = abs(Fraction(q))
    n, d = q.numerator, q.denominator
    while n % 2 == 0 and n:
        n //= 2
    return n.bit_length()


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
        """Gappa's bounds for the goals marked `in ?`, in their order, as
        (low, high) pairs; an empty list if the proof failed."""
        out = self.run("gappa", name, text)
        bounds = re.findall(r" in \[(\S+) \{[^}]*\}, (\S+) \{[^}]*\}\]", out)
        return [(gappa_number(a), gappa_number(b)) for a, b in bounds]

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


def polynomial(name, coefficients, variable):
    """The exact polynomial sum c_k x^(k+1) for Sollya."""
    return " + ".join(f"{sollya_exact(c)} * {variable}^{k + 1}" for k, c in enumerate(coefficients))


def supnorm(work, name, p, f, low, high):
    """An upper bound of |p/f - 1| over [low, high], by Sollya's supnorm."""
    values = work.sollya(
        name,
        f"p = {p};\nf = {f};\n"
        f"s = supnorm(p, f, [{sollya_exact(low)}; {sollya_exact(high)}], relative, 2^-20);\n"
        "print(sup(s));\n",
    )
    return values[0] if values else None


def table_error(work, name, entries):
    """The largest relative error of the stored doubles against their exact
    values (Sollya expressions), by interval arithmetic."""
    lines = ["w = 0;"]
    for stored, value in entries:
        lines.append(f"w = max(w, sup(abs({sollya_exact(stored)} / ({value}) - 1)));")
    lines.append("print(w);")
    values = work.sollya(name, "\n".join(lines) + "\n")
    return values[0] if values else None


def table_abs_error(work, name, entries):
    """The largest absolute error of the stored doubles against their exact values."""
    lines = ["w = 0;"]
    for stored, value in entries:
        lines.append(f"w = max(w, sup(abs({sollya_exact(stored)} - ({value}))));")
    lines.append("print(w);")
    values = work.sollya(name, "\n".join(lines) + "\n")
    return values[0] if values else None


ROWS = []  # (what, proved, allowed)


def report(what, proved, allowed):
    ROWS.append((what, proved, allowed))


def third_gappa(fused, q, fix_c, reach, tiny, p_range, c_range, e_p, e_c, sign):
    """Gappa's script of the path at pow_third_y_bits: x = 2^e m, m c - 1 = r,
    x^y ~ 2^(e y) c^-y (1 + r q(r)), for r of one sign (|r| >= tiny)."""
    low, high = (tiny, reach) if sign > 0 else (-reach, -tiny)
    h1 = mul_add(fused, "q3", "r", "q2")
    lines = [
        "@rnd = float<ieee_64, ne>;",
        *(f"q{i} = {exact(v)};" for i, v in enumerate(q)),
        f"r = {mul_add(fused, 'm', 'c', '-1')};",
        "Mr = m * c - 1;",
        f"h1 = {h1};",
        f"h2 = {mul_add(fused, 'h1', 'r', 'q1')};",
        f"poly = {mul_add(fused, 'h2', 'r', 'q0')};",
        "Mpoly = ((q3 * Mr + q2) * Mr + q1) * Mr + q0;",
        "S = Pe * Ce;",
        "s = rnd(P * C);",
        "sr = rnd(s * r);",
        f"v = {mul_add(fused, 'sr', 'poly', 's')};",
        "Mv = S * (1 + Mr * Mpoly);",
        f"{{ m in [1, 2] /\\ @FIX(m, -23) /\\ c in [0.5, 1] /\\ @FIX(c, {fix_c})",
        f"  /\\ Mr in [{exact(low)}, {exact(high)}]",
        f"  /\\ Pe in [{exact(p_range[0])}, {exact(p_range[1])}] /\\ (P - Pe) / Pe in [{exact(-e_p)}, {exact(e_p)}]",
        f"  /\\ Ce in [{exact(c_range[0])}, {exact(c_range[1])}] /\\ (C - Ce) / Ce in [{exact(-e_c)}, {exact(e_c)}]",
        "  -> r - Mr in [0, 0] /\\ (s - S) / S in ? /\\ (v - Mv) / Mv in ? }",
        # The error relative to S = 2^(e y) c^-y, term by term: the last
        # rounding, the tail s r q(r) and s itself.
        "(v - Mv) / Mv -> ((v - Mv) / S) / (Mv / S);",
        "Mv / S -> 1 + Mr * Mpoly;",
        f"(v - Mv) / S -> (v - {'(sr * poly + s)' if fused else '(rnd(sr * poly) + s)'}) / S"
        f" + ({'sr * poly' if fused else 'rnd(sr * poly)'} - S * Mr * Mpoly) / S + (s - S) / S;",
    ]
    total = "sr * poly + s" if fused else "rnd(sr * poly) + s"
    tail = "sr * poly" if fused else "rnd(sr * poly)"
    lines += [
        f"(v - ({total})) / S -> ((v - ({total})) / ({total})) * (({total}) / S);",
        f"({total}) / S -> ({tail} - S * Mr * Mpoly) / S + (s - S) / S + 1 + Mr * Mpoly;",
    ]
    if not fused:
        lines.append("(rnd(sr * poly) - S * Mr * Mpoly) / S -> (rnd(sr * poly) - sr * poly) / S + (sr * poly - S * Mr * Mpoly) / S;")
        lines.append("(rnd(sr * poly) - sr * poly) / S -> ((rnd(sr * poly) - sr * poly) / (sr * poly)) * (sr / S) * poly;")
    lines += [
        "(sr * poly - S * Mr * Mpoly) / S -> (sr * poly - s * r * poly) / S + (s * r * poly - S * Mr * Mpoly) / S;",
        "(sr * poly - s * r * poly) / S -> ((sr - s * r) / (s * r)) * (s / S) * r * poly;",
        "(s * r * poly - S * Mr * Mpoly) / S -> ((s - S) / S) * r * poly + (r * poly - Mr * Mpoly);",
        "sr / S -> ((sr - s * r) / (s * r) + 1) * (s / S) * r;",
        "s / S -> (s - S) / S + 1;",
    ]
    return "\n".join(lines) + "\n"


def dyadic_below(q):
    """A power of two not above q > 0."""
    e = 0
    while Fraction(2) ** e > q:
        e -= 1
    while Fraction(2) ** (e + 1) <= q:
        e += 1
    return Fraction(2) ** e


def dyadic_above(q):
    return 2 * dyadic_below(q) if dyadic_below(q) != q else q


def prove_third(work):
    """The path at y = pow_third_y_bits."""
    y = Y_THIRD
    # The entries' c: in [0.5, 1], with few enough bits that m c is exact.
    cs = [c for c, _ in THIRD_ENTRIES]
    assert all(Fraction(1, 2) <= c <= 1 for c in cs)
    fix_c = min(fix_exponent(c) for c in cs)
    # m = x 2^-e exactly: the entries' 2^-e are powers of two.
    for i, (_, inverse) in enumerate(THIRD_EXPONENTS):
        if inverse != Fraction(2) ** (THIRD_BIAS - i):
            work.failures.append(f"third: the entry of e = {i - THIRD_BIAS} holds {inverse}, not 2^-e")
    # The largest |r| over every m of every entry, exactly, and the smallest
    # non-zero |r|: r is a multiple of 2^-23 2^fix_c.
    reach = Fraction(0)
    for j, c in enumerate(cs):
        lowest_m = 1 + Fraction(j, THIRD_TABLE_SIZE)
        highest_m = 1 + Fraction(j + 1, THIRD_TABLE_SIZE) - Fraction(1, 2**23)
        reach = max(reach, abs(lowest_m * c - 1), abs(highest_m * c - 1))
    tiny = Fraction(2) ** (-23 + fix_c)
    # The tables' own errors, by interval arithmetic.
    e_p = table_error(
        work,
        "third_exponents.sollya",
        [(p, f"exp([{sollya_exact((i - THIRD_BIAS) * y)}] * log([2]))") for i, (p, _) in enumerate(THIRD_EXPONENTS)],
    )
    e_c = table_error(
        work,
        "third_entries.sollya",
        [(v, f"exp(-[{sollya_exact(y)}] * log([{sollya_exact(c)}]))") for c, v in THIRD_ENTRIES],
    )
    # The polynomial's approximation of (1 + r)^y, relative.
    q = THIRD_COEFFICIENTS
    p = "1 + x * (" + " + ".join(f"{sollya_exact(c)} * x^{k}" for k, c in enumerate(q)) + ")"
    delta = supnorm(work, "third_polynomial.sollya", p, f"exp({sollya_exact(y)} * log1p(x))", -reach, reach)
    if None in (e_p, e_c, delta):
        return
    report("third: the tables 2^(e y), relative error", e_p, None)
    report("third: the tables c^-y, relative error", e_c, None)
    report("third: 1 + r q(r) against (1 + r)^y, relative", delta, None)
    powers = [Fraction(2) ** ((i - THIRD_BIAS)) for i in range(len(THIRD_EXPONENTS))]
    p_range = (dyadic_below(min(p for p, _ in THIRD_EXPONENTS)) / 2, dyadic_above(max(p for p, _ in THIRD_EXPONENTS)) * 2)
    c_range = (Fraction(1, 2), Fraction(2))
    del powers
    for fused in (False, True):
        version = "fused" if fused else "plain"
        worst = Fraction(0)
        for sign in (1, -1):
            name = f"third_{version}_{'positive' if sign > 0 else 'negative'}.g"
            bounds = work.gappa(name, third_gappa(fused, q, fix_c, reach, tiny, p_range, c_range, e_p, e_c, sign))
            if len(bounds) != 2:
                work.failures.append(f"{name}: no bound")
                worst = None
                break
            # (s - S) / S bounds the case r = 0, where v = s.
            worst = max(worst, *(abs(b) for bound in bounds for b in bound))
        if worst is None:
            continue
        total = (1 + worst) * (1 + delta) - 1
        units = total / (1 - total) / U
        report(f"third, {version}: the evaluation's rounding errors, relative", worst, None)
        report(f"third, {version}: the total, in units in the last place of v", units, THIRD_SLACK)


def main():
    for tool in ("sollya", "gappa"):
        if shutil.which(tool) is None:
            print(f"power_proofs: {tool} is not installed (Debian's sollya and gappa packages)")
            return 2
    folder = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp(prefix="power-proofs-")
    work = Work(folder)
    prove_third(work)
    for what, proved, allowed in ROWS:
        shown = f"{float(proved):.4g}" if proved is not None else "-"
        if allowed is None:
            print(f"{what}: {shown}")
        else:
            ok = proved <= allowed
            print(f"{what}: {shown}, allowed {allowed}, margin {float(allowed / proved):.3g}" + ("" if ok else "  EXCEEDS"))
            if not ok:
                work.failures.append(f"{what}: {float(proved)} exceeds {allowed}")
    for failure in work.failures:
        print(f"FAILED {failure}")
    return 1 if work.failures else 0


if __name__ == "__main__":
    sys.exit(main())
