#!/usr/bin/env python3
"""Checks that each program needs the C library alone.

Reads what a program asks the system to load at its start, from the file
itself: the libraries of an ELF program's dynamic section (DT_NEEDED) and the
symbols bound to each (by their versions), the DLLs of a Windows program's
import table, and the modules of a WebAssembly program's imports. Each must
be the C library, or a library that a rule below allows, for the reason that
it gives and, where it names them, for those symbols alone. Fails naming the
program, the library and what the program takes from it.

    tools/check_libraries.py [--sanitizers] PROGRAM...

--sanitizers: the build is instrumented by the sanitizers, whose run-time
libraries the programs load besides.
"""
import re
import struct
import sys

# The C library of each kind of program.
C_LIBRARY = {
    "elf": re.compile(r"libc\.so\.[0-9.]+$"),  # glibc: libc.so.6 (libc.so.6.1 on alpha)
    "pe": re.compile(r"msvcrt\.dll$", re.I),
    "wasm": re.compile(r"wasi_snapshot_preview1$"),  # the system interface; the C library is linked in
}

# Libraries that a program may need besides, each with the reason, and the
# symbols it may take from them (None: any).
ALLOWED = [
    (
        "elf",
        re.compile(r"libm\.so\.[0-9.]+$"),
        {"fesetenv", "fesetround"},
        "glibc keeps the floating-point environment of <cfenv> in libm, not in libc; "
        "arith_init sets it there on every processor but x86 and PowerPC, which it sets by their own instructions",
    ),
    (
        "pe",
        re.compile(r"kernel32\.dll$", re.I),
        None,
        "the system's own calls (common/output/system_windows.cpp), which the C library makes too",
    ),
]
SANITIZER_RUNTIMES = [
    ("elf", re.compile(r"lib(asan|ubsan)\.so\.[0-9.]+$"), None,
     "the run-time library of AddressSanitizer or UndefinedBehaviorSanitizer (--sanitizers)"),
]


class Unreadable(Exception):
    pass


def cstring(data, offset):
    end = data.find(b"\0", offset)
    if end < 0:
        raise Unreadable("a name runs past the end of the file")
    return data[offset:end].decode("latin-1")


def elf_needs(data):
    """{library: set of symbols bound to it by their versions}."""
    if data[4] not in (1, 2) or data[5] not in (1, 2):
        raise Unreadable("an ELF class or byte order of no known kind")
    wide = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    if wide:
        shoff, = struct.unpack_from(order + "Q", data, 0x28)
        shentsize, shnum = struct.unpack_from(order + "HH", data, 0x3A)
        section = lambda i: struct.unpack_from(order + "IIQQQQIIQQ", data, shoff + i * shentsize)
    else:
        shoff, = struct.unpack_from(order + "I", data, 0x20)
        shentsize, shnum = struct.unpack_from(order + "HH", data, 0x2E)
        section = lambda i: struct.unpack_from(order + "IIIIIIIIII", data, shoff + i * shentsize)
    # name, type, flags, addr, offset, size, link, info, align, entsize
    sections = [section(i) for i in range(shnum)]
    by_type = lambda kind: [s for s in sections if s[1] == kind]
    needs = {}
    for dynamic in by_type(6):  # SHT_DYNAMIC
        strings = sections[dynamic[6]][4]
        size = 16 if wide else 8
        for at in range(dynamic[4], dynamic[4] + dynamic[5], size):
            tag, value = struct.unpack_from(order + ("qQ" if wide else "iI"), data, at)
            if tag == 0:
                break
            if tag == 1:  # DT_NEEDED
                needs[cstring(data, strings + value)] = set()
    # Which library each version index stands for (SHT_GNU_verneed), and the
    # version index of each dynamic symbol (SHT_GNU_versym).
    library_of_version = {}
    for verneed in by_type(0x6FFFFFFE):
        strings = sections[verneed[6]][4]
        at = verneed[4]
        while True:
            _, count, file, aux, following = struct.unpack_from(order + "HHIII", data, at)
            where = at + aux
            for _ in range(count):
                _, _, other, _, next_aux = struct.unpack_from(order + "IHHII", data, where)
                library_of_version[other] = cstring(data, strings + file)
                where += next_aux
            if following == 0:
                break
            at += following
    for versym in by_type(0x6FFFFFFF):
        symbols = sections[versym[6]]
        strings = sections[symbols[6]][4]
        symbol_size = 24 if wide else 16
        for i in range(versym[5] // 2):
            version, = struct.unpack_from(order + "H", data, versym[4] + 2 * i)
            library = library_of_version.get(version & 0x7FFF)
            if library is None:
                continue
            name, = struct.unpack_from(order + "I", data, symbols[4] + i * symbol_size)
            needs.setdefault(library, set()).add(cstring(data, strings + name))
    return needs


def pe_needs(data):
    """{DLL: set()}: the import table's DLLs (and the delay-loaded ones)."""
    header, = struct.unpack_from("<I", data, 0x3C)
    if data[header:header + 4] != b"PE\0\0":
        raise Unreadable("no PE header")
    sections_count, = struct.unpack_from("<H", data, header + 6)
    optional_size, = struct.unpack_from("<H", data, header + 20)
    optional = header + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (112 if magic == 0x20B else 96)
    table = optional + optional_size
    sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections_count)]

    def offset(rva):
        for size, address, raw_size, raw in sections:
            if address <= rva < address + max(size, raw_size):
                return raw + rva - address
        raise Unreadable(f"no section holds the address {rva:#x}")

    needs = {}
    for directory, entry_size, name_at in ((1, 20, 12), (13, 32, 4)):  # imports, delay-loaded imports
        rva, size = struct.unpack_from("<II", data, directories + 8 * directory)
        if size == 0:
            continue
        at = offset(rva)
        while any(data[at:at + entry_size]):
            name, = struct.unpack_from("<I", data, at + name_at)
            needs[cstring(data, offset(name))] = set()
            at += entry_size
    return needs


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def wasm_needs(data):
    """{module: set of the names imported from it}."""
    needs = {}
    at = 8
    while at < len(data):
        kind = data[at]
        size, at = leb(data, at + 1)
        end = at + size
        if kind == 2:  # the import section
            count, at = leb(data, at)
            for _ in range(count):
                length, at = leb(data, at)
                module = data[at:at + length].decode("utf-8")
                length, at = leb(data, at + length)
                name = data[at:at + length].decode("utf-8")
                at += length
                what = data[at]
                at += 1
                if what == 0:  # a function: its type
                    _, at = leb(data, at)
                elif what in (1, 2):  # a table (its element type first) or a memory: its limits
                    if what == 1:
                        at += 1
                    flags, at = leb(data, at)
                    _, at = leb(data, at)
                    if flags & 1:
                        _, at = leb(data, at)
                elif what == 3:  # a global: its type and mutability
                    at += 2
                else:
                    raise Unreadable(f"an import of unknown kind {what}")
                needs.setdefault(module, set()).add(name)
        at = end
    return needs


def needs_of(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] == b"\x7fELF":
        return "elf", elf_needs(data)
    if data[:2] == b"MZ":
        return "pe", pe_needs(data)
    if data[:4] == b"\0asm":
        return "wasm", wasm_needs(data)
    raise Unreadable("neither an ELF, a PE nor a WebAssembly file")


def check(path, rules):
    kind, needs = needs_of(path)
    faults = []
    lines = []
    for library, symbols in sorted(needs.items()):
        if C_LIBRARY[kind].match(library):
            lines.append(f"  {library}: the C library")
            continue
        for rule_kind, pattern, allowed, reason in rules:
            if rule_kind == kind and pattern.match(library):
                extra = sorted(symbols - allowed) if allowed is not None else []
                if extra:
                    faults.append(f"{path} takes {', '.join(extra)} from {library}, which is allowed only "
                                  f"for {', '.join(sorted(allowed))} ({reason})")
                else:
                    lines.append(f"  {library}: {reason}")
                break
        else:
            taken = f" (for {', '.join(sorted(symbols)[:8])})" if symbols else ""
            faults.append(f"{path} needs {library}{taken}: the programs need the C library alone, "
                          f"and no rule of {sys.argv[0]} allows it")
    return lines, faults


def main(arguments):
    rules = list(ALLOWED)
    if arguments and arguments[0] == "--sanitizers":
        rules += SANITIZER_RUNTIMES
        arguments = arguments[1:]
    if not arguments:
        print("usage: check_libraries.py [--sanitizers] PROGRAM...", file=sys.stderr)
        return 2
    failed = False
    for path in arguments:
        try:
            lines, faults = check(path, rules)
        except (OSError, Unreadable, struct.error, IndexError) as e:
            print(f"{path}: cannot be read: {e}")
            failed = True
            continue
        for fault in faults:
            print(fault)
        failed = failed or bool(faults)
        if not faults:
            print(f"{path} needs:")
            print("\n".join(lines) if lines else "  nothing (linked statically)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
