// What the command line asks of a run of cd, sa or report: the files, the overrides of each
// file's selections, the checks, and the outputs. cli/ parses it; the runs read it.
#ifndef DAR_TOOLS_MODEL_RUN_OPTIONS_H
#define DAR_TOOLS_MODEL_RUN_OPTIONS_H

#include "model/job.h"
#include "model/limits.h"
#include "model/status.h"

#include <string>
#include <vector>

namespace tool {

// One KEY=NUMBER item of an option's list (--tolerance lambda0=0.5, --max-total c=1700).
struct KeyedNumber {
    std::string key;
    double value = 0.0;
};

struct RunOptions {
    Command command = Command::Dispersion;
    std::vector<std::string> files; // "-": the standard input
    // Overrides of the file's selections; empty or 0 when not given.
    std::string aprox, graph, axis;
    double scale = 0.0;
    std::vector<double> at;
    // --check: the built-in categories' keys, in the order given, or {"auto"}: each file's
    // own (fibre.category). One name: the check is written as one check, not a list.
    std::vector<std::string> checks;
    // Every built-in category (limits/itu-t.json, as the program carries it), which --check's
    // keys and auto choose from; set by the command line or the module.
    std::vector<Category> builtIn;
    // The decision rule, the instrument's delay uncertainty and the fit's threshold.
    CheckRules rules;
    std::string limits;         // --limits: a limits file, exclusive with --check
    std::string limitsCategory; // --limits-category: its category, when it has several
    Category limitsFile;        // the category read from `limits`, by main
    bool json = false;
    std::string output, csv, plot; // paths ("-": stdout); empty when not asked for
    std::string summaryCsv;        // one row per file; empty when not asked for
    std::string statsCsv;          // cd: the statistics by cable; empty when not asked for
    std::string filesFrom;         // a list of files, "-" for stdin; read by main
    std::string jobPath;           // --job: the job file; empty when not given
    Job job;                       // the job read from `jobPath`, by main
    unsigned jobs = 1;             // worker processes that analyse a batch's files
    std::string pages = "all";     // report: the fibres with a section: all, failing, none
    std::string pdf;               // report: the PDF's path ("-": stdout); empty: no PDF
    std::string paper = "a4";      // report: the PDF's sheet, a4 or letter
    bool quiet = false;            // -q: nothing on stdout, no progress line
    bool levelSpread = false;      // compare: the +- of D at each level (DispersionSettings)
    // --archive: a SQLite file or a postgresql:// URL that every analysed file goes into;
    // empty when not asked for. With it the re-fits give D's +- at each level (levelSpread).
    std::string archive;
};

} // namespace tool

#endif
