#!/usr/bin/env python3
"""The analyzer's layers: every #include "folder/..." in tools/ runs one way.

    cli, python/src  ->  run  ->  simulate, reading, analysis, writers, files  ->  model, text

The two front ends, the command line (cli) and the Python module (python/src), may include
every folder but each other's: what both need (a run, an option's rule) belongs in run. run
may include the five below it; those five may include model and text, never one another
(what two of them share belongs in model or text); model and text include no other folder of
tools/, each other neither. A folder of tools/ with C or C++ sources that is not in
LAYERS fails until it is given its place, and an include that climbs out with "../" fails,
since it would hide the arrow from this test. The data library's headers (vudu4410.h, the
stand-in's vudu4410_sim.h) are included by its adapter, analysis/data_library.cpp, only.

    layers_test.py TOOLS_DIR [FRONT_END_DIR...]
                                check the tree, and each front end's sources outside it (the
                                Python module's), one line for each wrong include
    layers_test.py --self-test  check the checker on small trees made for the purpose
"""
import os
import re
import sys
import tempfile

# The layer of each folder: a folder may include the folders of lower layers.
LAYERS = {
    "cli": 3,
    "run": 2,
    "simulate": 1,
    "reading": 1,
    "analysis": 1,
    "writers": 1,
    "files": 1,
    "archive": 1,
    "model": 0,
    "text": 0,
}
# The data library is reached through one adapter: its headers are included there only.
DATA_LIBRARY_HEADERS = ("vudu4410.h", "vudu4410_sim.h")
DATA_LIBRARY_ADAPTER = "analysis/data_library.cpp"
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def sources(tools):
    for root, _dirs, names in os.walk(tools):
        for name in sorted(names):
            if SOURCE.search(name):
                path = os.path.join(root, name)
                yield os.path.relpath(path, tools).replace(os.sep, "/"), path


# The folders whose sources are a front end: they may not include each other.
FRONT_ENDS = ("cli",)


def front_end_problems(folder):
    """Every wrong include of a front end kept outside tools/ (the Python module): it stands
    where cli does, and may include every folder of tools/ but cli."""
    found = []
    for rel, path in sources(folder):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            if ".." in target.split("/"):
                found.append(f'{folder}/{rel}: #include "{target}" climbs out of its folder')
            elif target.split("/", 1)[0] in FRONT_ENDS:
                found.append(f'{folder}/{rel}: #include "{target}": a front end includes no '
                             f"other; what both need belongs in run/")
    return found


def problems(tools):
    """Every wrong include in the tree at `tools`, as lines of text."""
    found = []
    for rel, path in sources(tools):
        if "/" not in rel:
            found.append(f"{rel}: a source outside every folder")
            continue
        folder = rel.split("/", 1)[0]
        if folder not in LAYERS:
            found.append(f"{rel}: folder {folder}/ has no layer (tests/tools/layers_test.py)")
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            if ".." in target.split("/"):
                found.append(f'{rel}: #include "{target}" climbs out of its folder')
                continue
            if target in DATA_LIBRARY_HEADERS and rel != DATA_LIBRARY_ADAPTER:
                found.append(f'{rel}: #include "{target}": the data library only through '
                             f"{DATA_LIBRARY_ADAPTER}")
                continue
            if "/" not in target:
                continue  # the folder's own header, or the library's
            to = target.split("/", 1)[0]
            if to not in LAYERS or to == folder:
                continue  # not a folder of tools/ (common/ is the library's)
            if LAYERS[folder] == 0:
                found.append(f'{rel}: #include "{target}": {folder}/ includes no other folder')
            elif LAYERS[to] > LAYERS[folder]:
                found.append(f'{rel}: #include "{target}": {folder}/ is below {to}/')
            elif LAYERS[to] == LAYERS[folder]:
                found.append(f'{rel}: #include "{target}": {to}/ is a peer of {folder}/; what '
                             f"both need belongs in model/ or text/")
    return found


def self_test():
    """The checker on trees of one or two files each: what it must refuse and accept."""
    cases = [
        # (files: {path: includes}, refused?)
        ({"cli/main.cpp": ["writers/report.h", "model/status.h"]}, False),
        ({"writers/report.h": ["model/results.h", "text/utf8.h", "common/truncate.h"]}, False),
        ({"writers/report.h": ["analysis/analysis.h"]}, True),
        ({"analysis/names.h": ["dar4410.h", "analysis/check.h"]}, False),
        ({"reading/measurement.cpp": ["cli/run.h"]}, True),
        ({"model/status.h": ["text/text_format.h"]}, True),
        ({"text/printable.cpp": ["writers/report.h"]}, True),
        ({"model/units.h": ["analysis/check.h"]}, True),
        ({"writers/report.h": ["analysis/analysis.h"],
          "analysis/warnings.cpp": ["writers/report.h"]}, True),
        ({"simulate/simulate.cpp": ["writers/json_format.h"]}, True),
        ({"reading/limits_file.h": ["analysis/check.h"]}, True),
        ({"reading/route_file.cpp": ["files/platform.h"]}, True),
        ({"reading/measurement.cpp": ["analysis/names.h"]}, True),
        ({"analysis/analysis.h": ["reading/measurement.h"]}, True),
        ({"writers/compare/compare_text.cpp": ["cli/run.h"]}, True),
        ({"gui/window.cpp": ["model/status.h"]}, True),
        ({"analysis/check.cpp": ["../cli/run.h"]}, True),
        ({"analysis/data_library.cpp": ["vudu4410.h", "vudu4410_sim.h"]}, False),
        ({"analysis/analysis_sa.cpp": ["vudu4410_sim.h"]}, True),
        ({"cli/main.cpp": ["run/run.h", "cli/number_options.h"]}, False),
        ({"run/run.cpp": ["cli/number_options.h"]}, True),
        ({"run/batch.cpp": ["writers/report.h", "analysis/check.h", "model/names.h"]}, False),
        ({"writers/report.cpp": ["run/run.h"]}, True),
    ]
    front_cases = [
        # (files of a front end outside tools/, refused?)
        ({"module.cpp": ["run/run.h", "analysis/check.h", "dar4410.h"]}, False),
        ({"module.cpp": ["cli/number_options.h"]}, True),
        ({"module.cpp": ["../tools/cli/run.h"]}, True),
    ]
    failures = 0
    for files, refused in cases:
        with tempfile.TemporaryDirectory() as tools:
            for rel, includes in files.items():
                path = os.path.join(tools, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write("".join(f'#include "{i}"\n' for i in includes))
            found = problems(tools)
        if bool(found) != refused:
            failures += 1
            print(f"FAIL: {files}: {'accepted' if refused else 'refused: ' + '; '.join(found)}")
    for files, refused in front_cases:
        with tempfile.TemporaryDirectory() as front:
            for rel, includes in files.items():
                with open(os.path.join(front, rel), "w") as f:
                    f.write("".join(f'#include "{i}"\n' for i in includes))
            found = front_end_problems(front)
        if bool(found) != refused:
            failures += 1
            print(f"FAIL: front end {files}: "
                  f"{'accepted' if refused else 'refused: ' + '; '.join(found)}")
    total = len(cases) + len(front_cases)
    print(f"{total - failures} of {total} cases as expected")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    found = problems(argv[1])
    for front in argv[2:]:
        found += front_end_problems(front)
    for line in found:
        print(f"FAIL: {line}")
    if not found:
        print("every include runs (cli, python/src) -> run -> (simulate, reading, analysis, "
              "writers, files) -> (model, text)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
