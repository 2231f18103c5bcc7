#!/usr/bin/env python3
"""Writes the analyzer's manual page dar4410(1) and its bash completion from its own help texts.

Usage: make_man.py DAR4410 PAGE.in VERSION OUT.1 OUT.bash

The help texts are the one description of every subcommand, option and exit status; the page
adds what a help text cannot say (environment, files, examples) from PAGE.in, where @COMMANDS@
stands for the commands and @EXIT_STATUS@ for the program's exit statuses. Both outputs depend
only on the program and PAGE.in: no date, so that two builds give the same bytes.
"""
import gzip
import re
import sys

from help_texts import choices, option_names, read_helps, synopsis, takes_value, write_whole


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def sentence(text):
    return roff(text[:1].upper() + text[1:])


def statuses(entries, notes):
    out = []
    for status, meaning in entries:
        out += [".TP", "\\fB" + roff(status) + "\\fR", sentence(meaning) + "."]
    for note in notes:
        out += [".PP", roff(note)]
    return out


def commands_section(commands):
    out = []
    for command, help in commands:
        out.append(".SS " + roff(command))
        out.append(sentence(help.summary) + ".")
        for name, text in help.section("Positionals")[0]:
            out += [".TP", "\\fI" + roff(name) + "\\fR", roff(text)]
        for heading, entries, _ in help.option_sections(with_help=False):
            if heading != "Options":
                out += [".PP", "\\fI" + roff(heading) + "\\fR"]
            for name, text in entries:
                # Bold option names, the rest of the synopsis (argument, set of values) as written.
                head = name.split(" ", 1)
                shown = ", ".join("\\fB" + roff(w) + "\\fR" for w in head[0].split(","))
                if len(head) > 1:
                    shown += " " + roff(head[1])
                out += [".TP", shown, roff(text)]
        entries, notes = help.section("Exit status")
        if entries:
            out += [".PP", "\\fIExit status\\fR"] + statuses(entries, notes)
    return "\n".join(out)


def completion(commands):
    cases = []
    for command, help in commands:
        words, values = [], []
        for _, entries, _ in help.option_sections():
            for name, _ in entries:
                names = option_names(name)
                words += names
                if not takes_value(name):
                    continue
                pattern = "|".join(names)
                listed = choices(name)
                if listed:
                    values.append(f'      {pattern}) COMPREPLY=($(compgen -W "{" ".join(listed)}" -- "$cur")); return ;;')
                elif re.search(r"PATH|TEXT|FILE", synopsis(name)[1]):
                    values.append(f'      {pattern}) COMPREPLY=($(compgen -f -- "$cur")); return ;;')
                else:
                    values.append(f"      {pattern}) return ;;")
        cases.append(
            f"    {command})\n"
            f'      case "$prev" in\n' + "\n".join(values + ["      esac"]) + "\n"
            f'      if [[ "$cur" == -* ]]; then\n'
            f'        COMPREPLY=($(compgen -W "{" ".join(words)}" -- "$cur"))\n'
            f"      else\n"
            f'        COMPREPLY=($(compgen -f -- "$cur"))\n'
            f"      fi ;;"
        )
    names = " ".join(c[0] for c in commands)
    return f"""# bash completion for dar4410, written from its help texts by tools/man/make_man.py
_dar4410() {{
  local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}} command="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case "${{COMP_WORDS[i]}}" in
    {'|'.join(c[0] for c in commands)}) command=${{COMP_WORDS[i]}}; break ;;
    esac
  done
  COMPREPLY=()
  case "$command" in
    "")
      COMPREPLY=($(compgen -W "{names} --help --version" -- "$cur")) ;;
{chr(10).join(cases)}
  esac
}}
complete -o filenames -F _dar4410 dar4410
"""


def main():
    program, template, version, page_out, completion_out = sys.argv[1:6]
    top, commands = read_helps(program)
    with open(template, encoding="utf-8") as f:
        page = f.read()
    page = (page.replace("@VERSION@", version)
            .replace("@COMMANDS@", commands_section(commands))
            .replace("@EXIT_STATUS@", "\n".join(statuses(*top.section("Exit status")))))
    write_whole(page_out, page.encode("utf-8"))
    # gzip -9n's form: no file name and no time stamp in the header, so that packages are
    # reproducible.
    write_whole(page_out + ".gz", gzip.compress(page.encode("utf-8"), compresslevel=9, mtime=0))
    write_whole(completion_out, completion(commands).encode("utf-8"))


if __name__ == "__main__":
    main()
