#!/usr/bin/env python3
"""Writes the command reference, one Markdown page per command, from the analyzer's help texts.

Usage: make_reference.py DAR4410 DIRECTORY

DIRECTORY/README.md lists the commands with the program's own options and exit statuses;
DIRECTORY/COMMAND.md gives each command's summary, usage, every section of its help (its
positionals, options, outputs, exit statuses) as the help text gives them. A page the help
texts no longer call for is removed (only a page this script wrote: it carries NOTICE). The
pages are committed, to be read where the sources are; analyzer.reference (ctest) writes them
again and fails when they differ, so that they cannot fall behind the program.
"""
import os
import re
import sys

from help_texts import read_helps, synopsis, write_whole

NOTICE = ("<!-- Written by tools/man/make_reference.py from the analyzer's help texts: change "
          "the help, then run `cmake --build build/default --target dar4410_reference`. -->")
GUIDE = ("The guide to the analyzer: [analyzer.md](../analyzer.md); the questions its "
         "messages raise: [faq.md](../faq.md).")


def escaped(text, table=False):
    """Help text as Markdown shows it: the characters Markdown would take as markup escaped,
    an underscore only where it could begin or end emphasis (PS_PER_KM reads as written)."""
    text = re.sub(r"([\\`*\[\]<>])", r"\\\1", text)
    text = re.sub(r"(?<![A-Za-z0-9])_|_(?![A-Za-z0-9])", r"\\_", text)
    return text.replace("|", "\\|") if table else text


def sentence(text):
    text = text[:1].upper() + text[1:]
    return text if text.endswith((".", "?", "!")) else text + "."


def anchor(names):
    """An entry's anchor: its first long option name (GitHub's heading anchor of that name in
    code), else its first name."""
    long = [n for n in names if n.startswith("--")]
    return (long or names)[0].lower()


def linked(text, anchors, table=False):
    """Escaped help text with every option of the page it names linked to its entry, another
    command's long option in code."""
    def link(found):
        name = found.group(0)
        if name in anchors:
            return f"[`{name}`](#{anchors[name]})"
        return f"`{name}`" if name.startswith("--") else name
    text = re.sub(r"(?<![\w`-])--?[A-Za-z][A-Za-z0-9-]*(?![\w-])", link, escaped(text, table))
    return re.sub(r"\bexit status [0-9]+", lambda m: f"[{m.group(0)}](#exit-status)", text)


def entry_anchors(help):
    anchors = {}
    for heading, entries, _ in help.sections:
        if heading in ("Subcommands", "Exit status"):
            continue
        for name, _ in entries:
            names, _, _ = synopsis(name)
            for n in names:
                anchors[n] = anchor(names)
    return anchors


def statuses(help, anchors, fallback):
    entries, notes = help.section("Exit status")
    out = ["## Exit status", ""]
    if not entries:
        return out + [fallback, ""]
    out += ["| status | when |", "|---|---|"]
    out += [f"| `{s}` | {sentence(linked(m, anchors, table=True))} |" for s, m in entries]
    out.append("")
    out += [linked(n, anchors) + "\n" for n in notes]
    return out


def entries_section(heading, entries, notes, anchors):
    out = [f"## {heading}", ""]
    for name, text in entries:
        names, argument, relations = synopsis(name)
        out += [f"### `{anchor(names)}`", ""]
        shown = ", ".join(f"`{n}`" for n in names)
        if argument:
            shown += f" `{argument}`"
        out += [shown, ""]
        if relations:
            out += ["; ".join(
                (kind if i == 0 else kind.lower()) + " " +
                ", ".join(f"[`{o}`](#{anchors[o]})" if o in anchors else f"`{o}`" for o in others)
                for i, (kind, others) in enumerate(relations)) + ".", ""]
        if text:
            out += [sentence(linked(text, anchors)), ""]
    out += [linked(n, anchors) + "\n" for n in notes]
    return out


def command_page(command, help):
    anchors = entry_anchors(help)
    sections = [(h, e, n) for h, e, n in help.sections if h not in ("Subcommands", "Exit status")]
    sections = [(h, [x for x in e if not x[0].startswith("-h,--help")], n) for h, e, n in sections]
    sections = [s for s in sections if s[1] or s[2]]
    contents = [f"[{h}](#{h.lower().replace(' ', '-')})" for h, _, _ in sections]
    contents += ["[Exit status](#exit-status)", "[Every command](README.md)"]
    out = [NOTICE, f"# `dar4410 {command}`", "", sentence(escaped(help.summary)), "",
           f"    {help.usage}", "", " · ".join(contents), ""]
    for heading, entries, notes in sections:
        out += entries_section(heading, entries, notes, anchors)
    out += statuses(help, anchors, "The program's, as [every command's](README.md#exit-status).")
    out += [GUIDE, ""]
    return "\n".join(out)


def index_page(top, commands):
    anchors = entry_anchors(top)
    # "dar4410: chromatic dispersion ...": the page's title names the program already.
    summary = re.sub(r"^dar4410: ", "", top.summary)
    out = [NOTICE, "# Command reference: `dar4410`", "", sentence(escaped(summary)), "",
           f"    {top.usage}", "",
           "Each command's page gives its options, its outputs and its exit statuses as its "
           "`--help` gives them: these pages are written from the program's help texts "
           "(`tools/man/make_reference.py`), as the manual page `dar4410(1)` is, and a test holds "
           "them to the program.", "",
           "## Commands", "", "| command | what it does |", "|---|---|"]
    out += [f"| [`{c}`]({c}.md) | {sentence(escaped(h.summary, table=True))} |" for c, h in commands]
    out.append("")
    for heading, entries, notes in top.option_sections(with_help=False):
        out += entries_section(heading, entries, notes, anchors)
    out += statuses(top, anchors, "")
    out += [GUIDE, ""]
    return "\n".join(out)


def main():
    program, directory = sys.argv[1:3]
    top, commands = read_helps(program)
    pages = {"README.md": index_page(top, commands)}
    pages.update({f"{c}.md": command_page(c, h) for c, h in commands})
    os.makedirs(directory, exist_ok=True)
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if name.endswith(".md") and name not in pages:
            with open(path, encoding="utf-8") as f:
                if f.readline().rstrip("\n") == NOTICE:
                    os.remove(path)
    for name, text in pages.items():
        write_whole(os.path.join(directory, name), text.encode("utf-8"))


if __name__ == "__main__":
    main()
