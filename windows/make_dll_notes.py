#!/usr/bin/env python3
"""Writes windows/DLL_NOTES, the questions and answers on DAR4410.dll that the Windows ZIP
carries as DLL_NOTES.txt, from their one source: the section "## The Windows DLL" of
docs/library.md, its introduction and its "### N. Question" subsections, as plain text
(paragraphs wrapped at 76 columns, code indented, Markdown's marks dropped, a relative link
followed by the file it names).

    make_dll_notes.py LIBRARY.md NOTES          write NOTES
    make_dll_notes.py --check LIBRARY.md NOTES  fail, showing the difference, when NOTES is
                                                not what LIBRARY.md gives
"""
import difflib
import os
import re
import sys
import textwrap

SECTION = "## The Windows DLL"
TITLE = "DAR4410.dll -- questions and answers"
WIDTH = 76
INDENT = "   "


def plain(text, page):
    """Inline Markdown as text: links as their text and the file they name, code and bold as
    their words, escapes as the character."""
    def link(found):
        words, target = found.group(1), found.group(2)
        if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target):
            return f"{words} ({target})"
        path = target.split("#")[0]
        path = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        path = path.replace(os.sep, "/")
        return words if words.strip("`") == path else f"{words} ({path})"
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", link, text)
    text = text.replace("**", "")
    text = re.sub(r"`([^`]*)`", r"\1", text)
    return re.sub(r"\\(.)", r"\1", text)


def blocks(lines):
    """The section's blocks, split at blank lines: (kind, lines), kind heading, code, list or
    text."""
    block = []
    for line in lines + [""]:
        if line.strip():
            block.append(line)
            continue
        if not block:
            continue
        if block[0].startswith("### "):
            yield "heading", block
        elif all(b.startswith("    ") for b in block):
            yield "code", block
        elif block[0].startswith("- "):
            yield "list", block
        else:
            yield "text", block
        block = []


def wrapped(text, indent, hanging=None):
    return textwrap.fill(text, WIDTH, initial_indent=indent,
                         subsequent_indent=hanging if hanging is not None else indent,
                         break_long_words=False, break_on_hyphens=False)


def notes(markdown, page):
    lines = markdown.splitlines()
    start = lines.index(SECTION) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    intro, questions = [], []  # questions: (title, [text blocks])
    for kind, block in blocks(lines[start:end]):
        if kind == "heading":
            questions.append((block[0][4:].strip(), []))
            continue
        if kind == "code":
            shown = "\n".join(INDENT + "  " + b[4:] for b in block)
        elif kind == "list":
            items = re.split(r"\n(?=- )", "\n".join(block))
            shown = "\n".join(wrapped(plain(" ".join(i[2:].split()), page), INDENT + "- ",
                                      INDENT + "  ") for i in items)
        else:
            shown = wrapped(plain(" ".join(" ".join(block).split()), page),
                            INDENT if questions else "")
        (questions[-1][1] if questions else intro).append(shown)
    contents = ["Contents"] + [f"{n:>3}. {q}" for n, _, q in (t.partition(". ") for t, _ in questions)]
    parts = ["\n".join([TITLE, "=" * len(TITLE)])] + intro + ["\n".join(contents)]
    parts += ["\n" + title + "\n\n" + "\n\n".join(body) for title, body in questions]
    text = "\n\n".join(parts) + "\n"
    strange = sorted({c for c in text if ord(c) > 126 or (ord(c) < 32 and c != "\n")})
    if strange:
        raise SystemExit(f"{page}, {SECTION}: characters a plain-text reader may not show: "
                         + " ".join(f"U+{ord(c):04X}" for c in strange))
    return text


def main():
    check = sys.argv[1] == "--check"
    source, target = sys.argv[2:4] if check else sys.argv[1:3]
    with open(source, encoding="utf-8") as f:
        page = os.path.relpath(source, os.path.join(os.path.dirname(__file__), ".."))
        text = notes(f.read(), page)
    if not check:
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    with open(target, encoding="utf-8") as f:
        committed = f.read()
    if committed == text:
        print(f"{target}: as {source} gives it")
        return 0
    sys.stdout.writelines(difflib.unified_diff(committed.splitlines(True), text.splitlines(True),
                                               target, "written from " + source))
    print(f"FAIL: {target} differs from {source}'s section \"The Windows DLL\"; write it again "
          f"with 'python3 windows/make_dll_notes.py docs/library.md windows/DLL_NOTES'")
    return 1


if __name__ == "__main__":
    sys.exit(main())
