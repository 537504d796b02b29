#!/usr/bin/env python3
"""Checks the table of targets, cmake/toolchains/targets.txt, and README's
table of targets against it: the same targets in the same order, each row
run as its line says (qemu-user, natively, wine or Node's WASI) and checked
as its line says (the quick tests, without GNU MPFR where Debian's archive
has no test libraries for it, the programs alone, or the build alone), and
naming the project options of its line; and that every toolchain file of
cmake/toolchains is a line's. Prints each disagreement; exits 1 if there is
any.

    tools/check_targets.py SOURCE_DIR
"""
import pathlib
import re
import sys

COLUMNS = ("name", "toolchain", "processor", "triplet", "qemu", "multiarch",
           "debian", "libs", "check", "options")
CHECKS = ("tests", "programs", "build")
LIBS = ("archive", "none")
# How README says the programs of a toolchain file's targets are run.
RUN_BY = {"i686": "natively", "windows-x86_64": "wine", "wasm32": "Node's WASI"}
# The toolchain files that are no target's own.
HELPERS = {"target_line.cmake"}


def read_targets(path):
    """The lines of the table, each a dict of its columns."""
    targets = []
    for line in path.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split(None, len(COLUMNS) - 1)
        if len(fields) != len(COLUMNS):
            raise SystemExit(f"{path}: not {len(COLUMNS)} columns: {line}")
        targets.append(dict(zip(COLUMNS, fields)))
    return targets


def table_faults(targets, folder):
    faults = []
    names = [target["name"] for target in targets]
    faults += [f"targets.txt: {name} twice" for name in set(names) if names.count(name) > 1]
    for target in targets:
        name = target["name"]
        if target["check"] not in CHECKS:
            faults.append(f"targets.txt: {name}: check {target['check']} is none of {CHECKS}")
        if target["libs"] not in LIBS:
            faults.append(f"targets.txt: {name}: libs {target['libs']} is none of {LIBS}")
        if not (folder / f"{target['toolchain']}.cmake").is_file():
            faults.append(f"targets.txt: {name}: no toolchain file {target['toolchain']}.cmake")
        if target["toolchain"] == "linux":
            for column in ("qemu", "multiarch", "debian"):
                if target[column] == "-":
                    faults.append(f"targets.txt: {name}: a Linux target without its {column}")
    used = {f"{target['toolchain']}.cmake" for target in targets}
    for toolchain in sorted(path.name for path in folder.glob("*.cmake")):
        if toolchain not in used | HELPERS:
            faults.append(f"cmake/toolchains/{toolchain}: the toolchain file of no line of targets.txt")
    return faults


def readme_rows(path):
    """The rows of README's table of targets, each a dict by its header."""
    lines = path.read_text().splitlines()
    header = next(i for i, line in enumerate(lines) if line.startswith("| name | target |"))
    cells = lambda line: [cell.strip() for cell in line.strip().strip("|").split("|")]
    keys = cells(lines[header])
    rows = []
    for line in lines[header + 2:]:
        if not line.startswith("|"):
            break
        rows.append(dict(zip(keys, cells(line))))
    return rows


def row_faults(target, row):
    name = target["name"]
    faults = []
    run_by, checked = row["run in CI by"], row["checked in CI"]
    if target["check"] == "build":
        expected_run, expected_check = "not run", "built only"
    else:
        expected_run = target["qemu"] if target["toolchain"] == "linux" else RUN_BY.get(target["toolchain"], "")
        expected_check = "quick tests" if target["check"] == "tests" else "programs, fixture, sample"
    if expected_run not in run_by:
        faults.append(f"README: {name} is run by {run_by!r}, and its line says {expected_run}")
    if expected_check not in checked:
        faults.append(f"README: {name} is checked by {checked!r}, and its line says {target['check']}")
    if target["check"] == "programs" and "quick tests" in checked:
        faults.append(f"README: {name}: quick tests, and its line says programs")
    if target["check"] == "tests" and target["libs"] == "none" and "without GNU MPFR" not in checked:
        faults.append(f"README: {name}: its line says no test libraries, and its row does not say without GNU MPFR")
    for option in re.findall(r"-DKVAD_EKST_\w+=\w+", target["options"]):
        if option not in row["target"]:
            faults.append(f"README: {name}: its row does not name the option {option}")
    return faults


def main():
    root = pathlib.Path(sys.argv[1])
    folder = root / "cmake" / "toolchains"
    targets = read_targets(folder / "targets.txt")
    faults = table_faults(targets, folder)
    rows = [row for row in readme_rows(root / "README.md") if row["name"] != "native"]
    names = [target["name"] for target in targets]
    row_names = [row["name"].strip("`") for row in rows]
    if row_names != names:
        faults.append(f"README: the targets {row_names}, and targets.txt has {names}")
    else:
        for target, row in zip(targets, rows):
            faults += row_faults(target, row)
    for fault in faults:
        print(fault)
    print(f"{len(targets)} targets, {len(faults)} disagreements")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
