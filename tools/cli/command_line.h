// The command line as people type it, before the option parser reads it: `help [COMMAND]`,
// Windows' `/?`, a word that is not a command, the files after `--`, and the suggestion
// for a mistyped name.
#ifndef DAR_TOOLS_COMMAND_LINE_H
#define DAR_TOOLS_COMMAND_LINE_H

#include <string>
#include <vector>

namespace tool {

struct CommandLine {
    std::vector<std::string> args;  // what the parser reads, the program's name first
    std::vector<std::string> files; // the arguments after `--`: files, whatever they look like
    bool doubleDash = false;        // `--` was given
    std::string error;              // non-empty: refuse the command line with this message
};

// `help` -> `--help`, `help COMMAND` -> `COMMAND --help`, and on Windows `/?` -> `--help`;
// `--` ends the options (the rest are files); a first word that is not one of `commands`
// (and not an option) is refused, naming the closest command.
CommandLine prepareCommandLine(const std::vector<std::string> &args,
                               const std::vector<std::string> &commands);

// The one of `names` that `word` most likely meant: the same without regard to case, else
// the nearest within two edits (insertions, deletions, substitutions, swaps of neighbours)
// and fewer edits than the word has characters; empty when none is that close, or when two
// are equally near.
std::string closestName(const std::string &word, const std::vector<std::string> &names);

} // namespace tool

#endif
