// Hostile inputs and outputs: every refusal names its cause with the documented status,
// leaves the earlier output files as they were and no temporary file behind; outputs keep
// their links and modes; a signal in the middle of writing removes the temporaries.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

const std::string kEarlier = "earlier output\n";
const char *const kOutputs[] = {"report.txt", "graph.csv", "graph.svg"};

std::string smf() {
    return examplePath("smf-25km.json");
}

std::string attenuation() {
    return examplePath("attenuation-smf.json");
}

// The example's text with the first `from` replaced by `to`.
std::string smfWith(const std::string &from, const std::string &to) {
    std::string text = readText(smf());
    const size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Every output asked for, each at its earlier file.
std::vector<std::string> withOutputs(const TempDir &dir, std::vector<std::string> args) {
    args.insert(args.end(), {"--csv", dir.file("graph.csv"), "--plot", dir.file("graph.svg"), "-o",
                             dir.file("report.txt")});
    return args;
}

// What the directory holds: each entry's kind and, for a regular file, its content and mode.
std::map<std::string, std::string> snapshot(const TempDir &dir) {
    std::map<std::string, std::string> out;
    for (const std::string &name : dir.entries()) {
        struct stat st;
        lstat(dir.file(name).c_str(), &st);
        if (S_ISREG(st.st_mode))
            out[name] = std::to_string(st.st_mode & 07777) + ":" + readText(dir.file(name));
        else if (S_ISLNK(st.st_mode))
            out[name] = "link";
        else
            out[name] = S_ISDIR(st.st_mode) ? "directory" : "special";
    }
    return out;
}

struct Prepared {
    std::vector<std::string> args;
    Streams streams;
};

struct Hostile {
    const char *name;
    std::function<Prepared(const TempDir &)> prepare; // the earlier outputs exist
    int status;
    std::string message;
    bool jsonOnStdout = false; // what stdout got must still be one JSON document
};

Prepared badFile(const TempDir &dir, const std::string &text, std::vector<std::string> extra = {}) {
    writeText(dir.file("bad.json"), text);
    std::vector<std::string> args{"cd", dir.file("bad.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    return {extra.empty() ? withOutputs(dir, args) : args, {}};
}

Prepared copyOfSmf(const TempDir &dir, std::vector<std::string> outputs) {
    writeText(dir.file("in.json"), readText(smf()));
    std::vector<std::string> args{"cd", dir.file("in.json")};
    args.insert(args.end(), outputs.begin(), outputs.end());
    return {args, {}};
}

// A list of one measurement file, list.txt, given to `command` with --files-from (the list
// read from stdin when `onStdin`), then `extra`.
// `name`: the list's file name; an HTML report's output must end in .html.
Prepared fromList(const TempDir &dir, const std::string &command, std::vector<std::string> extra,
                  bool onStdin = false, const std::string &name = "list.txt") {
    writeText(dir.file(name), smf() + "\n");
    std::vector<std::string> args{command, "--files-from", onStdin ? "-" : dir.file(name)};
    args.insert(args.end(), extra.begin(), extra.end());
    return {args, Streams{onStdin ? dir.file(name) : "", "", false}};
}

const Hostile kHostile[] = {
    // Inputs.
    {"Truncated", [](const TempDir &d) { return badFile(d, readText(smf()).substr(0, 200)); }, 2,
     "bad.json: not valid JSON: parse error at line 7, column 39"},
    {"WrongType",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": \"25\""));
     },
     2, "bad.json: dispersion.fibreLengthKm: expected a number, got the string \"25\""},
    {"NumberBeyondDouble",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": 1e400"));
     },
     2,
     "bad.json: dispersion.fibreLengthKm: the number 1e400 lies beyond the range of a double "
     "(line 18, column 22)"},
    {"NegativeNumberBeyondDouble",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": -1e400"));
     },
     2, "dispersion.fibreLengthKm: the number -1e400 lies beyond the range of a double"},
    {"ArrayElementBeyondDouble",
     [](const TempDir &d) { return badFile(d, smfWith("2447228", "1e309")); }, 2,
     "dispersion.markers[2]: the number 1e309 lies beyond the range of a double (line 15, "
     "column 35)"},
    // The text must be one JSON document and nothing but whitespace after it; the parser
    // would take a NUL byte for the end of the text.
    {"GarbageAfterANul",
     [](const TempDir &d) { return badFile(d, readText(smf()) + std::string("\0GARBAGE", 8)); }, 2,
     "bad.json: not valid JSON at line 34, column 1: a NUL byte"},
    {"SecondDocument",
     [](const TempDir &d) { return badFile(d, readText(smf()) + readText(smf())); }, 2,
     "bad.json: not valid JSON: parse error at line 34, column 1"},
    {"NumberBelowTheSmallestDouble",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": 1e-400"));
     },
     2,
     "bad.json: dispersion.fibreLengthKm: the number 1e-400 lies below the smallest double "
     "(4.9e-324); expected a number from 1e-05 to 10000\n"},
    // Where the field takes 0, the advice is to write it.
    {"NumberBelowTheSmallestDoubleWhere0IsTaken",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"temperatureC\": 20", "\"temperatureC\": -1e-400"));
     },
     2,
     "bad.json: fibre.temperatureC: the number -1e-400 lies below the smallest double "
     "(4.9e-324); write 0 or a number of larger magnitude\n"},
    // The last of a key given twice would win silently (25 km read as 2: D(1550) 207.6
    // instead of 16.6 ps/(nm km)); refused at any depth, also in the unread model.
    {"KeyGivenTwice",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": 25, "
                                                            "\"fibreLengthKm\": 2"));
     },
     2, "bad.json: dispersion.fibreLengthKm: given twice in one object"},
    {"KeyGivenTwiceAtTheTop",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"version\": 1", "\"version\": 1, \"version\": 1"));
     },
     2, "bad.json: version: given twice in one object"},
    {"KeyGivenTwiceInTheModel",
     [](const TempDir &d) {
         return badFile(d, smfWith("\"generator\"", "\"markerStep\": 1, \"generator\""));
     },
     2, "bad.json: model.markerStep: given twice in one object"},
    // Limits the format never reaches, met before the rest is read.
    {"NestedTooDeep",
     [](const TempDir &d) {
         return badFile(
             d, smfWith("\"generator\": \"dar4410 simulate\"",
                        "\"generator\": " + std::string(1000, '[') + std::string(1000, ']')));
     },
     2,
     "bad.json: model.generator[0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper "
     "than 16 arrays and objects"},
    {"ArrayBeyondTheFormat",
     [](const TempDir &d) {
         std::string zeros = "0";
         for (int i = 0; i < 1000; ++i)
             zeros += ",0";
         return badFile(d, smfWith("\"markerStep\": 1", "\"markerStep\": [" + zeros + "]"));
     },
     2, "bad.json: model.markerStep: more than 100 elements; no array of the format holds more"},
    {"ObjectBeyondTheFormat",
     [](const TempDir &d) {
         std::string members = "\"k0\": 0";
         for (int i = 1; i < 1000; ++i)
             members += ", \"k" + std::to_string(i) + "\": 0";
         return badFile(d, smfWith("\"markerStep\": 1", "\"markerStep\": {" + members + "}"));
     },
     2, "bad.json: model.markerStep: more than 100 members; no object of the format holds more"},
    {"LongUnknownKey",
     [](const TempDir &d) {
         return badFile(d,
                        smfWith("\"fibreLengthKm\": 25",
                                "\"fibreLengthKm\": 25, \"" + std::string(100000, 'k') + "\": 1"));
     },
     2,
     "bad.json: dispersion.kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk... (100000 bytes in all): "
     "unknown field"},
    // A level wavelength off the attenuation graph is refused before the library is asked;
    // 66836 nm lies at position 65636, whose low 16 bits (100) are 1300 nm's.
    {"LevelBeyond16BitsOfPosition",
     [](const TempDir &d) {
         return Prepared{withOutputs(d, {"sa", attenuation(), "--at", "1550,66836"}), {}};
     },
     2,
     "attenuation-smf.json: --at: 66836 nm lies outside the attenuation graph (1200 to 1650 nm, "
     "positions 0 to 450)"},
    {"LevelOffTheGraph",
     [](const TempDir &d) {
         return Prepared{withOutputs(d, {"sa", attenuation(), "--at", "1550,1199"}), {}};
     },
     2, "--at: 1199 nm lies outside the attenuation graph (1200 to 1650 nm"},
    {"FileLevelOffTheGraph",
     [](const TempDir &d) {
         json doc = json::parse(readText(attenuation()));
         doc["attenuation"]["levelsAtNm"] = {1310, 66836};
         writeText(d.file("bad.json"), doc.dump());
         return Prepared{withOutputs(d, {"sa", d.file("bad.json")}), {}};
     },
     2, "bad.json: attenuation.levelsAtNm[1]: 66836 nm lies outside the attenuation graph"},
    {"MeasuredLevelOffTheGraph",
     [](const TempDir &d) {
         json doc = json::parse(readText(attenuation()));
         doc["attenuation"]["graphStartNm"] = 1320;
         doc["attenuation"]["outputWavelengthsNm"] = {1400};
         doc["attenuation"]["weights"] = {{0, 1, 0, 0}};
         writeText(d.file("bad.json"), doc.dump());
         return Prepared{withOutputs(d, {"sa", d.file("bad.json")}), {}};
     },
     2,
     "bad.json: attenuation.measuredWavelengthsNm[0]: 1310 nm, a level unless --at or "
     "levelsAtNm names others, lies outside the attenuation graph (1320 to 1770 nm"},
    {"HtmlReportLevelOffTheGraph",
     [](const TempDir &) {
         // The report names a file it could not use on its page, and exits with 2.
         return Prepared{{"report", attenuation(), "--at", "66836"}, {}};
     },
     2, "--at: 66836 nm lies outside the attenuation graph"},
    {"NotUtf8",
     [](const TempDir &d) {
         return badFile(d, "{\"format\": \"\xff\"}", {"--json", "--csv", d.file("graph.csv")});
     },
     2, "ill-formed UTF-8 byte; last read: '\"\\xff'", true},
    {"NameNotUtf8",
     [](const TempDir &d) {
         return Prepared{{"cd", d.file("absent\xfe.json"), "--json"}, {}};
     },
     2, "absent\\xfe.json: cannot open the file: No such file or directory", true},
    {"DirectoryAsInput",
     [](const TempDir &d) {
         return Prepared{withOutputs(d, {"cd", d.path()}), {}};
     },
     2, "cannot open the file: Is a directory"},
    {"MissingInput",
     [](const TempDir &d) {
         return Prepared{withOutputs(d, {"cd", d.file("absent.json")}), {}};
     },
     2, "absent.json: cannot open the file: No such file or directory"},
    {"DeviceAsInput",
     [](const TempDir &d) {
         return Prepared{withOutputs(d, {"cd", "/dev/null"}), {}};
     },
     2, "/dev/null: not valid JSON"},
    {"StdinTwice",
     [](const TempDir &) {
         return Prepared{{"cd", "-", "-"}, {}};
     },
     2, "the standard input (\"-\") is given 2 times"},
    {"StdinAsTheListAndAsAFile",
     [](const TempDir &) {
         return Prepared{{"cd", "--files-from", "-", "-"}, {}};
     },
     2,
     "the standard input (\"-\") is given as the file list (--files-from -) and as a "
     "measurement file"},
    {"StdinNamedInTheListOnStdin",
     [](const TempDir &d) {
         writeText(d.file("dash.txt"), "-\n");
         return Prepared{{"cd", "--files-from", "-"}, Streams{d.file("dash.txt"), "", false}};
     },
     2, "the standard input (\"-\") is given 2 times"},
    {"ListWithoutEnd",
     [](const TempDir &) {
         return Prepared{{"cd", "--files-from", "/dev/zero"}, {}};
     },
     2, "/dev/zero: larger than 64 MiB, not a file list"},
    {"ListWithoutEndOnStdin", // yes | dar4410 cd --files-from -
     [](const TempDir &) {
         return Prepared{{"cd", "--files-from", "-"}, Streams{"/dev/zero", "", false}};
     },
     2, "the file list on stdin: larger than 64 MiB, not a file list"},
    // Outputs that are not regular files.
    {"DeviceAsReport",
     [](const TempDir &d) {
         return copyOfSmf(d, {"-o", "/dev/full"});
     },
     2, "/dev/full: is a device, FIFO or socket, not a regular file"},
    {"DeviceAsSimulatedFile",
     [](const TempDir &) {
         return Prepared{{"simulate", "-o", "/dev/null"}, {}};
     },
     2, "/dev/null: is a device, FIFO or socket"},
    {"FifoAsCsv",
     [](const TempDir &d) {
         mkfifo(d.file("pipe.csv").c_str(), 0644);
         return copyOfSmf(d, {"--csv", d.file("pipe.csv"), "-o", d.file("report.txt")});
     },
     2, "pipe.csv: is a device, FIFO or socket"},
    {"SocketAsReport",
     [](const TempDir &d) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", d.file("sock.txt").c_str());
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
         close(fd);
         return copyOfSmf(d, {"-o", d.file("sock.txt")});
     },
     2, "sock.txt: is a device, FIFO or socket"},
    {"DirectoryAsPlot",
     [](const TempDir &d) {
         mkdir(d.file("plots.svg").c_str(), 0755);
         return copyOfSmf(d, {"-o", d.file("report.txt"), "--plot", d.file("plots.svg")});
     },
     2, "plots.svg: is a directory; the plot needs a file name"},
    {"LinkLoop",
     [](const TempDir &d) {
         symlink("loop.txt", d.file("loop.txt").c_str());
         return copyOfSmf(d, {"--csv", d.file("graph.csv"), "-o", d.file("loop.txt")});
     },
     2, "loop.txt: cannot examine the file: Too many levels of symbolic links"},
    // Outputs that are an input, or one another.
    {"InputAsReport",
     [](const TempDir &d) {
         return copyOfSmf(d, {"-o", d.file("in.json")});
     },
     2, "in.json: is the measurement file " /* + the input's path */},
    {"InputThroughALink",
     [](const TempDir &d) {
         symlink("in.json", d.file("alias.txt").c_str());
         return copyOfSmf(d, {"--csv", d.file("graph.csv"), "-o", d.file("alias.txt")});
     },
     2, "alias.txt: is the measurement file"},
    {"InputThroughAHardLink",
     [](const TempDir &d) {
         Prepared p = copyOfSmf(d, {"--csv", d.file("hard.csv")});
         link(d.file("in.json").c_str(), d.file("hard.csv").c_str());
         return p;
     },
     2, "hard.csv: is the measurement file"},
    {"InputOnStdinAsReport",
     [](const TempDir &d) {
         copyOfSmf(d, {});
         return Prepared{{"cd", "-", "-o", d.file("in.json")},
                         Streams{d.file("in.json"), "", false}};
     },
     2, "in.json: is the measurement file on the standard input"},
    // The standard output is a file opened with `1<> in.json` (appending, `>>`, is the same
    // file): compared with every input, the list included.
    {"StdoutIsTheInput",
     [](const TempDir &d) {
         Prepared p = copyOfSmf(d, {});
         p.streams = Streams{"", d.file("in.json"), false};
         return p;
     },
     2, "the standard output is the measurement file " /* + the input's path */},
    {"StdoutIsTheInputOnStdin",
     [](const TempDir &d) {
         copyOfSmf(d, {});
         return Prepared{{"cd", "-", "--json"},
                         Streams{d.file("in.json"), d.file("in.json"), false}};
     },
     2, "the standard output is the measurement file on the standard input"},
    {"StdoutIsTheList",
     [](const TempDir &d) {
         Prepared p = fromList(d, "cd", {});
         p.streams = Streams{"", d.file("list.txt"), false};
         return p;
     },
     2, "the standard output is the file list "},
    {"StdoutIsTheHtmlReportsList",
     [](const TempDir &d) {
         Prepared p = fromList(d, "report", {});
         p.streams = Streams{"", d.file("list.txt"), false};
         return p;
     },
     2, "the standard output is the file list "},
    // The --files-from list is an input: no output replaces it.
    {"ListAsSummaryCsv",
     [](const TempDir &d) {
         return fromList(d, "cd", {"--summary-csv", d.file("list.txt")});
     },
     2, "list.txt: is the file list " /* + its path */},
    {"ListAsReport",
     [](const TempDir &d) {
         return fromList(d, "cd", {"--csv", d.file("graph.csv"), "-o", d.file("list.txt")});
     },
     2, "list.txt: is the file list "},
    {"ListAsHtmlReport",
     [](const TempDir &d) {
         return fromList(d, "report", {"-o", d.file("list.html")}, false, "list.html");
     },
     2, "list.html: is the file list "},
    {"ListOnStdinAsSummaryCsv",
     [](const TempDir &d) {
         return fromList(d, "cd", {"--summary-csv", d.file("list.txt")}, true);
     },
     2, "list.txt: is the file list on the standard input; the summary CSV would overwrite it"},
    {"TwoOutputsOneFile",
     [](const TempDir &d) {
         return Prepared{
             {"cd", smf(), "-o", d.file("report.txt"), "--csv", d.path() + "/./report.txt"}, {}};
     },
     2, "are one file; the report and the graph CSV each need their own"},
    {"TwoNewOutputsOneFile",
     [](const TempDir &d) {
         mkdir(d.file("sub").c_str(), 0755);
         return Prepared{{"cd", smf(), "--csv", d.file("new.csv"), "-o", d.file("sub/../new.csv")},
                         {}};
     },
     2, "are one file"},
    {"TwoOutputsOnStdout",
     [](const TempDir &) {
         return Prepared{{"cd", smf(), "--csv", "-"}, {}};
     },
     2, "the report and the graph CSV would both go to the standard output"},
    {"OutputWhereStdoutGoes",
     [](const TempDir &d) {
         return Prepared{{"cd", smf(), "--csv", d.file("graph.csv")},
                         Streams{"", d.file("graph.csv"), false}};
     },
     2, "graph.csv: is where the standard output goes; the report and the graph CSV each need"},
    {"OutputInAMissingDirectory",
     [](const TempDir &d) {
         return Prepared{{"cd", smf(), "-o", d.file("report.txt"), "--csv", d.file("graph.csv"),
                          "--plot", d.file("missing/graph.svg")},
                         {}};
     },
     2, "missing/graph.svg: cannot create the file: No such file or directory"},
    // The HTML report: the same checks before any file is read, the same statuses.
    {"InputAsHtmlReport",
     [](const TempDir &d) {
         writeText(d.file("in.html"), readText(smf()));
         return Prepared{{"report", d.file("in.html"), "-o", d.file("in.html")}, {}};
     },
     2, "in.html: is the measurement file"},
    {"DirectoryAsHtmlReport",
     [](const TempDir &d) {
         mkdir(d.file("report.html").c_str(), 0755);
         return Prepared{{"report", smf(), "-o", d.file("report.html")}, {}};
     },
     2, "report.html: is a directory; the report needs a file name"},
    {"DeviceAsHtmlReport",
     [](const TempDir &d) {
         symlink("/dev/full", d.file("full.html").c_str());
         return Prepared{{"report", smf(), "-o", d.file("full.html")}, {}};
     },
     2, "full.html: is a device, FIFO or socket"},
    {"PdfAsHtmlReport",
     [](const TempDir &d) {
         return Prepared{{"report", smf(), "-o", d.file("report.pdf")}, {}};
     },
     2, "the report is HTML: expected a name ending in .html or .htm, got "},
    {"StdinTwiceForTheHtmlReport",
     [](const TempDir &) {
         return Prepared{{"report", "-", "-"}, {}};
     },
     2, "the standard input (\"-\") is given 2 times"},
    {"HtmlReportScaleBeyondTheGraphBuffer",
     [](const TempDir &) {
         return Prepared{{"report", smf(), "--scale", "0.001"}, {}};
     },
     2, "--scale 0.001 gives 22500001 graph points on the wavelength axis"},
    {"HtmlReportFailingCheck",
     [](const TempDir &) {
         return Prepared{{"report", smf(), examplePath("nzdsf-50km.json"), "--check", "g652d"}, {}};
     },
     3, "nzdsf-50km.json: fails the check against ITU-T G.652.D"},
    {"HtmlReportToAFullStdout",
     [](const TempDir &) {
         return Prepared{{"report", smf()}, Streams{"", "/dev/full", false}};
     },
     2, "cannot write to the standard output: No space left on device"},
    // A standard output that cannot be written.
    {"StdoutFullBeforeTheFilesAreReplaced",
     [](const TempDir &d) {
         return Prepared{{"cd", smf(), "--csv", "-", "-o", d.file("report.txt")},
                         Streams{"", "/dev/full", false}};
     },
     2, "cannot write to the standard output: No space left on device"},
    {"StdoutFullWithJson",
     [](const TempDir &) {
         return Prepared{{"cd", smf(), examplePath("nzdsf-50km.json"), "--json"},
                         Streams{"", "/dev/full", false}};
     },
     2, "cannot write to the standard output: No space left on device"},
    {"StdoutFullForSimulate",
     [](const TempDir &) {
         return Prepared{{"simulate"}, Streams{"", "/dev/full", false}};
     },
     2, "cannot write to the standard output: No space left on device"},
    {"StdoutClosed",
     [](const TempDir &) {
         return Prepared{{"sa", examplePath("attenuation-smf.json")}, Streams{"", "", true}};
     },
     2, "cannot write to the standard output: Bad file descriptor"},
    // The statistics CSV, and compare's outputs, under the same rules.
    {"StatisticsCsvIsTheInput",
     [](const TempDir &d) {
         return copyOfSmf(d, {examplePath("nzdsf-50km.json"), "--stats-csv", d.file("in.json")});
     },
     2, "the statistics CSV would overwrite it"},
    {"ComparisonOverTheLaterFile",
     [](const TempDir &d) {
         writeText(d.file("in.json"), readText(smf()));
         return Prepared{{"compare", smf(), d.file("in.json"), "-o", d.file("in.json")}, {}};
     },
     2, "in.json: is the measurement file"},
    {"ComparisonOfAFailingAnalysisWritesNothing",
     [](const TempDir &d) {
         writeText(d.file("in.json"), smfWith("\"takesPart\": [true, true, true, true]",
                                              "\"takesPart\": [true, true, false, false]"));
         return Prepared{{"compare", smf(), d.file("in.json"), "-o", d.file("report.txt"), "--csv",
                          d.file("graph.csv")},
                         {}};
     },
     1, "in.json: the zero-dispersion wavelength (a_CDGetZeroDispWavelen) returned -1"},
    {"RouteOverASpan",
     [](const TempDir &d) {
         writeText(d.file("in.json"), readText(smf()));
         return Prepared{{"route", smf(), d.file("in.json"), "--csv", d.file("in.json")}, {}};
     },
     2, "in.json: is the measurement file"},
    {"RouteOverItsRouteFile",
     [](const TempDir &d) {
         nlohmann::json route = {
             {"format", "dar4410-route"}, {"version", 1}, {"spans", {{{"file", smf()}}}}};
         writeText(d.file("in.json"), route.dump());
         return Prepared{{"route", "--route-file", d.file("in.json"), "-o", d.file("in.json")}, {}};
     },
     2, "in.json: is the route file"},
    {"ComparisonToAFullStdout",
     [](const TempDir &d) {
         writeText(d.file("in.json"), readText(smf()));
         return Prepared{{"compare", smf(), d.file("in.json"), "--csv", d.file("graph.csv")},
                         Streams{"", "/dev/full", false}};
     },
     2, "cannot write to the standard output: No space left on device"},
};

void PrintTo(const Hostile &c, std::ostream *os) {
    *os << c.name;
}

class HostileCases : public ::testing::TestWithParam<Hostile> {};

// The cases that differ for dar4410.exe under wine: one that cannot be set up there is
// skipped with its reason; one whose reason is the system's own is expected up to it.
struct OnWindows {
    const char *name;
    const char *skip;    // or null
    const char *message; // or null: the same as on Linux
};
const OnWindows kOnWindows[] = {
    {"NameNotUtf8", "wine turns a name that is not UTF-8 into another before the program sees it",
     nullptr},
    {"SocketAsReport", "a Unix socket is nothing a Windows program can open", nullptr},
    {"LinkLoop", nullptr, "loop.txt: cannot examine the file: "},
    {"OutputInAMissingDirectory", nullptr, "missing/graph.svg: cannot create the file: "},
};

TEST_P(HostileCases, AreRefusedAndLeaveEveryFileAsItWas) {
    const Hostile &c = GetParam();
    std::string message = c.message;
    for (const OnWindows &w : kOnWindows)
        if (analyzerOnWindows() && c.name == std::string(w.name)) {
            if (w.skip != nullptr) GTEST_SKIP() << w.skip;
            if (w.message != nullptr) message = w.message;
        }
    TempDir dir;
    for (const char *name : kOutputs)
        writeText(dir.file(name), kEarlier);
    const Prepared p = c.prepare(dir);
    const std::map<std::string, std::string> before = snapshot(dir);
    const ToolRun run = runAnalyzer(p.args, p.streams);
    EXPECT_EQ(c.status, run.status) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(message)) << run.err;
    // No output replaced, no temporary file left.
    EXPECT_EQ(before, snapshot(dir));
    if (c.jsonOnStdout) {
        EXPECT_NO_THROW(json::parse(run.out)) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Analyzer, HostileCases, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile> &info) {
                             return std::string(info.param.name);
                         });

// A value far longer than a message can show is quoted by its start and its length, in
// the messages, the batch summary and the summary CSV alike.
TEST(LongValues, AreShownByTheirStartAndLength) {
    TempDir dir;
    writeText(dir.file("long.json"),
              smfWith("\"fibreLengthKm\": 25",
                      "\"fibreLengthKm\": \"" + std::string(5000000, 'A') + "\""));
    const ToolRun run =
        runAnalyzer({"cd", dir.file("long.json"), smf(), "--summary-csv", dir.file("summary.csv")});
    EXPECT_EQ(2, run.status);
    const std::string shown = "\"" + std::string(40, 'A') + "\"... (5000000 bytes in all)";
    EXPECT_NE(std::string::npos, run.err.find(shown)) << run.err.substr(0, 400);
    EXPECT_LT(run.err.size(), 1000u);
    EXPECT_LT(summaryTable(run.out).size(), 2000u);
    EXPECT_LT(readText(dir.file("summary.csv")).size(), 2000u);
}

// A 57 MiB file of what the format never holds is refused at the first sign of it: its
// cost is its text, not a tree of 3e7 elements (2.2 GB before the reader built only what
// it reads).
TEST(LargeFiles, CostLittleMoreThanTheirText) {
    if (analyzerOnWindows()) GTEST_SKIP() << "wine's own memory would be measured";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer's shadow memory would be measured";
#endif
    const size_t n = 30000000;
    TempDir dir;
    // Each file written and its text let go before any run: a child's peak counts what it
    // shares with this process between fork and exec.
    const struct {
        const char *name, *from;
        std::string (*to)(size_t);
        const char *message;
    } cases[] = {
        {"nested.json", "\"generator\": \"dar4410 simulate\"",
         [](size_t n) { return "\"generator\": " + std::string(n, '[') + std::string(n, ']'); },
         "model.generator[0][0][0][0][0][0][0][0][0][0][0][0][0][0]: nested deeper than 16"},
        {"spaces.json", "\"fibreLengthKm\": 25",
         [](size_t n) { return "\"fibreLengthKm\": [0" + std::string(2 * n, ' ') + "]"; },
         "dispersion.fibreLengthKm: expected a number, got an array"},
        {"zeros.json", "\"markerStep\": 1",
         [](size_t n) {
             std::string zeros = "\"markerStep\": [0";
             zeros.reserve(2 * n + 20);
             while (zeros.size() < 2 * n)
                 zeros += ",0";
             return zeros + "]";
         },
         "model.markerStep: more than 100 elements"},
    };
    size_t largest = 0;
    for (const auto &c : cases) {
        writeText(dir.file(c.name), smfWith(c.from, c.to(n)));
        largest = std::max(largest, readText(dir.file(c.name)).size());
    }
    for (const auto &c : cases) {
        const ToolRun run = runAnalyzer({"cd", dir.file(c.name)});
        EXPECT_EQ(2, run.status);
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    }
    // The largest any child reached, against docs/measurement-format.md's bound: three times the
    // text (the text, the parser's token, a string built of it) and the program's own few MB.
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(static_cast<size_t>(usage.ru_maxrss) * 1024, 3 * largest + (16u << 20));
}

mode_t modeOf(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(const std::string &path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(OutputFiles, KeepTheirModeAndTheirLinks) {
    if (analyzerOnWindows())
        GTEST_SKIP() << "Windows keeps no permission bits, and wine shows a Unix symbolic link "
                        "to a Windows program as the file it points to";
    TempDir dir;
    const std::string report = runAnalyzer({"cd", smf()}).out;
    // An existing file with its own mode; a link to a file elsewhere; a link to a name that
    // does not exist yet; a new file.
    writeText(dir.file("kept.txt"), kEarlier);
    chmod(dir.file("kept.txt").c_str(), 0604);
    mkdir(dir.file("real").c_str(), 0755);
    writeText(dir.file("real/target.csv"), kEarlier);
    chmod(dir.file("real/target.csv").c_str(), 0640);
    symlink("real/target.csv", dir.file("link.csv").c_str());
    symlink("real/later.svg", dir.file("dangling.svg").c_str());
    const mode_t mask = umask(027);
    const ToolRun run = runAnalyzer({"cd", smf(), "-o", dir.file("kept.txt"), "--csv",
                                     dir.file("link.csv"), "--plot", dir.file("dangling.svg")});
    const ToolRun fresh = runAnalyzer({"cd", smf(), "-o", dir.file("fresh.txt")});
    umask(mask);
    ASSERT_EQ(0, run.status) << run.err;
    ASSERT_EQ(0, fresh.status) << fresh.err;

    EXPECT_EQ(report, readText(dir.file("kept.txt")));
    EXPECT_EQ(0604u, modeOf(dir.file("kept.txt")));
    EXPECT_TRUE(isLink(dir.file("link.csv")));
    EXPECT_EQ(0u, readText(dir.file("real/target.csv")).rfind("position,", 0));
    EXPECT_EQ(0640u, modeOf(dir.file("real/target.csv")));
    EXPECT_TRUE(isLink(dir.file("dangling.svg")));
    EXPECT_EQ(0u, readText(dir.file("real/later.svg")).rfind("<svg", 0));
    EXPECT_EQ(0640u, modeOf(dir.file("fresh.txt"))); // 0666 less the mask
    EXPECT_EQ(
        (std::vector<std::string>{"dangling.svg", "fresh.txt", "kept.txt", "link.csv", "real"}),
        dir.entries());
}

TEST(StandardStreams, AreNamedByADash) {
    TempDir dir;
    const ToolRun byName = runAnalyzer({"cd", smf(), "--json"});
    const ToolRun fromStdin = runAnalyzer({"cd", "-", "--json"}, Streams{smf(), "", false});
    ASSERT_EQ(0, fromStdin.status) << fromStdin.err;
    json a = json::parse(byName.out), b = json::parse(fromStdin.out);
    EXPECT_EQ("-", b["results"][0]["file"]);
    b["results"][0]["file"] = a["results"][0]["file"];
    EXPECT_EQ(a, b);

    // The report into a file, the graph on stdout.
    const ToolRun csv = runAnalyzer({"cd", smf(), "-o", dir.file("report.txt"), "--csv", "-"});
    ASSERT_EQ(0, csv.status) << csv.err;
    EXPECT_EQ(0u, csv.out.rfind("position,", 0));
    EXPECT_EQ(runAnalyzer({"cd", smf()}).out, readText(dir.file("report.txt")));
    EXPECT_EQ(runAnalyzer({"cd", smf()}).out, runAnalyzer({"cd", smf(), "-o", "-"}).out);
}

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

TEST(Batches, ReportEveryFileInTheReportFileWithTheWorstStatus) {
    TempDir dir;
    writeText(dir.file("huge.json"), smfWith("\"fibreLengthKm\": 25", "\"fibreLengthKm\": 1e400"));
    json failing = readJson(smf());
    failing["dispersion"]["takesPart"] = {false, false, false, false};
    writeText(dir.file("failing.json"), failing.dump());
    const std::string nzdsf = examplePath("nzdsf-50km.json");

    // One file refused: every other still reported, in the report file as on stdout.
    const ToolRun run =
        runAnalyzer({"cd", smf(), dir.file("huge.json"), nzdsf, "-o", dir.file("report.txt")});
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.out);
    const std::vector<std::string> rows = lines(summaryTable(readText(dir.file("report.txt"))));
    ASSERT_EQ(4u, rows.size());
    EXPECT_NE(std::string::npos, rows[1].find("1312.246"));
    EXPECT_NE(std::string::npos,
              rows[2].find("invalid  " + dir.file("huge.json") +
                           ": dispersion.fibreLengthKm: the number 1e400 lies beyond"));
    EXPECT_NE(std::string::npos, rows[3].find("1469.982"));
    const json doc = json::parse(runAnalyzer({"cd", smf(), dir.file("huge.json"), "--json"}).out);
    EXPECT_EQ("ok", doc["results"][0]["status"]);
    EXPECT_EQ("invalid", doc["results"][1]["status"]);

    // The check per file and in total; a failing check ranks below a failing export and
    // bad input.
    const ToolRun checked = runAnalyzer({"cd", smf(), nzdsf, "--check", "g652d"});
    EXPECT_EQ(3, checked.status) << checked.err;
    const std::vector<std::string> checkRows = lines(summaryTable(checked.out));
    ASSERT_EQ(4u, checkRows.size());
    EXPECT_NE(std::string::npos, checkRows[1].find("pass   ok"));
    EXPECT_NE(std::string::npos, checkRows[2].find("FAIL   ok"));
    EXPECT_EQ("check against ITU-T G.652.D: 1 of 2 files pass", checkRows[3]);
    EXPECT_EQ(
        1, runAnalyzer({"cd", smf(), nzdsf, dir.file("failing.json"), "--check", "g652d"}).status);
    EXPECT_EQ(2, runAnalyzer({"cd", nzdsf, dir.file("failing.json"), dir.file("huge.json"),
                              "--check", "g652d"})
                     .status);
    EXPECT_EQ(0, runAnalyzer({"cd", smf(), smf(), "--check", "g652d"}).status);
}

TEST(Batches, KeepTheirColumnsAlignedWhateverTheNames) {
    TempDir dir;
    const std::string longName =
        dir.file("a-measurement-file-with-a-name-far-longer-than-any-column-of-the-table.json");
    writeText(longName, readText(smf()));
    for (const char *command : {"cd", "sa"}) {
        const std::string other = std::string(command) == "cd"
                                      ? examplePath("nzdsf-50km.json")
                                      : examplePath("attenuation-smf.json");
        if (std::string(command) == "sa") writeText(longName, readText(other));
        const ToolRun run = runAnalyzer({command, "x.json", longName, other});
        const std::vector<std::string> rows = lines(summaryTable(run.out));
        ASSERT_EQ(4u, rows.size()) << run.out;
        // Columns of characters: the heading's unit of slope has a superscript two, two
        // bytes in one column (the rows' names here are ASCII).
        const auto column = [&](const char *word) {
            const std::string before = rows[0].substr(0, rows[0].find(word));
            return static_cast<size_t>(std::count_if(before.begin(), before.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
        };
        const size_t status = column("status");
        const size_t file = column("file");
        for (size_t i = 1; i < rows.size(); ++i) {
            EXPECT_TRUE(rows[i].compare(status, 2, "ok") == 0 ||
                        rows[i].compare(status, 7, "invalid") == 0)
                << rows[i];
            // The name begins where the heading's "file" does.
            EXPECT_EQ("  ", rows[i].substr(file - 2, 2)) << rows[i];
            EXPECT_NE(' ', rows[i][file]) << rows[i];
        }
        EXPECT_EQ(1u, occurrences(run.out, "x.json: cannot open the file"));
        if (std::string(command) != "cd") continue;
        // The titles stand apart, two spaces at least between each, and lambda0's and S0's
        // values end where their titles do.
        std::vector<std::string> titles;
        const std::regex title("[^ ]+( [^ ]+)*");
        for (std::sregex_iterator t(rows[0].begin(), rows[0].end(), title), end; t != end; ++t)
            titles.push_back(t->str());
        EXPECT_EQ((std::vector<std::string>{"fibre", "model", "range (nm)", "lambda0 (nm)",
                                            "S0 (ps/(nm\xC2\xB2 km))", "status", "file"}),
                  titles)
            << rows[0];
        const size_t lambdaEnd = column("lambda0 (nm)") + 12, s0End = column("S0 (") + 16;
        for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].compare(status, 2, "ok") != 0) continue;
            EXPECT_EQ(" ", rows[i].substr(lambdaEnd, 1)) << rows[i];
            EXPECT_NE(' ', rows[i][lambdaEnd - 1]) << rows[i];
            EXPECT_EQ(" ", rows[i].substr(s0End, 1)) << rows[i];
            EXPECT_NE(' ', rows[i][s0End - 1]) << rows[i];
        }
    }
}

// The system calls that make a write durable, in the order the analyzer made them.
TEST(OutputFiles, AreSyncedBeforeTheirRenameAndTheirDirectoryAfter) {
    if (analyzerOnWindows())
        GTEST_SKIP() << "strace follows wine's system calls, not the Windows program's "
                        "(FlushFileBuffers, then MoveFileExW with MOVEFILE_WRITE_THROUGH)";
    const std::string strace = DAR_STRACE;
    ASSERT_FALSE(strace.empty()) << "strace is needed (scripts/install-deps.sh)";
    TempDir dir;
    const std::string log = dir.file("calls.log");
    // LeakSanitizer cannot run under ptrace; the sanitizer build's other checks stay on.
    const char *asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    const ToolRun run =
        runProgram({strace, "-f", "-E", asanOptions, "-o", log, "-e",
                    "trace=openat,fsync,linkat,rename,renameat,renameat2", analyzerPath(), "cd",
                    smf(), "-o", dir.file("report.txt"), "--csv", dir.file("graph.csv")});
    ASSERT_EQ(0, run.status) << run.err;
    // fd -> name of the file it was opened on; descriptors and names synced; renames made.
    // The temporaries are unnamed (O_TMPFILE, opened on their directory) until a link
    // through /proc/self/fd names each just before its rename.
    std::map<std::string, std::string> opened;
    std::map<std::string, bool> synced, fdSynced;
    std::vector<std::string> renamed;
    size_t unnamed = 0;
    bool directorySyncedAfterRenames = false;
    const auto quoted = [](const std::string &line, size_t from) {
        const size_t quote = line.find('"', from);
        return quote == std::string::npos
                   ? std::string()
                   : line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
    };
    for (const std::string &line : lines(readText(log))) {
        const size_t quote = line.find('"');
        if (line.find("openat(") != std::string::npos && quote != std::string::npos) {
            const std::string fd = line.substr(line.rfind("= ") + 2);
            opened[fd] = quoted(line, 0);
            fdSynced[fd] = false;
            unnamed += line.find("O_TMPFILE") != std::string::npos && opened[fd] == dir.path();
        } else if (line.find("fsync(") != std::string::npos) {
            const size_t open = line.find("fsync(") + 6;
            const std::string fd = line.substr(open, line.find(')', open) - open);
            const std::string name = opened[fd];
            synced[name] = fdSynced[fd] = true;
            directorySyncedAfterRenames =
                directorySyncedAfterRenames || (renamed.size() == 2 && name == dir.path());
        } else if (line.find("linkat(") != std::string::npos && quote != std::string::npos) {
            const std::string from = quoted(line, 0);
            const std::string to = quoted(line, line.find('"', quote + 1) + 1);
            const std::string prefix = "/proc/self/fd/";
            if (from.compare(0, prefix.size(), prefix) == 0)
                synced[to] = fdSynced[from.substr(prefix.size())];
        } else if (line.find("rename") != std::string::npos && quote != std::string::npos) {
            const std::string from = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            EXPECT_TRUE(synced[from]) << from << " renamed before it was synced";
            renamed.push_back(from);
        }
    }
    EXPECT_EQ(2u, renamed.size());
    EXPECT_EQ(2u, unnamed);
    EXPECT_TRUE(directorySyncedAfterRenames);
}

// Waits until process `pid` holds `n` files of the directory open for writing (its
// temporaries, unnamed or named, and scratch files).
bool temporariesAppear(int pid, const TempDir &dir, size_t n) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int tries = 0; tries < 1000; ++tries) {
        size_t found = 0;
        std::error_code ignored;
        for (const auto &e : std::filesystem::directory_iterator(fds, ignored)) {
            const std::string to = std::filesystem::read_symlink(e.path(), ignored).string();
            found += to.compare(0, dir.path().size() + 1, dir.path() + "/") == 0 ? 1 : 0;
        }
        if (found >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(Signals, RemoveTheTemporariesOfAnUnfinishedWrite) {
    if (analyzerOnWindows())
        GTEST_SKIP() << "POSIX signals: a Windows program gets Ctrl-C and Ctrl-Break as console "
                        "events, which wine does not make from a signal sent to it";
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        writeText(dir.file("report.txt"), kEarlier);
        // A graph of 32143 points as CSV on stdout, a pipe nobody reads: the analyzer
        // blocks there with both file outputs complete as temporaries, not yet renamed.
        const StartedRun run =
            startAnalyzer({"cd", smf(), "--scale", "0.7", "--csv", "-", "-o",
                           dir.file("report.txt"), "--plot", dir.file("graph.svg")});
        ASSERT_GT(run.pid, 0);
        const bool appeared = temporariesAppear(run.pid, dir, 2);
        kill(run.pid, sig);
        EXPECT_EQ(sig, waitForSignal(run));
        EXPECT_TRUE(appeared) << "signal " << sig;
        EXPECT_EQ(std::vector<std::string>{"report.txt"}, dir.entries()) << "signal " << sig;
        EXPECT_EQ(kEarlier, readText(dir.file("report.txt")));
    }
}

// File lists as Windows writes them (Notepad, PowerShell, `dir /b > list.txt`): a UTF-8
// byte-order mark first, CR LF line ends; from a file and from stdin.
TEST(FileLists, TakeAByteOrderMarkAndWindowsLineEnds) {
    TempDir dir;
    const std::string nzdsf = examplePath("nzdsf-50km.json");
    writeText(dir.file("list.txt"), "\xEF\xBB\xBF" + smf() + "\r\n\r\n" + nzdsf + "\r\n");
    for (bool onStdin : {false, true}) {
        const ToolRun run =
            runAnalyzer({"cd", "--files-from", onStdin ? "-" : dir.file("list.txt"), "--json"},
                        Streams{onStdin ? dir.file("list.txt") : "", "", false});
        ASSERT_EQ(0, run.status) << run.err;
        const json doc = json::parse(run.out);
        ASSERT_EQ(2u, doc["results"].size());
        EXPECT_EQ(smf(), doc["results"][0]["file"]);
        EXPECT_EQ(nzdsf, doc["results"][1]["file"]);
    }
    // A CR inside a line, or a mark that is not at the start, is part of the path.
    writeText(dir.file("inner.txt"), smf() + "\rx\n\xEF\xBB\xBF" + smf() + "\n");
    const ToolRun inner = runAnalyzer({"cd", "--files-from", dir.file("inner.txt")});
    EXPECT_EQ(2, inner.status);
    EXPECT_EQ(2u, occurrences(inner.err, "cannot open the file")) << inner.err;
}

// A list longer than the pieces it is read in, its lines of many lengths (so that lines
// run across the pieces' ends): every file in order. Each of its files is held against the
// outputs, the last one too, though the run keeps none of their names in memory: an output,
// or the standard output, that is the list's last file is refused before anything is written.
TEST(FileLists, ManyPiecesLongAreReadInOrderAndEveryFileChecked) {
    TempDir dir;
    writeText(dir.file("in.json"), readText(smf()));
    writeText(dir.file("last.json"), readText(smf()));
    std::string list;
    std::vector<std::string> files;
    for (int i = 0; i < 1500; ++i) {
        std::string path = dir.path();
        for (int k = 0; k < i % 61; ++k)
            path += "/.";
        files.push_back(path + "/in.json");
        list += files.back() + (i % 3 == 0 ? "\r\n" : "\n");
    }
    files.push_back(dir.file("last.json"));
    list += files.back() + "\n";
    ASSERT_GT(list.size(), 2u * 65536u);
    writeText(dir.file("list.txt"), list);
    const ToolRun run = runAnalyzer({"cd", "--files-from", dir.file("list.txt"), "--json"});
    ASSERT_EQ(0, run.status) << run.err;
    const json results = json::parse(run.out)["results"];
    ASSERT_EQ(files.size(), results.size());
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(files[i], results[i]["file"]) << i;

    // The list's last file as an output: refused, nothing written and the file left as it was.
    writeText(dir.file("list.txt"), list);
    const ToolRun named = runAnalyzer(
        {"cd", "--files-from", dir.file("list.txt"), "--summary-csv", dir.file("last.json")});
    EXPECT_EQ(2, named.status);
    EXPECT_NE(std::string::npos,
              named.err.find("last.json: is the measurement file " + dir.file("last.json") +
                             "; the summary CSV would overwrite it"))
        << named.err;
    EXPECT_EQ("", named.out);
    const ToolRun toStdout = runAnalyzer({"cd", "--files-from", dir.file("list.txt"), "--json"},
                                         Streams{"", dir.file("last.json"), false});
    EXPECT_EQ(2, toStdout.status);
    EXPECT_NE(std::string::npos,
              toStdout.err.find("the standard output is the measurement file " +
                                dir.file("last.json") + "; the report would be written"))
        << toStdout.err;
    EXPECT_EQ(readText(smf()), readText(dir.file("last.json")));
    EXPECT_EQ((std::vector<std::string>{"in.json", "last.json", "list.txt"}), dir.entries());
}

// The temporary's name part is shortened where the suffix would not fit: every legal
// name can be written, and nothing is left beside it.
TEST(OutputFiles, WithTheLongestNamesAreWritten) {
    for (size_t length : {244u, 245u, 250u, 255u}) {
        TempDir dir;
        const std::string name = std::string(length - 4, 'g') + ".csv";
        const ToolRun run = runAnalyzer({"cd", smf(), "--csv", dir.file(name)});
        ASSERT_EQ(0, run.status) << length << ": " << run.err;
        EXPECT_EQ(0u, readText(dir.file(name)).rfind("position,", 0));
        EXPECT_EQ(std::vector<std::string>{name}, dir.entries());
    }
}

// Runs the analyzer as nobody (with the supplementary `groups`, e.g. "4242"); the test
// runs as root to do it.
ToolRun runAsNobody(const std::vector<std::string> &args, const std::string &groups = "") {
    std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup"};
    argv.push_back(groups.empty() ? "--clear-groups" : "--groups=" + groups);
    argv.push_back(analyzerPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

// Why a test that needs other users cannot run here, or null.
const char *cannotChangeUser() {
    if (analyzerOnWindows()) return "POSIX owners and permission bits";
    if (geteuid() != 0) return "setpriv needs root to run the analyzer as nobody";
    return nullptr;
}

struct stat statOf(const std::string &path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st;
}

// A file is replaced only where a shell redirect could write it, and a set of outputs only
// when every rename is permitted: refused before any is made, nothing touched.
TEST(OutputFiles, AreReplacedOnlyWhereARedirectCouldWriteThem) {
    if (const char *why = cannotChangeUser()) GTEST_SKIP() << why;
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    // nobody's own 0444 file.
    mkdir(dir.file("own").c_str(), 0755);
    chown(dir.file("own").c_str(), 65534, 65534);
    writeText(dir.file("own/report.txt"), kEarlier);
    chmod(dir.file("own/report.txt").c_str(), 0444);
    chown(dir.file("own/report.txt").c_str(), 65534, 65534);
    // root's 0644 file in a directory everyone may write.
    mkdir(dir.file("open").c_str(), 0777);
    chmod(dir.file("open").c_str(), 0777);
    writeText(dir.file("open/report.txt"), kEarlier);
    chmod(dir.file("open/report.txt").c_str(), 0644);
    // A sticky directory: nobody may write another user's g.csv, not rename over it; a new
    // rep.txt could be made, and must not be, since the set cannot be replaced whole.
    mkdir(dir.file("sticky").c_str(), 01777);
    chmod(dir.file("sticky").c_str(), 01777);
    writeText(dir.file("sticky/g.csv"), kEarlier);
    chmod(dir.file("sticky/g.csv").c_str(), 0666);
    chown(dir.file("sticky/g.csv").c_str(), 12345, 12345);
    const struct {
        const char *directory;
        std::vector<std::string> outputs;
        const char *message;
    } cases[] = {
        {"own", {"-o", "report.txt"}, "report.txt: cannot replace the file: Permission denied"},
        {"open", {"-o", "report.txt"}, "report.txt: cannot replace the file: Permission denied"},
        {"sticky",
         {"-o", "rep.txt", "--csv", "g.csv"},
         "g.csv: cannot replace the file: Operation not permitted (the directory is sticky"},
    };
    for (const auto &c : cases) {
        const std::string where = dir.file(c.directory) + "/";
        std::vector<std::string> args{"cd", smf()};
        for (size_t i = 0; i < c.outputs.size(); ++i)
            args.push_back(i % 2 == 1 ? where + c.outputs[i] : c.outputs[i]);
        const ToolRun run = runAsNobody(args);
        EXPECT_EQ(2, run.status) << c.directory << ": " << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
        EXPECT_EQ(kEarlier, readText(where + (c.outputs.size() > 2 ? "g.csv" : "report.txt")));
    }
    EXPECT_EQ(std::vector<std::string>{"g.csv"}, [&] {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir.file("sticky")))
            names.push_back(e.path().filename().string());
        return names;
    }());
    // Root writes a 0444 file in a shell too: replaced, its bits kept.
    const ToolRun root = runAnalyzer({"cd", smf(), "-o", dir.file("own/report.txt")});
    EXPECT_EQ(0, root.status) << root.err;
    EXPECT_NE(kEarlier, readText(dir.file("own/report.txt")));
    EXPECT_EQ(0444u, statOf(dir.file("own/report.txt")).st_mode & 07777);
}

// A read-only file is replaced where a shell redirect would write it: by root on Linux
// (its bits kept), by no one on Windows (cmd's `>` refuses a read-only file to everyone).
TEST(OutputFiles, ThatAreReadOnlyFollowTheRedirect) {
    TempDir dir;
    writeText(dir.file("report.txt"), kEarlier);
    writeText(dir.file("graph.csv"), kEarlier);
    chmod(dir.file("report.txt").c_str(), 0444);
    const ToolRun run =
        runAnalyzer({"cd", smf(), "-o", dir.file("report.txt"), "--csv", dir.file("graph.csv")});
    if (analyzerOnWindows() || geteuid() != 0) {
        EXPECT_EQ(2, run.status) << run.err;
        EXPECT_NE(std::string::npos, run.err.find("report.txt: cannot replace the file: "))
            << run.err;
        EXPECT_EQ(kEarlier, readText(dir.file("report.txt")));
        EXPECT_EQ(kEarlier, readText(dir.file("graph.csv")));
    } else {
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(runAnalyzer({"cd", smf()}).out, readText(dir.file("report.txt")));
        EXPECT_EQ(0444u, statOf(dir.file("report.txt")).st_mode & 07777);
    }
    EXPECT_EQ((std::vector<std::string>{"graph.csv", "report.txt"}), dir.entries());
}

// A replaced file keeps its owner and group where the process may set them: root keeps
// both; a caller who is a member of the file's group keeps the group.
TEST(OutputFiles, KeepTheirOwnerAndGroup) {
    if (const char *why = cannotChangeUser()) GTEST_SKIP() << why;
    TempDir dir;
    chmod(dir.path().c_str(), 0777);
    writeText(dir.file("user.txt"), kEarlier);
    chmod(dir.file("user.txt").c_str(), 0640);
    chown(dir.file("user.txt").c_str(), 65534, 65534);
    const ToolRun root = runAnalyzer({"cd", smf(), "-o", dir.file("user.txt")});
    ASSERT_EQ(0, root.status) << root.err;
    struct stat st = statOf(dir.file("user.txt"));
    EXPECT_EQ(65534u, st.st_uid);
    EXPECT_EQ(65534u, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
    EXPECT_NE(kEarlier, readText(dir.file("user.txt")));

    // Another user's file of group 4242, which nobody may write as a member.
    writeText(dir.file("shared.txt"), kEarlier);
    chmod(dir.file("shared.txt").c_str(), 0660);
    chown(dir.file("shared.txt").c_str(), 12345, 4242);
    const ToolRun member = runAsNobody({"cd", smf(), "-o", dir.file("shared.txt")}, "4242");
    ASSERT_EQ(0, member.status) << member.err;
    st = statOf(dir.file("shared.txt"));
    EXPECT_EQ(65534u, st.st_uid); // nobody cannot give a file away
    EXPECT_EQ(4242u, st.st_gid);
    EXPECT_EQ(0660u, st.st_mode & 07777);
}

// The analyzer under strace with `inject` (a system call made to fail); LeakSanitizer
// cannot run under ptrace.
ToolRun underStrace(const std::vector<std::string> &inject, const std::vector<std::string> &args,
                    const Streams &streams = {}) {
    const char *asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> argv{
        DAR_STRACE, "-f",
        "-o",       "/dev/null",
        "-E",       "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"};
    for (const std::string &i : inject)
        argv.insert(argv.end(), {"-e", "inject=" + i});
    argv.push_back(analyzerPath());
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, streams);
}

const char *cannotInject() {
    if (analyzerOnWindows()) return "strace follows wine's system calls, not the Windows program's";
    if (std::string(DAR_STRACE).empty()) return "strace is needed (scripts/install-deps.sh)";
    return nullptr;
}

// The second rename of a set fails: the first target is put back from the second name kept
// for it (a new one is removed), and the message says so; only where no second name could
// be made does it name the file that holds the new results.
TEST(OutputFiles, AFailedRenamePutsBackTheTargetsAlreadyReplaced) {
    if (const char *why = cannotInject()) GTEST_SKIP() << why;
    const std::string secondRename = "rename,renameat,renameat2:error=EXDEV:when=2";
    const struct {
        const char *name;
        bool reportExists;
        std::vector<std::string> inject;
        const char *message;
    } cases[] = {
        {"ExistingPutBack", true, {secondRename}, "put back as they were: "},
        {"NewRemoved", false, {secondRename}, "put back as they were: "},
        // The second names are the run's first two links (the temporaries' own come after).
        {"NoSecondName",
         true,
         {secondRename, "link,linkat:error=EPERM:when=1..2"},
         "could not be put back, they hold the new results: "},
    };
    for (const auto &c : cases) {
        TempDir dir;
        if (c.reportExists) writeText(dir.file("rep.txt"), kEarlier);
        writeText(dir.file("g.csv"), kEarlier);
        const std::map<std::string, std::string> before = snapshot(dir);
        const ToolRun run = underStrace(
            c.inject, {"cd", smf(), "-o", dir.file("rep.txt"), "--csv", dir.file("g.csv")});
        EXPECT_EQ(2, run.status) << c.name << ": " << run.err;
        EXPECT_NE(std::string::npos,
                  run.err.find("g.csv: cannot replace the file: Invalid cross-device link"))
            << run.err;
        EXPECT_NE(std::string::npos, run.err.find(c.message + dir.file("rep.txt"))) << run.err;
        if (c.inject.size() == 1) {
            EXPECT_EQ(before, snapshot(dir)) << c.name;
        } else {
            EXPECT_EQ((std::vector<std::string>{"g.csv", "rep.txt"}), dir.entries());
            EXPECT_EQ(kEarlier, readText(dir.file("g.csv")));
        }
    }
}

// Which call of openat, counted from 1, made the run's first unnamed temporary.
size_t unnamedTemporaryCall(const std::vector<std::string> &args) {
    TempDir logs;
    const char *asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> argv{
        DAR_STRACE, "-f",
        "-o",       logs.file("calls.log"),
        "-e",       "trace=openat",
        "-E",       "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"};
    argv.push_back(analyzerPath());
    argv.insert(argv.end(), args.begin(), args.end());
    runProgram(argv);
    size_t call = 0;
    for (const std::string &line : lines(readText(logs.file("calls.log")))) {
        if (line.find("openat(") == std::string::npos) continue;
        ++call;
        if (line.find("O_TMPFILE") != std::string::npos) return call;
    }
    return 0;
}

// On a file system without unnamed files (its O_TMPFILE refused, EOPNOTSUPP) the temporary
// is a named file beside the target; one that cannot be removed is named, with the reason.
TEST(OutputFiles, ALeftoverTemporaryIsNamed) {
    if (const char *why = cannotInject()) GTEST_SKIP() << why;
    TempDir dir;
    // The graph to a full stdout: the run fails before any rename, and its temporary cannot
    // be removed.
    const std::vector<std::string> args{"cd", smf(), "-o", dir.file("rep.txt"), "--csv", "-"};
    const size_t call = unnamedTemporaryCall(args);
    ASSERT_GT(call, 0u) << "no O_TMPFILE open";
    writeText(dir.file("rep.txt"), kEarlier);
    const ToolRun run = underStrace(
        {"openat:error=EOPNOTSUPP:when=" + std::to_string(call), "unlink,unlinkat:error=EACCES"},
        args, Streams{"", "/dev/full", false});
    EXPECT_EQ(2, run.status) << run.err;
    std::string leftover;
    for (const std::string &name : dir.entries())
        if (name.rfind("rep.txt.tmp-", 0) == 0) leftover = name;
    ASSERT_FALSE(leftover.empty());
    EXPECT_NE(std::string::npos,
              run.err.find("the temporary file " + dir.file(leftover) +
                           " is left behind: it cannot be removed: Permission denied"))
        << run.err;
    EXPECT_EQ(kEarlier, readText(dir.file("rep.txt")));
    // Where it can be removed, the named temporary serves as the unnamed one does.
    std::filesystem::remove(dir.file(leftover));
    const ToolRun named =
        underStrace({"openat:error=EOPNOTSUPP:when=" + std::to_string(call)}, args);
    EXPECT_EQ(0, named.status) << named.err;
    EXPECT_EQ(runAnalyzer({"cd", smf()}).out, readText(dir.file("rep.txt")));
    EXPECT_EQ(std::vector<std::string>{"rep.txt"}, dir.entries());
}

// SIGKILL, which no handler sees, of a batch's parent or of its whole process group while
// every output is a temporary: nothing is left beside the targets, which keep what they held.
TEST(Signals, AKillLeavesNothingBesideTheTargets) {
    if (analyzerOnWindows())
        GTEST_SKIP() << "POSIX signals; on Windows a process ended by TerminateProcess leaves "
                        "its named temporaries (docs/analyzer.md)";
    for (bool group : {false, true}) {
        SCOPED_TRACE(group ? "the process group" : "the parent");
        TempDir dir;
        writeText(dir.file("r.txt"), kEarlier);
        ASSERT_EQ(0, mkfifo(dir.file("list.json").c_str(), 0600));
        // The second file is a FIFO that nobody writes: its worker waits on it, and the
        // parent for that worker, each output's temporary open.
        const StartedRun run =
            startAnalyzer({"cd", smf(), dir.file("list.json"), examplePath("nzdsf-50km.json"),
                           "--jobs", "2", "-o", dir.file("r.txt"), "--summary-csv",
                           dir.file("s.csv"), "--stats-csv", dir.file("st.csv")});
        ASSERT_GT(run.pid, 0);
        const bool appeared = temporariesAppear(run.pid, dir, 3);
        kill(group ? -run.pid : run.pid, SIGKILL);
        EXPECT_EQ(SIGKILL, waitForSignal(run));
        EXPECT_TRUE(appeared);
        if (!group) {
            // The worker that outlived its parent finds the FIFO's end, and its parent gone.
            const int fifo = open(dir.file("list.json").c_str(), O_WRONLY | O_NONBLOCK);
            if (fifo >= 0) close(fifo);
        }
        EXPECT_EQ((std::vector<std::string>{"list.json", "r.txt"}), dir.entries());
        EXPECT_EQ(kEarlier, readText(dir.file("r.txt")));
    }
}

// The reader of stdout goes away (`| head -c 10`): the temporaries are removed and the run
// ends by SIGPIPE, as other programs do, without a message. A write beyond `ulimit -f` is an
// ordinary write error: status 2, the reason named, nothing left.
TEST(Signals, ABrokenPipeAndTheFileSizeLimitLeaveNoTemporary) {
    if (analyzerOnWindows()) GTEST_SKIP() << "POSIX signals and resource limits";
    TempDir dir;
    writeText(dir.file("report.txt"), kEarlier);
    // 32143 graph points as CSV: far more than a pipe holds.
    const ToolRun piped = runProgram(
        {"/bin/bash", "-c", "\"$0\" \"$@\" | head -c 10 > /dev/null; exit ${PIPESTATUS[0]}",
         analyzerPath(), "cd", smf(), "--scale", "0.7", "--csv", "-", "-o", dir.file("report.txt"),
         "--plot", dir.file("graph.svg")});
    EXPECT_EQ(128 + SIGPIPE, piped.status);
    EXPECT_EQ("", piped.err);
    EXPECT_EQ(std::vector<std::string>{"report.txt"}, dir.entries());
    EXPECT_EQ(kEarlier, readText(dir.file("report.txt")));

    const ToolRun limited = runProgram({"/bin/bash", "-c", "ulimit -f 20; exec \"$0\" \"$@\"",
                                        analyzerPath(), "cd", smf(), "--scale", "0.7", "--csv",
                                        dir.file("graph.csv"), "-o", dir.file("report.txt")});
    EXPECT_EQ(2, limited.status);
    EXPECT_NE(std::string::npos,
              limited.err.find("graph.csv: cannot write the file: File too large"))
        << limited.err;
    EXPECT_EQ(std::vector<std::string>{"report.txt"}, dir.entries());
    EXPECT_EQ(kEarlier, readText(dir.file("report.txt")));
}

} // namespace
