#!/usr/bin/env python3
"""The floors of common/ (common/floors.txt) held against every include.

Fails, naming file and line, when a file of common/ includes from a floor
above its own or from a program's folder, when a program's folder includes
another program's, when a file of common/ stands on no floor, or when the
table names a file that is not there.

Usage: floors_test.py SOURCE_DIR
"""

import pathlib
import re
import sys

TABLE = "common/floors.txt"
PROGRAMS = "programs"  # the table's last line: the folders above every floor
SOURCE_SUFFIXES = (".h.in", ".h", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

def stem_of(name):
    for suffix in SOURCE_SUFFIXES:
        if name.endswith(suffix):
            return name[: -len(suffix)]
    return None


def read_table(path):
    """Floor of each stem (0 at the bottom), the line naming it, the floors'
    names and the programs' folders."""
    floor_of, line_of, floors, programs = {}, {}, [], []
    errors = []
    current = None
    for number, line in enumerate(path.read_text().splitlines(), start=1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if not line[0].isspace():
            if not words[0].endswith(":"):
                errors.append(f"{TABLE}:{number}: a floor's line starts with its name and a colon")
                continue
            current = words.pop(0)[:-1]
            if current != PROGRAMS:
                floors.append(current)
        elif current is None:
            errors.append(f"{TABLE}:{number}: stems before any floor's name")
            continue
        for word in words:
            if current == PROGRAMS:
                programs.append(word)
            elif word in floor_of:
                errors.append(f"{TABLE}:{number}: {word} is on floor {floors[floor_of[word]]} already")
            else:
                floor_of[word] = len(floors) - 1
                line_of[word] = number
    return floor_of, line_of, floors, programs, errors


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), start=1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def check(root):
    floor_of, line_of, floors, programs, errors = read_table(root / TABLE)

    def floor_text(stem):
        return f"floor {floors[floor_of[stem]]} ({floor_of[stem] + 1})"

    common = sorted(p for p in (root / "common").iterdir() if stem_of(p.name))
    present = {stem_of(p.name) for p in common}
    for path in common:
        if stem_of(path.name) not in floor_of:
            errors.append(f"common/{path.name}: on no floor of {TABLE}")
    for stem in sorted(set(floor_of) - present, key=line_of.get):
        errors.append(f"{TABLE}:{line_of[stem]}: names {stem}, but common/ has no {stem}.h or {stem}.cc")
    for folder in programs:
        if not (root / folder).is_dir():
            errors.append(f"{TABLE}: names the program folder {folder}/, which is not there")

    for path in common:
        name = f"common/{path.name}"
        stem = stem_of(path.name)
        for number, included in includes(path):
            folder, _, file = included.rpartition("/")
            where = f"{name}:{number}: includes {included}"
            if folder != "common":
                errors.append(f"{where}: common/ stands below every program's folder")
            elif stem in floor_of and stem_of(file) in floor_of and floor_of[stem_of(file)] > floor_of[stem]:
                errors.append(f"{where}: {name} is on {floor_text(stem)}, {included} on {floor_text(stem_of(file))}")

    for folder in programs:
        for path in sorted((root / folder).glob("*")):
            if not stem_of(path.name):
                continue
            for number, included in includes(path):
                other = included.rpartition("/")[0]
                if other not in ("common", folder):
                    errors.append(f"{folder}/{path.name}:{number}: includes {included}: "
                                  f"the program in {folder}/ takes nothing from {other}/")
    return errors


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    errors = check(pathlib.Path(sys.argv[1]))
    for error in errors:
        print(error)
    if errors:
        sys.exit(1)
    print("every include stays on its floor or goes down")


if __name__ == "__main__":
    main()
