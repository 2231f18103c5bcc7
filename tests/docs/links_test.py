#!/usr/bin/env python3
"""Every relative link of the project's Markdown documents leads somewhere: the file or folder
it names exists, and an anchor (#...) names a heading of the Markdown file it points into, by
the anchors GitHub gives headings, or an explicit <a id>/<a name>. Links to the web are left
alone (nothing here goes on the network), and so is text in code.

    links_test.py ROOT          check every .md file under ROOT (build trees and dot folders
                                left out), one line for each broken link
    links_test.py --self-test   check the checker on small documents made for the purpose
"""
import os
import re
import sys
import tempfile
from urllib.parse import unquote

SKIPPED_FOLDERS = re.compile(r"^(\.|build|dist$|node_modules$|__pycache__$|.*\.egg-info$)")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")
FENCE = re.compile(r"^\s*(```|~~~)")
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
HTML_LINK = re.compile(r"""\b(?:href|src)\s*=\s*["']([^"']*)["']""")
HTML_ANCHOR = re.compile(r"""<a\s[^>]*\b(?:id|name)\s*=\s*["']([^"']+)["']""")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def markdown_files(root):
    for folder, folders, names in os.walk(root):
        folders[:] = sorted(f for f in folders if not SKIPPED_FOLDERS.match(f))
        for name in sorted(names):
            if name.endswith(".md"):
                yield os.path.join(folder, name)


def outside_code(path):
    """(number, line) of the lines outside fenced code blocks."""
    fenced = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fence = FENCE.match(line)
            if fence:
                if fenced is None:
                    fenced = fence.group(1)
                elif fence.group(1) == fenced:
                    fenced = None
            elif fenced is None:
                yield number, line


def text_lines(path):
    """The lines outside code, their inline code spans blanked."""
    for number, line in outside_code(path):
        yield number, re.sub(r"(`+)(?:(?!\1).)+?\1", lambda m: " " * len(m.group(0)), line)


def slug(heading):
    """GitHub's anchor of a heading: its text without markup, lower case, every character but
    letters, digits, '-', '_' and spaces dropped, spaces made '-'."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)
    text = re.sub(r"<[^>]+>", "", text).replace("`", "").replace("*", "")
    return "".join(c for c in text.lower() if c.isalnum() or c in "-_ ").replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    for _, line in outside_code(path):
        for name in HTML_ANCHOR.findall(line):
            found.add(name)
        heading = HEADING.match(line)
        if heading:
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(path):
    for number, line in text_lines(path):
        for pattern in (INLINE_LINK, REFERENCE, HTML_LINK):
            for target in pattern.findall(line):
                yield number, target


def problems(root):
    found, cache = [], {}
    for path in markdown_files(root):
        shown = os.path.relpath(path, root)
        for number, target in links(path):
            if not target or SCHEME.match(target):
                continue
            part, _, fragment = target.partition("#")
            part = unquote(part)
            if not part:
                destination = path
            elif part.startswith("/"):
                destination = os.path.join(root, part.lstrip("/"))
            else:
                destination = os.path.normpath(os.path.join(os.path.dirname(path), part))
            if not os.path.exists(destination):
                found.append(f"{shown}:{number}: {target}: no such file")
                continue
            if fragment and destination.endswith(".md") and os.path.isfile(destination):
                if destination not in cache:
                    cache[destination] = anchors(destination)
                if unquote(fragment) not in cache[destination]:
                    found.append(f"{shown}:{number}: {target}: no heading #{fragment} in "
                                 f"{os.path.relpath(destination, root)}")
    return found


def self_test():
    cases = {
        "a.md": "# Title\n## On Windows: `dar4410.exe`\n## Twice\n## Twice\n<a id=\"here\"></a>\n"
                "[ok](b/c.md#set-up-debian-as-root) [ok](#on-windows-dar4410exe) [ok](#twice-1)\n"
                "[ok](#here) [ok](b/) [ok](https://example.org/x.md) [ok](b/c.md \"title\")\n"
                "`[not a link](missing.md)`\n```\n[in code](missing.md)\n```\n"
                "[missing file](nowhere.md) [missing heading](b/c.md#nowhere)\n"
                "[ref]: b/gone.txt\n<img src=\"b/absent.png\">\n",
        "b/c.md": "# Set-up (Debian, as root)\n[up](../a.md#title)\n",
        "build/skipped.md": "[missing](nowhere.md)\n",
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in cases.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        got = [p.split(": ", 1)[0] + ": " + p.split(": ", 2)[1] for p in problems(root)]
    expected = ["a.md:12: nowhere.md", "a.md:12: b/c.md#nowhere", "a.md:13: b/gone.txt",
                "a.md:14: b/absent.png"]
    if got != expected:
        print(f"FAIL: the checker found {got}, expected {expected}")
        return 1
    print("link checker: finds what it should")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    found = problems(sys.argv[1])
    for line in found:
        print(line)
    if found:
        print(f"FAIL: {len(found)} broken links")
        return 1
    print("every relative link and anchor resolves")
    return 0


if __name__ == "__main__":
    sys.exit(main())
