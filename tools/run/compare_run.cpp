/*
 * Compares the dispersion results of two measurements of a fibre and turns any tolerance verdict
 * into the exit status. runCompare checks the arguments, tolerances and paths, then either handles
 * one pair or hands two lists to runCompareBatch. Both forms go through the same steps: analyse
 * fills each side of a CompareReport, comparePair adds the comparison or an error, and verdictExit
 * gives the status. A single pair is written only after it has been compared. The batch first
 * reads the measurements for their identifiers and pairs them, then analyses pair by pair,
 * appending to an OutputSet that is committed or abandoned as a whole.
 */
#include "run/compare_run.h"

#include "analysis/compare.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "model/names.h"
#include "model/units.h"
#include "reading/measurement.h"
#include "run/archive_run.h"
#include "run/file_list.h"
#include "run/scratch.h"
#include "text/decimal.h"
#include "text/printable.h"
#include "text/text_format.h"
#include "writers/compare/compare_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tool {

// Keys are expected to have passed toleranceKeyProblem: whatever is not lambda0, s0 or d is taken
// as d plus a wavelength. A repeated lambda0, s0 or d simply overwrites the earlier value; only a
// repeated level is refused.
bool tolerancesOf(const std::vector<KeyedNumber> &given, Tolerances &t, std::string &error) {
    for (const KeyedNumber &k : given) {
        if (k.key == "lambda0") {
            t.hasLambda0 = true;
            t.lambda0 = k.value;
        } else if (k.key == "s0") {
            t.hasS0 = true;
            t.s0 = k.value;
        } else if (k.key == "d") {
            t.hasDispersion = true;
            t.dispersion = k.value;
        } else {
            // For "d1550" the text after the first character gives nm = 1550. Levels are compared
            // as numbers, so d1550 and d1550.0 are one level and the second is refused. The parse
            // result is not tested here, which is why the key must be checked beforehand.
            double nm = 0.0;
            parseDecimal(k.key.substr(1), nm);
            for (const auto &at : t.dispersionAt)
                if (at.first == nm) {
                    error = "--tolerance: " + k.key + " names the level " + format("%g", nm) +
                            " nm a second time";
                    return false;
                }
            t.dispersionAt.push_back({nm, k.value});
        }
    }
    return true;
}

namespace {

// One measurement analysed as cd analyses it; false after its message on stderr, with the
// exit status it calls for.
bool analyse(const std::string &path, const RunOptions &o, FileReport &report, int &status) {
    // On success `status` is left as the caller set it. On failure report.error is filled as well
    // as stderr, because the batch form still writes a part for a pair that failed.
    std::string text, error;
    if (!readInput(path, text, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        report.path = path;
        report.error = fileError(path, error);
        status = kExitBadInput;
        return false;
    }
    report = analyzeText(path, text, o);
    // Archived before the status is looked at, so a file that was read but could not be analysed
    // is archived too; an unreadable one has already returned.
    archiveFileNow(o, "compare", report, text, false, kExitOk);
    if (report.status == Status::Ok) return true;
    std::fprintf(stderr, "dar4410: %s: %s\n", printable(report.path).c_str(), report.error.c_str());
    status = exitCode(report.status);
    return false;
}

// Why two analysed measurements cannot be compared; empty when they can.
std::string pairProblem(const CompareReport &report, const Tolerances &tolerances) {
    // The checks run in order and the first problem found is the one returned. A measurement
    // without an identifier passes this first check, so an unnamed fibre can still be compared in
    // the two-file form.
    const FibreInfo &e = report.earlier.fibre, &l = report.later.fibre;
    // Two measurements of one fibre: where both name it, by one identifier.
    if (!e.identifier.empty() && !l.identifier.empty() && e.identifier != l.identifier)
        return "the earlier measurement is of fibre " + e.identifier + ", the later of " +
               l.identifier + "; compare takes two measurements of one fibre";
    // From here on each check is guarded by error.empty(), so that a later one does not replace
    // the reason already found. A tolerance at a level that the two do not share is an error
    // rather than being passed over.
    std::string error = comparisonProblem(report.earlier.dispersion, report.later.dispersion);
    for (const auto &at : tolerances.dispersionAt)
        if (error.empty() &&
            !sharedLevel(report.earlier.dispersion, report.later.dispersion, at.first))
            error = "--tolerance: " + format("%g", at.first) +
                    " nm is not a level of both measurements (choose the levels with --at)";
    // d= holds D at every level both share: with none it would judge nothing, and the run
    // would read as if no tolerance had been asked for.
    if (error.empty() && tolerances.hasDispersion) {
        bool shared = false;
        for (const LevelRow &level : report.earlier.dispersion.levels)
            shared = shared || sharedLevel(report.earlier.dispersion, report.later.dispersion,
                                           level.wavelengthNm);
        if (!shared)
            error = "--tolerance: d= holds D at the levels both measurements share, and they "
                    "share none (choose the levels with --at)";
    }
    return error;
}

// One file given as both measurements (by one name, by another or through a link) is taken
// for a copying slip: two measurements of a fibre are two files. A copy of a file is another.
std::string oneFileProblem(const std::string &earlier, const std::string &later) {
    // Only words the message; the caller has already established with oneInputFile that the two
    // paths lead to one file. Equal paths give "are one file", differing ones "are one file, by
    // another name".
    const auto named = [](const std::string &path) {
        return path == kStandardStream ? std::string("on the standard input") : path;
    };
    return "the earlier measurement " + named(earlier) + " and the later " + named(later) +
           " are one file" + (earlier == later ? "" : ", by another name") +
           "; compare takes two measurements of the fibre, each in its own file";
}

} // namespace

// When report.error is set on return, the comparison and warnings have not been computed, so
// callers must test it before using either. The fibre identifiers and dispersion results of both
// sides must be filled in beforehand.
void comparePair(CompareReport &report, const Tolerances &tolerances, const CompareOptions &c) {
    report.error = pairProblem(report, tolerances);
    if (!report.error.empty()) return;
    report.comparison =
        compareResults(report.earlier.dispersion, report.later.dispersion, tolerances, c.run.rules);
    report.warnings =
        comparisonWarnings(report.earlier.fibre, report.later.fibre, c.maxTemperatureDifferenceC);
}

namespace {

// Without tolerances the status is kExitOk however large the change. A failing verdict is tested
// before an unclear one.
int verdictExit(const Comparison &c) {
    if (!c.toleranced) return kExitOk;
    if (failing(c.verdict)) return kExitCheckFailed;
    if (withoutClearVerdict(c.verdict)) return kExitNotEvaluated;
    return kExitOk;
}

// The fibre identifier of each file of a list, and the level wavelengths the run analyses it
// at by identifier; false with `error` for a file that cannot be read or names none, and for
// an identifier given twice.
bool identifiers(const std::vector<std::string> &files, const char *which, const RunOptions &o,
                 std::map<std::string, std::string> &byIdentifier, std::vector<std::string> &ids,
                 std::map<std::string, std::vector<double>> &levels, std::string &error) {
    // On failure the containers hold whatever was gathered up to the offending file, so the caller
    // must not go on to use them.
    for (const std::string &path : files) {
        std::string text;
        Measurement m;
        if (!readInput(path, text, error) ||
            !parseMeasurement(path, text, Section::Dispersion, m, error))
            return false;
        if (m.fibre.identifier.empty()) {
            error = path + ": names no fibre.identifier; the " + which +
                    " measurements are paired by it";
            return false;
        }
        // ids[i] belongs to files[i]. This keeps the list's order, which the map, sorted by
        // identifier, would lose.
        ids.push_back(m.fibre.identifier);
        // insert leaves an existing entry alone, so on a duplicate added.first->second is still
        // the path of the first file with that identifier, and the message can name both.
        const auto added = byIdentifier.insert({m.fibre.identifier, path});
        if (!added.second) {
            error = path + " and " + added.first->second + " are both of fibre " +
                    m.fibre.identifier + " among the " + which + " measurements";
            return false;
        }
        // Worked out from the file's own settings and the run's options without analysing it, so
        // the page's columns are known before the first pair is made.
        levels[m.fibre.identifier] = dispersionSettings(m.dispersion, o).levelsAtNm;
    }
    return true;
}

// The levels some pair shares, ascending, each once: the page's columns of D.
std::vector<double> sharedLevels(const std::vector<std::string> &earlierIds,
                                 const std::map<std::string, std::vector<double>> &earlier,
                                 const std::map<std::string, std::vector<double>> &later) {
    // Each id must be a key of both maps, since at() throws otherwise; the batch checks the
    // pairing first. Wavelengths match only when exactly equal. With one pair at 1310, 1550
    // against 1550, 1625 and another at 1310 against 1310, the result is 1310, 1550.
    std::vector<double> out;
    for (const std::string &id : earlierIds) {
        const std::vector<double> &theirs = later.at(id);
        for (double nm : earlier.at(id))
            if (std::find(theirs.begin(), theirs.end(), nm) != theirs.end() &&
                std::find(out.begin(), out.end(), nm) == out.end())
                out.push_back(nm);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The batch form: every earlier measurement against the later one of its fibre, in the
// earlier list's order, each pair's part of every output written as it is made.
int runCompareBatch(const CompareOptions &c, const Tolerances &tolerances) {
    // A copy, because its `files` are replaced below by both lists together.
    RunOptions o = c.run;
    std::vector<std::string> earlier, later;
    std::string error;
    if (c.earlierFrom == kStandardStream && c.laterFrom == kStandardStream) {
        std::fprintf(stderr, "dar4410: --earlier-from and --later-from are both the standard "
                             "input (\"-\"); it can be read once\n");
        return kExitBadInput;
    }
    if (oneInputFile(c.earlierFrom, c.laterFrom)) {
        std::fprintf(stderr,
                     "dar4410: --earlier-from %s and --later-from %s are one list; each names "
                     "its own measurements\n",
                     printable(c.earlierFrom).c_str(), printable(c.laterFrom).c_str());
        return kExitBadInput;
    }
    if (!readFileList(c.earlierFrom, earlier, error) || !readFileList(c.laterFrom, later, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    // Every measurement and both lists are inputs no output may replace.
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the comparison"}};
    if (!o.csv.empty()) outputs.push_back({o.csv, "", "the comparison CSV"});
    // Index 0 is the comparison and 1 the CSV when asked for, so the page is at 1 without --csv
    // and at 2 with it. The append calls below rely on this order.
    const size_t page = outputs.size(); // the page's index, when there is one
    if (!c.html.empty()) outputs.push_back({c.html, "", "the comparison page"});
    // Both lists go into `files` so that runInputs covers the measurements of either side when the
    // outputs are checked against the inputs.
    o.files = earlier;
    o.files.insert(o.files.end(), later.begin(), later.end());
    std::vector<InputFile> inputs = runInputs(o);
    inputs.push_back({c.earlierFrom, "the list of earlier measurements"});
    inputs.push_back({c.laterFrom, "the list of later measurements"});
    if (!checkBeforeReading(inputs, outputs) || !openRunArchive(o)) return kExitBadInput;
    std::map<std::string, std::string> earlierById, laterById;
    std::vector<std::string> earlierIds, laterIds;
    std::map<std::string, std::vector<double>> earlierLevels, laterLevels;
    if (identifiers(earlier, "earlier", o, earlierById, earlierIds, earlierLevels, error) &&
        identifiers(later, "later", o, laterById, laterIds, laterLevels, error)) {
        // Looks both ways: once for earlier fibres without a later measurement, once for the
        // reverse. The pointer comparison tells which direction is running and so which word the
        // message needs. The first unpaired fibre found is the one reported.
        for (const auto &byId :
             {std::make_pair(&earlierById, &laterById), std::make_pair(&laterById, &earlierById)})
            for (const auto &entry : *byId.first)
                if (error.empty() && byId.second->count(entry.first) == 0)
                    error = entry.second + ": fibre " + entry.first + " has no " +
                            (byId.first == &earlierById ? "later" : "earlier") +
                            " measurement to pair with";
        // Reached with an empty error only when each earlier identifier has a later file, so
        // operator[] finds an existing entry here and in the loop below rather than inserting an
        // empty path.
        for (size_t i = 0; i < earlier.size() && error.empty(); ++i)
            if (oneInputFile(earlier[i], laterById[earlierIds[i]]))
                error = "fibre " + earlierIds[i] + ": " +
                        oneFileProblem(earlier[i], laterById[earlierIds[i]]);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    // The page's summary comes first, so its rows and the pairs' sections are kept in
    // scratch files beside it until every pair is made.
    CompareBatchPage layout;
    layout.levelsNm = sharedLevels(earlierIds, earlierLevels, laterLevels);
    layout.toleranced = tolerances.any();
    layout.rules = o.rules;
    Scratch rows, sections;
    OutputSet set;
    // The chain stops at the first failure, whose reason is then in `error`. The JSON opening and
    // the CSV heading go in here, ahead of any pair's part.
    if (!set.open(outputs, inputs, error) ||
        (!c.html.empty() && (!rows.open(c.html, error) || !sections.open(c.html, error))) ||
        (o.json && !set.append(0, compareJsonBatchStart(), error)) ||
        (!o.csv.empty() && !set.append(1, compareCsvBatchHeading(), error))) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    int status = kExitOk;
    CompareTotals totals;
    // Identifiers are unique within each list and matched both ways, so the length of either list
    // is the number of pairs.
    totals.pairs = earlier.size();
    bool ok = true;
    // A pair that fails does not end the batch; its part is written and the loop goes on. Only a
    // failure to write clears `ok` and stops it.
    for (size_t i = 0; i < earlier.size() && ok; ++i) {
        CompareReport pair;
        int pairStatus = kExitOk;
        // The later file of the earlier one's fibre.
        const std::string &id = earlierIds[i];
        // When the earlier file fails, the later one is not analysed, so its error is empty and
        // the pair takes the earlier one's.
        if (!analyse(earlier[i], o, pair.earlier, pairStatus) ||
            !analyse(laterById[id], o, pair.later, pairStatus)) {
            pair.error = !pair.earlier.error.empty() ? pair.earlier.error : pair.later.error;
        } else {
            comparePair(pair, tolerances, c);
            if (!pair.error.empty()) {
                std::fprintf(stderr, "dar4410: fibre %s: %s\n", printable(id).c_str(),
                             printable(pair.error).c_str());
                pairStatus = kExitBadInput;
            }
        }
        // Set again for failed pairs as well, where a side may not have been analysed at all: the
        // writers can then still name both files and the fibre.
        pair.earlier.path = earlier[i];
        pair.later.path = laterById[id];
        pair.earlier.fibre.identifier = id;
        if (pair.error.empty()) {
            for (const std::string &w : pair.warnings)
                std::fprintf(stderr, "dar4410: fibre %s: warning: %s\n", printable(id).c_str(),
                             printable(w).c_str());
            pairStatus = verdictExit(pair.comparison);
            // A pair counts as changed once, however many of its quantities moved: the break
            // leaves at the first that is resolved and lies beyond the resolution.
            for (const ComparedQuantity &q : pair.comparison.quantities)
                if (q.resolved && !q.withinResolution) {
                    ++totals.changed;
                    break;
                }
            if (pair.comparison.toleranced) {
                // The first pair with a tolerance starts the total at Pass; later ones only fold
                // their verdict into it. Pairs that failed do not reach this and are counted in
                // totals.failed instead.
                if (!totals.toleranced) totals.verdict = Verdict::Pass;
                totals.toleranced = true;
                totals.verdict = worseVerdict(totals.verdict, pair.comparison.verdict);
                totals.marginal = totals.marginal || pair.comparison.marginal;
            }
        } else {
            ++totals.failed;
        }
        status = worseExit(status, pairStatus);
        ok = set.append(0, o.json ? compareJsonBatchPair(pair, i == 0) : compareBatchText(pair),
                        error) &&
             (o.csv.empty() || set.append(1, compareCsvBatchRows(pair), error)) &&
             (c.html.empty() || (rows.write(compareHtmlBatchRow(pair, i, layout), error) &&
                                 sections.write(compareHtmlBatchSection(pair, i), error)));
    }
    // The totals are complete only now, which is why the page's head, built from them, is written
    // after the loop. The order is head, summary rows, end of summary, sections, end of page.
    if (ok) ok = set.append(0, o.json ? compareJsonBatchEnd() : compareBatchEnd(totals), error);
    if (ok && !c.html.empty())
        ok = set.append(page,
                        compareHtmlBatchHead(layout, totals) + compareHtmlBatchSummaryStart(layout),
                        error) &&
             copyScratch(rows, set, page, error) &&
             set.append(page, compareHtmlBatchSummaryEnd(), error) &&
             copyScratch(sections, set, page, error) &&
             set.append(page, compareHtmlBatchEnd(), error);
    // Outputs are committed only when every part was written. Failed pairs do not prevent the
    // commit; they show in the returned status.
    if (!ok || !set.commit(error)) {
        set.abandon();
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return worseExit(status, kExitBadInput);
    }
    return status;
}

} // namespace
std::string toleranceKeyProblem(const std::string &key) {
    if (key == "lambda0" || key == "s0" || key == "d") return "";
    double nm = 0.0;
    // "d1550" passes with 1550. "d0" fails the test for a positive level, and "d 1550" is refused
    // for its space. Plain "d" was accepted above and means every shared level.
    if (key.size() > 1 && key[0] == 'd' && parseDecimal(key.substr(1), nm) && std::isfinite(nm) &&
        nm > 0.0 && key.find(' ') == std::string::npos)
        return "";
    return "unknown quantity \"" + key +
           "\"; expected lambda0 (nm), s0 (ps/(nm\xC2\xB2 km)), d (ps/(nm km), at every level) or "
           "d "
           "followed by a level wavelength (d1550)";
}

int runCompare(const CompareOptions &c) {
    const RunOptions &o = c.run;
    // Either list option selects the batch form, which then needs both lists and no files named as
    // arguments; otherwise exactly two files are needed.
    const bool batch = !c.earlierFrom.empty() || !c.laterFrom.empty();
    if (batch ? c.earlierFrom.empty() || c.laterFrom.empty() || !o.files.empty()
              : o.files.size() != 2) {
        std::fprintf(stderr, "dar4410: compare takes two measurement files, EARLIER LATER, or "
                             "two lists of them, --earlier-from PATH --later-from PATH\n");
        return kExitBadInput;
    }
    Tolerances tolerances;
    std::string error;
    if (!tolerancesOf(c.tolerances, tolerances, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    if (batch) return runCompareBatch(c, tolerances);
    // The contents are left empty: this list serves to check the paths before the measurements are
    // analysed, and its labels are used again for the real outputs below.
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the comparison"}};
    if (!o.csv.empty()) outputs.push_back({o.csv, "", "the comparison CSV"});
    if (!c.html.empty()) outputs.push_back({c.html, "", "the comparison page"});
    if (!checkBeforeReading(runInputs(o), outputs) || !openRunArchive(o)) return kExitBadInput;
    if (oneInputFile(o.files[0], o.files[1])) {
        std::fprintf(stderr, "dar4410: %s\n",
                     printable(oneFileProblem(o.files[0], o.files[1])).c_str());
        return kExitBadInput;
    }
    CompareReport report;
    int status = kExitOk;
    // Nothing has been written at this point, so a measurement that fails leaves no output, and
    // the status is the one analyse chose.
    if (!analyse(o.files[0], o, report.earlier, status) ||
        !analyse(o.files[1], o, report.later, status))
        return status;
    comparePair(report, tolerances, c);
    if (!report.error.empty()) {
        std::fprintf(stderr, "dar4410: %s\n", printable(report.error).c_str());
        return kExitBadInput;
    }
    for (const std::string &w : report.warnings)
        std::fprintf(stderr, "dar4410: warning: %s\n", printable(w).c_str());
    // All texts are built before the first is written. outputs[1] is the CSV whenever there is
    // one, and the page, added last, is outputs.back().
    std::vector<OutputFile> written{
        {outputs[0].path, o.json ? compareJson(report) : compareText(report), outputs[0].label}};
    if (!o.csv.empty()) written.push_back({o.csv, compareCsv(report), outputs[1].label});
    if (!c.html.empty()) written.push_back({c.html, compareHtml(report), outputs.back().label});
    if (!writeOutputs(written, runInputs(o), error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    // Judged after the outputs are written, so a change beyond its tolerance still leaves the full
    // comparison to read.
    status = verdictExit(report.comparison);
    if (status == kExitCheckFailed)
        std::fprintf(stderr, "dar4410: a change exceeds its tolerance\n");
    if (status == kExitNotEvaluated)
        std::fprintf(stderr, "dar4410: a tolerance lies within the combined marker-resolution +- "
                             "of its change\n");
    return status;
}

} // namespace tool
