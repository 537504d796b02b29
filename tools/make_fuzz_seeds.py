#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: the programs' own format texts
and list items, in the targets' input layout.

    make_fuzz_seeds.py [FOLDER]     (tests/fuzz/seeds by default)

The programs' texts are read from their drivers (kvad/run_kvad.h,
ekst/run_ekst.h), where each is a named constant `NAME = cp866("...")`; a
name that is not found there, or found twice, stops the script. In FOLDER the
script writes format/ and list/ and removes any other file in them, so that
the folder holds exactly these seeds (CTest fuzz_seeds_regenerate compares
them with the committed ones)."""
import functools
import pathlib
import re
import struct
import sys

source = pathlib.Path(__file__).resolve().parent.parent


@functools.cache
def driver_code(driver):
    """The driver's source, read once."""
    return (source / driver).read_text(encoding="utf-8")


def driver_text(driver, name):
    """The text of `inline constexpr auto NAME = cp866("...")` in the driver,
    its string literals (adjacent ones joined) decoded."""
    code = driver_code(driver)
    literal = r'"(?:[^"\\\n]|\\.)*"'
    pattern = rf"\bconstexpr\s+auto\s+{name}\s*=\s*cp866\(\s*((?:{literal}\s*)+)\)"
    found = re.findall(pattern, code)
    if len(found) != 1:
        sys.exit(f"make_fuzz_seeds.py: {driver} defines {name} = cp866(\"...\") "
                 f"{len(found)} times, not once")

    def unescape(escape):
        if escape[1] not in "\\\"'":
            sys.exit(f"make_fuzz_seeds.py: {driver}, {name}: the escape {escape[0]} is not read here")
        return escape[1]

    return "".join(re.sub(r"\\(.)", unescape, part[1:-1]) for part in re.findall(literal, found[0]))


def integer(v):
    return b"\x00" + struct.pack("<i", v)


def real(v):
    return b"\x01" + struct.pack("<f", v)


def format_seed(text, *items):
    return bytes([len(items)]) + b"".join(items) + text.encode("cp866")


def list_real(v):
    return b"\x00" + struct.pack("<f", v)


def list_text(text):
    data = text.encode("cp866")
    return b"\x01" + bytes([len(data)]) + data


def ekst(name):
    return driver_text("ekst/run_ekst.h", name)


def kvad(name):
    return driver_text("kvad/run_kvad.h", name)


format_seeds = {
    "ekst_greeting": format_seed(ekst("ekst_greeting_format")),
    "ekst_report": format_seed(ekst("ekst_report_format"), integer(2), real(0.5001828)),
    "ekst_closing": format_seed(ekst("ekst_closing_format")),
    "kvad_report": format_seed(kvad("kvad_report_format"), integer(4), real(-3.1415927)),
    "controls": format_seed("('0',i5,'+',F8.0,' it''s',2X)", integer(-17), real(12345.678)),
    "page": format_seed("('1',f3.1,i2)", real(-0.05), integer(123)),
}

list_seeds = {
    "kvad_closing": list_text(kvad("kvad_closing_text")),
    "reals": b"".join(list_real(v) for v in (0.0, -0.0, 1.0, 9.99999975e-05, 1e8, -123.4567, 3.4e38, 1e-45)),
    "mixed": list_real(2.5) + list_text("x" * 100) + b"\x02" + list_real(-1.0) + list_text("end"),
}

if len(sys.argv) > 2:
    sys.exit(__doc__)
root = pathlib.Path(sys.argv[1]) if len(sys.argv) == 2 else source / "tests" / "fuzz" / "seeds"
for folder, seeds in (("format", format_seeds), ("list", list_seeds)):
    (root / folder).mkdir(parents=True, exist_ok=True)
    for old in (root / folder).iterdir():
        if old.name not in seeds:
            old.unlink()
    for name, data in seeds.items():
        (root / folder / name).write_bytes(data)
