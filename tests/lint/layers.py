#!/usr/bin/env python3
"""Every product file's quoted includes against the floors in LAYERS.

A file may include the headers of its own folder, of the folders beside it on
its floor and of the floors below; never one above, never two folders that
reach each other in a circle, and a header of ours always in quotes. The
includes LAYERS still lets point up are named there one by one; one that is
gone must be struck off. No product file grows past LONGEST lines: a longer
one holds two things and is split where they part. Usage: layers.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

LONGEST = 450
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def product_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--", "*.cpp", "*.h"],
                             check=True, capture_output=True, text=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        out = []
    if not out:
        for folder, _, names in os.walk(root):
            rel = os.path.relpath(folder, root)
            if rel.split(os.sep)[0].startswith((".", "build")):
                continue
            out += [os.path.normpath(os.path.join(rel, n)) for n in names
                    if n.endswith((".cpp", ".h"))]
    return sorted(f for f in out if not f.startswith(("tests/", "bench/")) and os.path.exists(os.path.join(root, f)))


def read_layers(path):
    floors, upward = [], set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "upward":
                if len(words) != 3:
                    sys.exit(f"LAYERS:{number}: 'upward FILE HEADER' expected")
                upward.add((words[1], words[2]))
            else:
                floors.append([w.rstrip("/") for w in words])
    return floors, upward


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    floors, upward = read_layers(os.path.join(root, "LAYERS"))
    folder_floor = {folder: i for i, line in enumerate(floors) for folder in line}

    def place(path):
        # The longest folder of LAYERS that holds the file.
        parts = os.path.dirname(path).split("/")
        for n in range(len(parts), 0, -1):
            folder = "/".join(parts[:n])
            if folder in folder_floor:
                return folder
        return None

    files = product_files(root)
    faults, used, edges = [], set(), {}
    for f in files:
        here = place(f)
        if here is None:
            faults.append(f"{f}: its folder stands on no floor of LAYERS")
            continue
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            body = text.read()
        includes = INCLUDE.findall(body)
        lines = body.count("\n") + (not body.endswith("\n") and body != "")
        if lines > LONGEST:
            faults.append(f"{f}: {lines} lines, over {LONGEST}: split it where its parts part")
        for quote, header in includes:
            if not os.path.isfile(os.path.join(root, header)):
                continue
            if quote == "<":
                faults.append(f"{f}: includes our {header} in <>, not in quotes")
            there = place(header)
            if there is None or there == here:
                continue
            if (f, header) in upward:
                used.add((f, header))
                continue
            if folder_floor[there] < folder_floor[here]:
                faults.append(f"{f}: includes {header}, a floor above ({there} over {here})")
            edges.setdefault(here, {}).setdefault(there, f"{f} -> {header}")

    for f, header in sorted(upward - used):
        faults.append(f"LAYERS: 'upward {f} {header}' is no longer so: strike it off")

    # Circles between folders (Tarjan's strongly connected components).
    index, low, stack, on, circles = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                circles.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    for group in circles:
        ties = [edges[a][b] for a in group for b in group if b in edges.get(a, {})]
        faults.append("folders in a circle: " + ", ".join(group) + " (" + "; ".join(ties) + ")")

    for fault in faults:
        print(fault)
    if faults:
        print(f"layers: {len(faults)} fault(s) in {len(files)} files")
        return 1
    named = f" but the {len(used)} LAYERS names" if used else ""
    print(f"layers: {len(files)} files, {len(floors)} floors, no include points up{named}, no circle,"
          f" none over {LONGEST} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main())
