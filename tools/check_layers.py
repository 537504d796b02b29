#!/usr/bin/env python3
"""Checks with nm that the library's object files keep to the layers.

    check_layers.py NM [--only MEMBER=SYMBOL ...] LAYER=ARCHIVE ...
                                             (the layers from the bottom up)

Each object file may use symbols of its own layer and of the layers listed
before it; a use across layers in the other direction is allowed only for
the declared seam (the arithmetic failure report, which the output layer
defines). The uses between object files must form no cycle. With --only,
the object file MEMBER defines SYMBOL and nothing else (the seam that a
harness replaces must come alone). Prints every use between object files
and exits with 1 if a rule is broken.
"""
import subprocess
import sys

# The one call up the layers: arith_fail(arith_failure), defined by the output
# layer and called wherever an arithmetic failure is found.
SEAM = "_Z10arith_fail13arith_failure"

DEFINED = set("TDBRVWiu")  # text, data, bss, read-only, weak, indirect, unique
WEAK = set("VW")


def symbols(nm, archive):
    """{member: (strong definitions, weak definitions, undefined uses)}."""
    out = subprocess.run([nm, "-A", archive], check=True, capture_output=True, text=True).stdout
    members = {}
    for line in out.splitlines():
        # archive:member:address type name, or archive:member: type name
        head, _, rest = line.rpartition(":")
        member = head.split(":", 1)[1] if ":" in head else head
        fields = rest.split()
        if len(fields) < 2:
            continue
        kind, name = fields[-2], fields[-1]
        strong, weak, undefined = members.setdefault(member, (set(), set(), set()))
        if kind == "U":
            undefined.add(name)
        elif kind in WEAK:
            weak.add(name)
        elif kind in DEFINED:
            strong.add(name)
    return members


def main():
    nm = sys.argv[1]
    args = sys.argv[2:]
    only = []  # (member, symbol)
    while args and args[0] == "--only":
        only.append(tuple(args[1].split("=", 1)))
        args = args[2:]
    layers = [arg.split("=", 1) for arg in args]
    rank = {name: i for i, (name, _) in enumerate(layers)}
    objects = {}  # (layer, member) -> (strong, weak, undefined)
    for layer, archive in layers:
        for member, syms in symbols(nm, archive).items():
            objects[(layer, member)] = syms
    definer = {}
    for obj, (strong, _, _) in objects.items():
        for name in strong:
            definer[name] = obj

    broken = []
    for member, symbol in only:
        # Every object file of 32-bit x86 position-independent code carries
        # its own copy of the compiler's thunk (in a group of its own, which
        # the linker merges): it cannot clash.
        defined = [{n for n in strong | weak if not n.startswith("__x86.get_pc_thunk.")}
                   for (layer, m), (strong, weak, _) in objects.items() if m == member]
        if defined != [{symbol}]:
            broken.append(f"{member} must define {symbol} alone, and defines {sorted(set().union(*defined))}")
    edges = {obj: set() for obj in objects}
    for obj, (strong, weak, undefined) in objects.items():
        for name in sorted(undefined - strong - weak):
            target = definer.get(name)
            if target is None or target == obj:
                continue  # the C library, the C++ runtime, or itself
            edges[obj].add(target)
            upward = rank[target[0]] > rank[obj[0]]
            seam = name == SEAM and target[0] == "output"
            print(f"{obj[0]}/{obj[1]} -> {target[0]}/{target[1]}: {name}{' (seam)' if seam else ''}")
            if upward and not seam:
                broken.append(f"{obj[0]}/{obj[1]} uses {name} of the layer above, {target[0]}")

    # A cycle between object files, by depth-first search.
    state = {}

    def visit(obj, path):
        state[obj] = "open"
        for target in sorted(edges[obj]):
            if state.get(target) == "open":
                cycle = path[path.index(target):] + [target]
                broken.append("cycle: " + " -> ".join(f"{o[0]}/{o[1]}" for o in cycle))
            elif target not in state:
                visit(target, path + [target])
        state[obj] = "done"

    for obj in sorted(objects):
        if obj not in state:
            visit(obj, [obj])

    for problem in broken:
        print("BROKEN: " + problem)
    print(f"{len(objects)} object files, {sum(len(e) for e in edges.values())} uses between them, "
          f"{len(broken)} broken rules")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
