#!/usr/bin/env python3
"""One palette for every output: tools/writers/palette.h names each colour by its meaning, and
is the one place in tools/ where a colour is written.

- no other source of tools/ writes a colour: a hex colour (#rgb, #rrggbb), an rgb() or hsl()
  colour, or a colour's name as an SVG attribute's value or a style's colour;
- the palette gives each meaning its own colour (no two names share one), and the style
  sheet's list of custom properties, kNamed, holds every one of them.

    palette_test.py TOOLS_DIR    check the tree, one line for each colour written elsewhere
    palette_test.py --self-test  check the checker on a small tree made for the purpose
"""
import os
import re
import sys
import tempfile

PALETTE = os.path.join("writers", "palette.h")
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp|inc)$")
NAMES = r"(?:white|black|red|green|blue|gray|grey|orange|yellow|purple|brown|silver|navy|teal)"
COLOUR = re.compile(
    r"#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{6})\b"  # hex
    r"|\b(?:rgba?|hsla?)\("  # functional
    r"|(?:fill|stroke|color|stop-color|flood-color)=\\?\"" + NAMES + r"\b"  # SVG attributes
    r"|(?:color|background|background-color|border(?:-[a-z]+)*)\s*:[^;{}\"]*\b" + NAMES + r"\b")


def offences(tools):
    """Each colour written outside the palette: (path, line number, text)."""
    found = []
    for root, _dirs, names in os.walk(tools):
        for name in sorted(names):
            path = os.path.join(root, name)
            rel = os.path.relpath(path, tools)
            if not SOURCE.search(name) or rel == PALETTE:
                continue
            for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                for m in COLOUR.finditer(line):
                    found.append((rel, number, m.group(0)))
    return found


def palette_problems(tools):
    """Two names for one colour, and a colour the style sheet's list leaves out."""
    text = open(os.path.join(tools, PALETTE), encoding="utf-8").read()
    constants = dict(re.findall(r'constexpr const char \*(k\w+) = "([^"]+)";', text))
    listed = re.findall(r'\{"[a-z-]+", (k\w+)\}', text)
    problems = []
    by_colour = {}
    for name, colour in constants.items():
        by_colour.setdefault(colour.lower(), []).append(name)
    for colour, names in sorted(by_colour.items()):
        if len(names) > 1:
            problems.append("%s is the colour of %s" % (colour, " and ".join(names)))
    for name in constants:
        if name not in listed:
            problems.append("%s is not in kNamed" % name)
    if len(constants) < 8:
        problems.append("the palette names only %d colours" % len(constants))
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as tools:
        os.makedirs(os.path.join(tools, "writers"))
        open(os.path.join(tools, PALETTE), "w").write(
            'constexpr const char *kCurve = "#1f5fbf";\nconstexpr const char *kLimit = "#1F5FBF";\n'
            'constexpr NamedColour kNamed[] = {{"curve", kCurve}};\n')
        cases = {
            "hex.cpp": 'out += "<line stroke=\\"#c62828\\"/>";\n',
            "short.cpp": 'const char *css = "td { color: #555; }";\n',
            "attribute.cpp": 'out += "<rect fill=\\"white\\"/>";\n',
            "style.cpp": 'const char *css = "th { background: grey; }";\n',
            "function.h": 'const char *css = "p { color: rgb(1, 2, 3); }";\n',
            "fine.cpp": '#include "writers/palette.h"\n#define X 1\n// white-space: nowrap\n'
                        'const char *css = "td { white-space: nowrap; }";\n'
                        'out += "<a href=\\"#fibre-1\\">";\n',
        }
        for name, text in cases.items():
            open(os.path.join(tools, "writers", name), "w").write(text)
        got = sorted({path for path, _n, _t in offences(tools)})
        want = sorted(os.path.join("writers", n) for n in cases if n != "fine.cpp")
        problems = palette_problems(tools)
        ok = got == want and any("kCurve and kLimit" in p for p in problems) and any(
            "kLimit is not in kNamed" in p for p in problems)
        print("self-test %s: found %s, palette problems %s" % ("passed" if ok else "FAILED", got,
                                                               problems))
        return 0 if ok else 1


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    tools = sys.argv[1]
    bad = ["%s:%d: %s written outside %s" % (p, n, t, PALETTE) for p, n, t in offences(tools)]
    bad += ["%s: %s" % (PALETTE, p) for p in palette_problems(tools)]
    for line in bad:
        print(line)
    if not bad:
        print("every colour is the palette's: %s" % PALETTE)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
