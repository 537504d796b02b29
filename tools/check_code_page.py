#!/usr/bin/env python3
"""Checks the conversion of the programs' texts to code page 866 against
Python's own table of that code page.

    check_code_page.py LISTING

LISTING (tests/fixtures/code_page_listing.cpp) writes every character that
the texts may hold, in UTF-8, a line end, and the same characters as the
conversion makes them. Each byte must be the one that Python's cp866 codec
gives its character, and the characters must be every printable ASCII one
and the whole Russian alphabet, Ё and ё included. Prints each character
that differs or is missing and exits with 1 if there is one.
"""
import subprocess
import sys

EXPECTED = (
    [chr(c) for c in range(0x20, 0x7F)]
    + [chr(c) for c in range(0x410, 0x450)]  # А..я
    + ["\u0401", "\u0451"]  # Ё, ё
)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_code_page.py LISTING")
    run = subprocess.run([sys.argv[1]], capture_output=True)
    if run.returncode != 0:
        sys.exit(f"check_code_page.py: {sys.argv[1]} exited with status {run.returncode}")
    source, line_end, converted = run.stdout.partition(b"\n")
    if not line_end:
        sys.exit(f"check_code_page.py: {sys.argv[1]} wrote no line end after its characters")
    characters = source.decode("utf-8")
    problems = [f"{c!r} (U+{ord(c):04X}) is not listed" for c in EXPECTED if c not in characters]
    if len(converted) != len(characters):
        problems.append(f"{len(characters)} characters gave {len(converted)} bytes")
    for c, byte in zip(characters, converted):
        want = c.encode("cp866")
        if bytes([byte]) != want:
            problems.append(f"{c!r} (U+{ord(c):04X}) gives {byte:02X}, code page 866 has {want.hex().upper()}")
    for p in problems:
        print(p)
    print(f"{len(characters)} characters checked, {len(problems)} wrong or missing")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
