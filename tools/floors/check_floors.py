#!/usr/bin/env python3
"""The floor check: reads FLOORS and fails on every include that climbs.

    check_floors.py [ROOT]          checks the tree at ROOT (default: the source tree)
    check_floors.py --count [ROOT]  also prints the includes between floors

A quoted include names a file from the root ("core/settings/MapSize.h") or beside
the including file. An angle include of a Qt Widgets header counts as the floor
"qt-widgets". Exit status: 0 clean, 1 climbing includes, 2 a bad FLOORS file.
"""
import os
import re
import sys
from collections import Counter

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">]+)[">]', re.M)
QT_WIDGETS_DIRS = ["/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets"]
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def read_floors(path):
    floors = {}
    order = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                raise ValueError(f"{path}:{n}: a floor line is 'folder: floors it uses'")
            name, uses = line.split(":", 1)
            name = name.strip()
            if name in floors:
                raise ValueError(f"{path}:{n}: floor {name} is named twice")
            for u in uses.split():
                if u != "qt-widgets" and u not in floors:
                    raise ValueError(f"{path}:{n}: {name} uses {u}, which is not a floor below it")
            floors[name] = uses.split()
            order.append(name)
    allowed = {}
    for name in order:
        a = set()
        for u in floors[name]:
            a.add(u)
            a |= allowed.get(u, set())
        allowed[name] = a
    return order, allowed


def floor_of(path, order):
    best = None
    for name in order:
        if path == name or path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def is_qt_widgets(header):
    name = header.split("/")[-1]
    if header.startswith("QtWidgets/"):
        return True
    return any(os.path.isfile(os.path.join(d, name)) for d in QT_WIDGETS_DIRS)


def includes_of(root, order):
    """(file, line, source floor, target floor, included name) for every include of a floor."""
    for name in order:
        top = os.path.join(root, name)
        for dirpath, dirnames, filenames in os.walk(top):
            rel_dir = os.path.relpath(dirpath, root)
            for fname in sorted(filenames):
                if not fname.endswith(SOURCE_ENDINGS):
                    continue
                rel = os.path.normpath(os.path.join(rel_dir, fname))
                src = floor_of(rel, order)
                if src != name:
                    continue  # a sub-floor's file, checked as part of that floor
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    line = text.count("\n", 0, m.start()) + 1
                    kind, inc = m.group(1), m.group(2)
                    if kind == "<":
                        if is_qt_widgets(inc):
                            yield rel, line, src, "qt-widgets", inc
                        continue
                    target = None
                    for candidate in (inc, os.path.normpath(os.path.join(os.path.dirname(rel), inc))):
                        if os.path.isfile(os.path.join(root, candidate)):
                            target = floor_of(candidate, order)
                            break
                    if target is not None:
                        yield rel, line, src, target, inc


def main(argv):
    count = "--count" in argv
    args = [a for a in argv if a != "--count"]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), "..", ".."))
    try:
        order, allowed = read_floors(os.path.join(root, "FLOORS"))
    except (OSError, ValueError) as e:
        print(f"floors: {e}", file=sys.stderr)
        return 2
    climbing = []
    between = Counter()
    for rel, line, src, target, inc in includes_of(root, order):
        if target == src:
            continue
        between[(src, target)] += 1
        if target not in allowed[src]:
            climbing.append(f"{rel}:{line}: {src} may not include {inc} ({target})")
    for c in climbing:
        print(c)
    if count:
        for (s, t), n in sorted(between.items()):
            print(f"{s} -> {t}: {n}")
    if climbing:
        print(f"floors: {len(climbing)} climbing include(s); FLOORS says which floor may use which",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
