"""The analyzer's help texts, read as the documents written from them read them.

A help text is CLI11's: a summary line, the usage line, then sections, each a heading line
("Options:", "Outputs:", "Exit status:", ...) followed by its entries, "  NAME   meaning" (the
meaning on the next line, indented to the column of meanings, when the name is long), and
notes, lines that do not begin with spaces. The program's own help lists the subcommands;
each has a help of its own. Nothing here knows a command or an option by name, so that a new
one is documented by its help alone.
"""
import os
import re
import subprocess

HEADING = re.compile(r"^([A-Z][A-Za-z ]*):$")
# CLI11 indents a meaning that does not fit beside its name to this column.
MEANING_COLUMN = 30
# Sections that hold no options.
NOT_OPTIONS = ("Positionals", "Subcommands", "Exit status")


def help_text(program, args):
    done = subprocess.run([program, *args, "--help"], capture_output=True, text=True, check=True)
    # The usage line names the program as it was started; the documents name it as installed.
    return done.stdout.replace(program, "dar4410")


class Help:
    """One help text: `summary`, `usage`, and `sections`, a list of (heading, entries,
    notes) in the help's order, each entry a [name, meaning] pair."""

    def __init__(self, text):
        lines = text.splitlines()
        self.summary = lines[0].strip() if lines else ""
        self.usage = ""
        self.sections = []
        for line in lines[1:]:
            if line.startswith("Usage: "):
                self.usage = line[len("Usage: "):].strip()
                continue
            heading = HEADING.match(line)
            if heading:
                self.sections.append((heading.group(1), [], []))
                continue
            if not self.sections or not line.strip():
                continue
            _, entries, notes = self.sections[-1]
            if line.startswith(" " * (MEANING_COLUMN - 1)) and entries:
                entries[-1][1] = (entries[-1][1] + " " + line.strip()).strip()
            elif line.startswith("  "):
                parts = re.split(r"\s{2,}", line.strip(), maxsplit=1)
                entries.append([parts[0], parts[1] if len(parts) > 1 else ""])
            else:
                notes.append(line.strip())

    def section(self, heading):
        """The entries and notes under `heading`, empty when the help has no such section."""
        for name, entries, notes in self.sections:
            if name == heading:
                return entries, notes
        return [], []

    def option_sections(self, with_help=True):
        """The sections of options ("Options", "Outputs", ...), with or without -h,--help."""
        for heading, entries, notes in self.sections:
            if heading in NOT_OPTIONS:
                continue
            shown = [e for e in entries if with_help or not e[0].startswith("-h,--help")]
            if shown:
                yield heading, shown, notes


def read_helps(program):
    """The program's own help, and (name, help) for each of its subcommands in its order."""
    top = Help(help_text(program, []))
    entries, _ = top.section("Subcommands")
    return top, [(name, Help(help_text(program, [name]))) for name, _ in entries]


def option_names(name):
    """The option names of an entry ("-j,--jobs N:INT in [1 - 256]" -> ["-j", "--jobs"])."""
    return [w for w in name.split(" ")[0].split(",") if w.startswith("-")]


def synopsis(name):
    """An entry's names, its argument as written and its relations to other options:
    "--paper TEXT:{a4,letter} Needs: --pdf" -> (["--paper"], "TEXT:{a4,letter}",
    [("Needs", ["--pdf"])])."""
    head, _, rest = name.partition(" ")
    relations = []
    found = re.search(r"(?:^| )(Excludes|Needs): ", rest)
    argument = rest[: found.start()].strip() if found else rest.strip()
    if found:
        for kind, names in re.findall(r"(Excludes|Needs): (.*?)(?= (?:Excludes|Needs): |$)",
                                      rest[found.start():].strip()):
            relations.append((kind, names.split()))
    return head.split(","), argument, relations


def choices(name):
    found = re.search(r":\{([^}]*)\}", name)
    return found.group(1).split(",") if found else []


def takes_value(name):
    return synopsis(name)[1] != ""


def write_whole(path, data):
    """Writes beside the target and renames over it, so that a reader (a test, a second
    build running at once) never sees the file missing or half written."""
    temporary = f"{path}.tmp-{os.getpid()}"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)
