#!/usr/bin/env python3
"""Checks that every source file includes only headers of its own layer or below.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)

Layers from the bottom: engine, framework, services, progress, {puzzle, city},
ride, game. puzzle and city share a level and may not include each other.
tools/, bench/ and tests/ sit above everything and may include any layer.
SDL, OpenGL (GL/epoxy), Box2D and Bullet headers belong to engine/ only; the
tests of the engine (tests/engine, tests/backend) count as engine for that rule.
Each layer's library (inkride_<layer>, in <layer>/CMakeLists.txt) links only
the layers its files include: a layer library it links without including
any of that layer's headers is named (CMakeLists.txt:line).
Prints one line per offence (file:line) and exits 1 when there is one.
"""
import os
import re
import sys

LAYERS = {
    "engine": 0,
    "framework": 1,
    "services": 2,
    "progress": 3,
    "puzzle": 4,
    "city": 4,
    "ride": 5,
    "game": 6,
}
# Folders that use the layers without being one.
USERS = ("tools", "bench", "tests")
# Test folders allowed the third-party headers because they test the engine itself.
ENGINE_TESTS = ("tests/engine", "tests/backend")

THIRD_PARTY = re.compile(
    r"^(SDL2?/|SDL[_.]|GL/|GLES\d*/|epoxy/|box2d/|Box2D/|btBullet|Bullet|bullet/|"
    r"LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def layer_of_path(rel):
    top = rel.split("/", 1)[0]
    return top if top in LAYERS else None


def check_file(root, rel):
    """Yields (line number, message) for each forbidden include of one file."""
    own = layer_of_path(rel)
    top = rel.split("/", 1)[0]
    engine_side = own == "engine" or any(rel.startswith(p + "/") for p in ENGINE_TESTS)
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            header = m.group(2)
            if THIRD_PARTY.match(header) and not engine_side:
                yield number, f"includes <{header}>: SDL, GL, Box2D and Bullet belong to engine/"
                continue
            if own is None or top in USERS:
                continue
            target = layer_of_path(header)
            if target is None or target == own:
                continue
            if LAYERS[target] > LAYERS[own]:
                yield number, f'includes "{header}": {target}/ is above {own}/'
            elif LAYERS[target] == LAYERS[own]:
                yield number, f'includes "{header}": {target}/ and {own}/ share a layer'


LINK = re.compile(r"target_link_libraries\(\s*inkride_(\w+)\b([^)]*)\)", re.S)


def included_layers(root, layer):
    """The other layers whose headers the files of one layer include."""
    found = set()
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, layer)):
        for name in filenames:
            if not name.endswith(SOURCES):
                continue
            with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m and layer_of_path(m.group(2)) not in (None, layer):
                        found.add(layer_of_path(m.group(2)))
    return found


def check_links(root, layer):
    """Yields (line number, message) for each layer library `layer` links unused."""
    path = os.path.join(root, layer, "CMakeLists.txt")
    if not os.path.isfile(path):
        return
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    used = None
    for m in LINK.finditer(text):
        if m.group(1) != layer:
            continue
        for lib in re.findall(r"\binkride_(\w+)\b", m.group(2)):
            if lib not in LAYERS or lib == layer:
                continue
            if used is None:
                used = included_layers(root, layer)
            if lib not in used:
                number = text.count("\n", 0, m.start()) + 1
                yield number, f"links inkride_{lib}, but no file of {layer}/ includes a {lib}/ header"


def scan(root):
    problems = []
    for layer in sorted(LAYERS):
        for number, message in check_links(root, layer):
            problems.append(f"{layer}/CMakeLists.txt:{number}: {message}")
    for top in sorted(list(LAYERS) + list(USERS)):
        base = os.path.join(root, top)
        if not os.path.isdir(base):
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCES):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                for number, message in check_file(root, rel):
                    problems.append(f"{rel}:{number}: {message}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.dirname(
        os.path.abspath(__file__))))
    if not os.path.isdir(os.path.join(root, "engine")):
        print(f"check_layers: {root} has no engine/ folder", file=sys.stderr)
        return 2
    problems = scan(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include(s) or link(s) break the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
