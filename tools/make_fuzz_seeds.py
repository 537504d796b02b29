#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (tests/fuzz/seeds): the
programs' own format texts and list items, in the targets' input layout."""
import pathlib
import struct

root = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fuzz" / "seeds"


def integer(v):
    return b"\x00" + struct.pack("<i", v)


def real(v):
    return b"\x01" + struct.pack("<f", v)


def format_seed(text, *items):
    return bytes([len(items)]) + b"".join(items) + text.encode("cp866")


format_seeds = {
    "ekst_greeting": format_seed("(1x,'ЗДРАВСТВУЙТЕ!')"),
    "ekst_report": format_seed("(1x,'для значения p=',i1,3x,'t=',f6.4)", integer(2), real(0.5001828)),
    "ekst_closing": format_seed(
        "(1x,' ++++++ПРОГРАММА ЗАКОНЧИЛА РАБОТУ!                       ДО СВИДАНИЯ!++++++')"),
    "kvad_report": format_seed("(2x,'интервал от 0 до',i1,'интеграл',f20.5)", integer(4), real(-3.1415927)),
    "controls": format_seed("('0',i5,'+',F8.0,' it''s',2X)", integer(-17), real(12345.678)),
    "page": format_seed("('1',f3.1,i2)", real(-0.05), integer(123)),
}


def list_real(v):
    return b"\x00" + struct.pack("<f", v)


def list_text(text):
    data = text.encode("cp866")
    return b"\x01" + bytes([len(data)]) + data


list_seeds = {
    "kvad_closing": list_text("работа завершена"),
    "reals": b"".join(list_real(v) for v in (0.0, -0.0, 1.0, 9.99999975e-05, 1e8, -123.4567, 3.4e38, 1e-45)),
    "mixed": list_real(2.5) + list_text("x" * 100) + b"\x02" + list_real(-1.0) + list_text("end"),
}

for folder, seeds in (("format", format_seeds), ("list", list_seeds)):
    (root / folder).mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (root / folder / name).write_bytes(data)
