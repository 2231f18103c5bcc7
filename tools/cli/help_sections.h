// The parts of the help texts beyond the options: the heading of the options that name an
// output, and the exit statuses of each command. The manual page and the command reference
// are written from the help texts (tools/man), so these take the form of CLI11's own
// sections: a heading line ending in ':', then each entry as two spaces, its name padded to
// the options' column and its meaning; a line that does not begin with spaces is a note.
#ifndef DAR_TOOLS_HELP_SECTIONS_H
#define DAR_TOOLS_HELP_SECTIONS_H

#include <CLI/CLI.hpp>

#include <string>

namespace tool {

// Puts `option` under the "Outputs:" heading of its command's help.
CLI::Option *asOutput(CLI::Option *option);

// The "Exit status:" section of `command`'s help, "" naming the program's own help (the
// statuses of every command); empty for a command that has none of its own.
std::string exitStatusHelp(const std::string &command);

} // namespace tool

#endif
