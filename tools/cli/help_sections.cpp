#include "cli/help_sections.h"

#include "run/archive_run.h"
#include "run/run.h"

#include <vector>

namespace tool {

namespace {

struct StatusLine {
    int status;
    const char *meaning;
};

struct CommandStatuses {
    const char *command;
    std::vector<StatusLine> lines;
    const char *note; // a line after the statuses, or nullptr
};

// An export's -1 and an input or output refused read alike in every command that reads
// measurements; the meanings of 0, 3 and 4 are each command's.
const char *const kExport =
    "an export of the library returned -1; the message names the step and the likely cause";
const char *const kSeveral = "With several files the status is the worst of theirs, ranked 5, "
                             "2, 1, 3, 4, 0; a file --check auto did not check adds none.";
const char *const kNotArchived = "with --archive: a file was analysed and its outputs written, "
                                 "but it is not in the archive (each such file named on stderr; "
                                 "every other file is in it whole)";
const char *const kArchiveRead = "bad input: an option, an archive that cannot be opened or is "
                                 "of a newer schema than the analyzer's, or an output that "
                                 "cannot be written";

const std::vector<CommandStatuses> &statuses() {
    static const std::vector<CommandStatuses> table = {
        {"",
         {{kExitOk, "success: everything ran, and every check, tolerance and budget passed (a "
                    "marginal pass too)"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input or an output that cannot be written: a bad option value; a "
                          "file that cannot be read, is malformed or out of range (the message "
                          "names the field); an output that is an input, a device or cannot be "
                          "written"},
          {kExitCheckFailed, "everything ran, and a file fails its check, a change exceeds its "
                             "tolerance or a total its budget (a marginal failure too)"},
          {kExitNotEvaluated,
           "everything ran and nothing fails, but a verdict is not clear: not evaluated (a fit "
           "that does not determine or describe the measurement), undecided (under "
           "--decision-rule guarded, a limit within the \u00b1 of its value) or model-dependent "
           "(the fits that describe the measurement disagree)"},
          {kExitNotArchived, kNotArchived}},
         "With several files the status is the worst of theirs, ranked 5, 2, 1, 3, 4, 0."},
        {"cd",
         {{kExitOk, "every file analysed, and every check passed (a marginal pass too), or none "
                    "was asked for"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input (an option, a measurement, limits or job file, the file "
                          "list) or an output that cannot be written"},
          {kExitCheckFailed, "every file analysed, and a file fails its check (a marginal "
                             "failure too)"},
          {kExitNotEvaluated, "every file analysed and none fails, but a check has no clear "
                              "verdict: not evaluated, undecided or model-dependent"},
          {kExitNotArchived, kNotArchived}},
         kSeveral},
        {"sa",
         {{kExitOk, "every file analysed"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input (an option, a measurement or job file, the file list, a "
                          "wavelength off the attenuation graph) or an output that cannot be "
                          "written"},
          {kExitNotArchived, kNotArchived}},
         "With several files the status is the worst of theirs, ranked 5, 2, 1, 0."},
        {"simulate",
         {{kExitOk, "the measurement file written"},
          {kExitBadInput, "a bad option value, or an output that cannot be written"}},
         nullptr},
        {"report",
         {{kExitOk, "every file analysed, and every check passed (a marginal pass too), or none "
                    "was asked for"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input (an option, a measurement, limits or job file, the file "
                          "list), an output that cannot be written, or --pdf that cannot print "
                          "(no browser, or one that fails or runs past DAR4410_PDF_SECONDS)"},
          {kExitCheckFailed, "every file analysed, and a file fails its check (a marginal "
                             "failure too); the page is written all the same"},
          {kExitNotEvaluated, "every file analysed and none fails, but a check has no clear "
                              "verdict: not evaluated, undecided or model-dependent"},
          {kExitNotArchived, kNotArchived}},
         kSeveral},
        {"compare",
         {{kExitOk, "compared, and every tolerance passed (a marginal pass too), or none was "
                    "given"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input or an output that cannot be written; two files that are "
                          "not two measurements of one fibre (one file twice, two fibre "
                          "identifiers, two approximations, a fit the measurement does not "
                          "determine); lists that do not pair"},
          {kExitCheckFailed, "a change exceeds its tolerance (a marginal excess too)"},
          {kExitNotEvaluated, "no change exceeds its tolerance, but one is undecided under "
                              "--decision-rule guarded"},
          {kExitNotArchived, kNotArchived}},
         "The batch form's status is the worst of its pairs', ranked 5, 2, 1, 3, 4, 0."},
        {"route",
         {{kExitOk, "every span analysed, and every budget passed (a marginal pass too), or "
                    "none was given"},
          {kExitFailed, kExport},
          {kExitBadInput, "bad input (an option, a span's file, the route file) or an output "
                          "that cannot be written"},
          {kExitCheckFailed, "the accumulated total dispersion exceeds a budget (a marginal "
                             "excess too)"},
          {kExitNotEvaluated, "no budget is exceeded, but one is undecided under "
                              "--decision-rule guarded"},
          {kExitNotArchived, kNotArchived}},
         nullptr},
        {"history",
         {{kExitOk, "the fibre's history written"},
          {kExitBadInput, "bad input: an option, an archive that cannot be opened or is of a "
                          "newer schema than the analyzer's, a fibre the archive does not hold, "
                          "or an output that cannot be written"}},
         nullptr},
        {"query",
         {{kExitOk, "the statistics and trends written (of no measurement, when the filters "
                    "select none)"},
          {kExitBadInput, kArchiveRead}},
         nullptr},
    };
    return table;
}

} // namespace

CLI::Option *asOutput(CLI::Option *option) {
    return option->group("Outputs");
}

std::string exitStatusHelp(const std::string &command) {
    for (const CommandStatuses &c : statuses()) {
        if (command != c.command) continue;
        std::string text = "Exit status:\n";
        for (const StatusLine &line : c.lines) {
            // Padded to the column of the options' meanings, as CLI11 pads an option's name.
            std::string name = "  " + std::to_string(line.status);
            name.resize(30, ' ');
            text += name + line.meaning + "\n";
        }
        if (c.note != nullptr) text += std::string(c.note) + "\n";
        return text;
    }
    return std::string();
}

} // namespace tool
