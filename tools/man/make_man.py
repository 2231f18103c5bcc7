#!/usr/bin/env python3
"""Writes the analyzer's manual page dar4410(1) and its bash completion from its own help texts.

Usage: make_man.py DAR4410 PAGE.in VERSION OUT.1 OUT.bash

The help texts are the one description of every subcommand and option; the page adds what a
help text cannot say (exit statuses, files, examples) from PAGE.in, where @COMMANDS@ stands
for the commands. Both outputs depend only on the program and PAGE.in: no date, so that two
builds give the same bytes.
"""
import gzip
import os
import re
import subprocess
import sys


def help_text(program, args):
    done = subprocess.run([program, *args, "--help"], capture_output=True, text=True, check=True)
    # The usage line names the program as it was started; the page names it as installed.
    return done.stdout.replace(program, "dar4410")


def parse(text):
    """The summary line, positionals, options and subcommands of one CLI11 help text."""
    lines = text.splitlines()
    summary = lines[0].strip() if lines else ""
    section, entries = None, {"Positionals": [], "Options": [], "Subcommands": []}
    for line in lines[1:]:
        heading = re.match(r"^(Positionals|Options|Subcommands):$", line)
        if heading:
            section = heading.group(1)
            continue
        if section is None or not line.strip():
            continue
        if line.startswith("  ") and not line.startswith(" " * 29) and line.strip():
            # "  NAME ARG    description" or "  NAME ARG" with the description on the next line
            parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
            entries[section].append([parts[0], parts[1] if len(parts) > 1 else ""])
        elif entries[section]:
            entries[section][-1][1] = (entries[section][-1][1] + " " + line.strip()).strip()
    return summary, entries


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def option_words(name):
    """The option names of an entry ("-j,--jobs N:INT in [1 - 256]" -> ["-j", "--jobs"])."""
    return [w for w in name.split(" ")[0].split(",") if w.startswith("-")]


def choices(name):
    found = re.search(r":\{([^}]*)\}", name)
    return found.group(1).split(",") if found else []


def takes_value(name):
    return " " in name.strip() and not name.split(" ", 1)[1].startswith(("Excludes", "Needs"))


def commands_section(program, commands):
    out = []
    for command, summary, entries in commands:
        out.append(".SS " + roff(command))
        out.append(roff(summary[0].upper() + summary[1:]) + ".")
        for name, text in entries["Positionals"]:
            out += [".TP", "\\fI" + roff(name) + "\\fR", roff(text)]
        for name, text in entries["Options"]:
            if name.startswith("-h,--help"):
                continue
            # Bold option names, the rest of the synopsis (argument, set of values) as written.
            head = name.split(" ", 1)
            shown = ", ".join("\\fB" + roff(w) + "\\fR" for w in head[0].split(","))
            if len(head) > 1:
                shown += " " + roff(head[1])
            out += [".TP", shown, roff(text)]
    return "\n".join(out)


def completion(commands):
    cases = []
    for command, _, entries in commands:
        words, values = [], []
        for name, _ in entries["Options"]:
            names = option_words(name)
            words += names
            if not takes_value(name):
                continue
            pattern = "|".join(names)
            listed = choices(name)
            if listed:
                values.append(f'      {pattern}) COMPREPLY=($(compgen -W "{" ".join(listed)}" -- "$cur")); return ;;')
            elif re.search(r"PATH|TEXT|FILE", name):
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
    summary, top = parse(help_text(program, []))
    commands = []
    for name, _ in top["Subcommands"]:
        sub_summary, entries = parse(help_text(program, [name]))
        commands.append((name, sub_summary, entries))
    with open(template, encoding="utf-8") as f:
        page = f.read()
    page = page.replace("@VERSION@", version).replace("@COMMANDS@", commands_section(program, commands))
    write_whole(page_out, page.encode("utf-8"))
    # gzip -9n's form: no file name and no time stamp in the header, so that packages are
    # reproducible.
    write_whole(page_out + ".gz", gzip.compress(page.encode("utf-8"), compresslevel=9, mtime=0))
    write_whole(completion_out, completion(commands).encode("utf-8"))


def write_whole(path, data):
    """Writes beside the target and renames over it, so that a reader (a test, a second
    build running at once) never sees the file missing or half written."""
    temporary = f"{path}.tmp-{os.getpid()}"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


if __name__ == "__main__":
    main()
