#!/usr/bin/env python3
"""Lines covered by folder, from `llvm-cov export -summary-only` of the replayed corpora:
each folder of src/ and tools/ (the writers' own folders apart), sim/ as one, then the
files no line of which ran. Usage:
coverage_by_folder.py REPLAY.json"""
import json
import os
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def folder(path):
    parts = os.path.relpath(os.path.realpath(path), ROOT).split(os.sep)
    depth = 3 if parts[:2] == ["tools", "writers"] else 2
    return "/".join(parts[: max(1, min(depth, len(parts) - 1))])


def main():
    data = json.load(open(sys.argv[1]))
    folders, unreached = {}, []
    for f in data["data"][0]["files"]:
        lines = f["summary"]["lines"]
        name = os.path.relpath(os.path.realpath(f["filename"]), ROOT)
        if name.startswith(".."):
            continue
        total = folders.setdefault(folder(f["filename"]), [0, 0])
        total[0] += lines["covered"]
        total[1] += lines["count"]
        if lines["count"] and lines["covered"] == 0:
            unreached.append(name)
    print(f"{'folder':<28} {'lines':>7} {'covered':>8} {'%':>6}")
    covered = count = 0
    for name in sorted(folders):
        c, n = folders[name]
        covered += c
        count += n
        print(f"{name:<28} {n:>7} {c:>8} {100.0 * c / n if n else 0:>6.1f}")
    print(f"{'all':<28} {count:>7} {covered:>8} {100.0 * covered / count:>6.1f}")
    print("\nfiles no replayed input reaches:")
    for name in sorted(unreached):
        print("  " + name)


if __name__ == "__main__":
    main()
