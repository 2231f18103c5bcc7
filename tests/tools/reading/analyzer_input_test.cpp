// Bad input and failing exports: a clear message naming the file and the field or the
// step, the documented exit status, and no output file written.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The two example files that the cases below edit. Expected messages quote their contents, for
// instance 79 output wavelengths and rows of 4 weights in the attenuation example, so a change to
// either file has to be carried into the tables.
const char *kSmf = "smf-25km.json";
const char *kAttenuation = "attenuation-smf.json";

// Runs `command FILE` with every output file asked for, inside `dir`.
ToolRun runWithOutputs(const TempDir &dir, const char *command, const std::string &file,
                       const std::vector<std::string> &extra = {}) {
    // All three outputs go inside dir, so a caller proves that nothing was written by listing that
    // one directory. A directory without new files says something only because each output was
    // asked for.
    std::vector<std::string> args{command,  file,
                                  "--csv",  dir.file("graph.csv"),
                                  "--plot", dir.file("graph.svg"),
                                  "-o",     dir.file("report.txt")};
    // The extras come last, so they can be further options or, as one case of BadOptions does, a
    // second input file.
    args.insert(args.end(), extra.begin(), extra.end());
    return runAnalyzer(args);
}

// Looks for each part as a plain substring, in no particular order and without tying the parts to
// each other. EXPECT_NE does not stop the loop, so one run reports all the parts that are missing,
// together with the full text.
void expectMentions(const std::string &text, const std::vector<std::string> &parts) {
    for (const std::string &part : parts)
        EXPECT_NE(std::string::npos, text.find(part)) << "missing \"" << part << "\" in:\n" << text;
}

// Checks files against the published format rather than the analyzer's own reading of it. The
// callers below take status 0 as accepted and 1 as rejected, and treat 3 as no answer about the
// schema.
ToolRun validateSchema(const std::vector<std::string> &files) {
    return validateAgainst("measurement.schema.json", files);
}

// One input file the analyzer has to refuse. A row is built in one of two ways: base and edit set
// with text null, or text set with base and edit null.
struct BadFile {
    // Becomes the last part of the test's name, so it has to be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    const char *base; // example to edit, or null for `text`
    // Called whenever base is set, and calling an empty std::function throws. A row that wants the
    // example unchanged therefore passes a lambda that does nothing, as NoDispersionSection does.
    std::function<void(json &)> edit;
    // Written to the file as it stands, which allows input that a json object could not produce,
    // such as the doubled comma of MalformedJson.
    const char *text;
    const char *command;
    std::vector<std::string> message;      // parts of the message after "bad.json: "
    // True makes the test run the schema on the same file and expect a rejection. False skips that
    // run; it does not claim that the schema accepts the file.
    bool schemaRejects;                    // the schema says so as well
    std::vector<std::string> options = {}; // after the file
};

// Positions in the messages are exact. In MalformedJson the second line is two spaces, "version"
// in columns 3 to 11, the colon in 12, a space, the 1 in 14 and the first comma in 15, so the
// comma that breaks the syntax is in column 16. Array indices in the field names count from 0.
const BadFile kBadFiles[] = {
    {"MalformedJson",
     nullptr,
     nullptr,
     "{\"format\": \"dar4410-measurement\",\n  \"version\": 1,,\n}",
     "cd",
     {"not valid JSON", "line 2, column 16"},
     false},
    {"NotAnObject", nullptr, nullptr, "[1, 2]", "cd", {"(top level): expected an object"}, true},
    {"WrongFormat",
     kSmf,
     [](json &j) { j["format"] = "other"; },
     nullptr,
     "cd",
     {"format: expected \"dar4410-measurement\""},
     true},
    {"MissingMarkers",
     kSmf,
     [](json &j) { j["dispersion"].erase("markers"); },
     nullptr,
     "cd",
     {"dispersion.markers: missing"},
     true},
    {"FractionalMarker",
     kSmf,
     [](json &j) { j["dispersion"]["markers"][2] = 1.5; },
     nullptr,
     "cd",
     {"dispersion.markers[2]: expected an integer, got 1.5"},
     true},
    {"MarkerBeyond32Bits",
     kSmf,
     [](json &j) { j["dispersion"]["markers"][0] = 2147483648LL; },
     nullptr,
     "cd",
     {"dispersion.markers[0]: expected an integer from -2147483648 to 2147483647"},
     true},
    {"MarkAsNumber",
     kSmf,
     [](json &j) { j["dispersion"]["takesPart"][1] = 1; },
     nullptr,
     "cd",
     {"dispersion.takesPart[1]: expected true or false"},
     true},
    {"FiveWavelengths",
     kSmf,
     [](json &j) { j["dispersion"]["wavelengthsNm"].push_back(1650); },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm: expected 4 elements, got 5"},
     true},
    {"WavelengthAsString",
     kSmf,
     [](json &j) { j["dispersion"]["wavelengthsNm"][3] = "1625"; },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[3]: expected a number, got the string \"1625\""},
     true},
    {"ZeroWavelengthTakingPart",
     kSmf,
     [](json &j) { j["dispersion"]["wavelengthsNm"][1] = 0; },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[1]: expected a number above 0"},
     false},
    {"ReferenceOutOfRange",
     kSmf,
     [](json &j) { j["dispersion"]["referenceIndex"] = 4; },
     nullptr,
     "cd",
     {"dispersion.referenceIndex: expected an integer from 0 to 3, got 4"},
     true},
    {"ZeroLength",
     kSmf,
     [](json &j) { j["dispersion"]["fibreLengthKm"] = 0; },
     nullptr,
     "cd",
     {"dispersion.fibreLengthKm: expected a number from 1e-05 to 10000, got 0"},
     true},
    // A length whose relative delays no double holds: refused by its own name, not by the
    // fit that fails on it.
    {"LengthBelowOneCentimetre",
     kSmf,
     [](json &j) { j["dispersion"]["fibreLengthKm"] = 4.9e-324; },
     nullptr,
     "cd",
     {"dispersion.fibreLengthKm: expected a number from 1e-05 to 10000, got 5e-324"},
     true},
    {"UnknownApproximation",
     kSmf,
     [](json &j) { j["dispersion"]["approximation"] = "cubic"; },
     nullptr,
     "cd",
     {"dispersion.approximation: expected sellmeier3, quadratic or sellmeier5, got \"cubic\""},
     true},
    {"MisspeltField",
     kSmf,
     [](json &j) { j["dispersion"]["marker"] = j["dispersion"]["markers"]; },
     nullptr,
     "cd",
     {"dispersion.marker: unknown field"},
     true},
    {"UnknownTopLevelField",
     kSmf,
     [](json &j) { j["comment"] = "x"; },
     nullptr,
     "cd",
     {"comment: unknown field"},
     true},
    {"UnknownFibreField",
     kSmf,
     [](json &j) { j["fibre"]["colour"] = "blue"; },
     nullptr,
     "cd",
     {"fibre.colour: unknown field"},
     true},
    {"CategoryNotAString",
     kSmf,
     [](json &j) { j["fibre"]["category"] = 655; },
     nullptr,
     "cd",
     {"fibre.category: expected a string, got 655"},
     true},
    {"UnknownAttenuationField",
     kAttenuation,
     [](json &j) { j["attenuation"]["graphEndNm"] = 1650; },
     nullptr,
     "sa",
     {"attenuation.graphEndNm: unknown field"},
     true},
    // A container where the format has a value is named by its kind, its contents unread.
    {"ObjectAsLength",
     kSmf,
     [](json &j) {
         // The double braces matter: a list holding one pair that starts with a string becomes the
         // object {"km": 25}, not an array.
         j["dispersion"]["fibreLengthKm"] = {{"km", 25}};
     },
     nullptr,
     "cd",
     {"dispersion.fibreLengthKm: expected a number, got an object"},
     true},
    {"LevelGivenTwice",
     kSmf,
     [](json &j) {
         // 1550 and 1550.0 are an integer and a floating-point number in the file, so the repeat
         // is found only if levels are compared by value and not by spelling. The message counts
         // from 0: element 2 repeats element 1.
         j["dispersion"]["levelsAtNm"] = {1310, 1550, 1550.0};
     },
     nullptr,
     "cd",
     {"dispersion.levelsAtNm[2]: the wavelength of element 1 again; each level wavelength once"},
     false},
    // Wavelengths in another unit: refused, naming the likely unit, before any result is
    // made; with --check, no verdict (micrometres once gave lambda0 1.312 "nm" and FAIL).
    {"WavelengthsInMicrometres",
     kSmf,
     [](json &j) {
         // All four values are wrong, and the message expected is the one for the first, element
         // 0. Its hint is the value times 1000: 1.31 becomes 1310.
         j["dispersion"]["wavelengthsNm"] = {1.31, 1.49, 1.55, 1.625};
     },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[0]: 1.31 nm lies outside 600 to 2000 nm, where fibres are "
      "measured; wavelengths are given in nm; it looks like micrometres: 1.31 um is written 1310"},
     false,
     {"--check", "g652d"}},
    {"WavelengthAboveTheRange",
     kSmf,
     [](json &j) { j["dispersion"]["wavelengthsNm"][3] = 2100; },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[3]: 2100 nm lies outside 600 to 2000 nm, where fibres are "
      "measured; wavelengths are given in nm\n"},
     false},
    {"WavelengthAsAFrequency",
     kSmf,
     [](json &j) { j["dispersion"]["wavelengthsNm"][2] = 193.414; },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[2]: 193.414 nm lies outside 600 to 2000 nm",
      "it looks like a frequency in THz: 193.414 THz is 1550.004 nm"},
     false},
    {"LevelInMicrometres",
     kSmf,
     [](json &j) {
         // The first level is a good one, so the refusal has to come from looking past it to
         // element 1.
         j["dispersion"]["levelsAtNm"] = {1310, 1.55};
     },
     nullptr,
     "cd",
     {"dispersion.levelsAtNm[1]: 1.55 nm lies outside 600 to 2000 nm",
      "it looks like micrometres: 1.55 um is written 1550"},
     false},
    // A wavelength that takes no part is a level by default, where D would be extrapolated
    // to 1.625 nm.
    {"DefaultLevelInMicrometres",
     kSmf,
     [](json &j) {
         // Only the last wavelength is changed; the other three stay in nm and remain for the fit.
         j["dispersion"]["wavelengthsNm"][3] = 1.625;
         // Clearing the mark is what turns this wavelength into a default level, and the expected
         // message says so. WavelengthAboveTheRange changes the same element without touching the
         // mark and expects the plain wording.
         j["dispersion"]["takesPart"][3] = false;
     },
     nullptr,
     "cd",
     {"dispersion.wavelengthsNm[3]: 1.625 nm, a level unless --at or levelsAtNm names others, "
      "lies outside 600 to 2000 nm"},
     false},
    {"NegativeScale",
     kSmf,
     [](json &j) { j["dispersion"]["scale"] = -50; },
     nullptr,
     "cd",
     {"dispersion.scale: expected a number above 0"},
     true},
    {"NoDispersionSection",
     kAttenuation,
     [](json &) {},
     nullptr,
     "cd",
     {"dispersion: missing (the cd command analyzes this section)"},
     false},
    {"NoOutputWavelengths",
     kAttenuation,
     [](json &j) {
         // json::array() is spelled out because bare braces would not give an empty array, and the
         // message would then be about the kind of value instead of the count.
         j["attenuation"]["outputWavelengthsNm"] = json::array();
         // The weights are emptied as well, since the format wants one row per output wavelength.
         // The count of wavelengths is then the only thing left to refuse.
         j["attenuation"]["weights"] = json::array();
     },
     nullptr,
     "sa",
     {"attenuation.outputWavelengthsNm: expected 1 to 100 elements, got 0"},
     true},
    {"TooManyOutputWavelengths",
     kAttenuation,
     [](json &j) {
         // A reference, so that the loop below grows the document itself and not a copy.
         json &sa = j["attenuation"];
         // Stops one past the limit of 100. The example has 79 output wavelengths, so 22 are added
         // to reach 101.
         while (sa["outputWavelengthsNm"].size() < 101) {
             // 1650 nm is the last wavelength on the example's attenuation graph (1200 to 1650
             // nm), so the added values are not off the graph.
             sa["outputWavelengthsNm"].push_back(1650);
             // Repeats the last weight row for each added wavelength, which keeps rows and
             // wavelengths equal in number and each row at its proper length.
             sa["weights"].push_back(sa["weights"].back());
         }
     },
     nullptr,
     "sa",
     {"attenuation.outputWavelengthsNm: more than 100 elements; no array of the format holds "
      "more"},
     true},
    {"WeightRowMissing",
     kAttenuation,
     [](json &j) { j["attenuation"]["weights"].erase(78); },
     nullptr,
     "sa",
     {"attenuation.weights: expected 79 rows, one per output wavelength, got 78"},
     false},
    {"WeightRowTooShort",
     kAttenuation,
     [](json &j) { j["attenuation"]["weights"][5].erase(3); },
     nullptr,
     "sa",
     {"attenuation.weights[5]: expected 4 elements, got 3"},
     true},
    // Wavelengths off the attenuation graph, refused before the library is asked: 66836 nm
    // lies at position 65636, whose low 16 bits (100) the library would take for 1300 nm's.
    {"OutputWavelengthOffTheGraph",
     kAttenuation,
     [](json &j) { j["attenuation"]["outputWavelengthsNm"][78] = 1700; },
     nullptr,
     "sa",
     {"attenuation.outputWavelengthsNm[78]: 1700 nm lies outside the attenuation graph (1200 to "
      "1650 nm, positions 0 to 450)"},
     false},
    {"OutputWavelengthBeyond16BitsOfPosition",
     kAttenuation,
     [](json &j) { j["attenuation"]["outputWavelengthsNm"][78] = 66836; },
     nullptr,
     "sa",
     {"attenuation.outputWavelengthsNm[78]: 66836 nm lies outside the attenuation graph"},
     false},
    {"GraphStartMovedPastTheOutputs",
     kAttenuation,
     [](json &j) { j["attenuation"]["graphStartNm"] = 1300; },
     nullptr,
     "sa",
     {"attenuation.outputWavelengthsNm[0]: 1260 nm lies outside the attenuation graph (1300 to "
      "1750 nm"},
     false},
    {"NonNumericAttenuation",
     kAttenuation,
     [](json &j) { j["attenuation"]["attenuationDbPerKm"][0] = nullptr; },
     nullptr,
     "sa",
     {"attenuation.attenuationDbPerKm[0]: expected a number, got null"},
     true},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadFile. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const BadFile &c, std::ostream *os) {
    *os << c.name;
}

// Has no state of its own; TEST_P needs a fixture class that carries the parameter type.
class BadFiles : public ::testing::TestWithParam<BadFile> {};

// Takes one row through the whole path: build the file in a fresh directory, run the analyzer with
// all outputs asked for, then check status, standard output, message and directory, and last the
// schema if the row says so.
TEST_P(BadFiles, AreRefusedWithNothingWritten) {
    const BadFile &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("bad.json");
    // base decides which half of the row is used; edit is not touched for a raw text row, where it
    // is empty.
    if (c.base != nullptr) {
        // The example is read anew for each case, so an edit cannot carry over into the next one
        // or reach the example file.
        json doc = readJson(examplePath(c.base));
        c.edit(doc);
        writeText(path, doc.dump(2));
    } else {
        writeText(path, c.text);
    }
    const ToolRun run = runWithOutputs(dir, c.command, path, c.options);
    // Status 2 stands for input or options that are refused. A fit or export step that fails on
    // well-formed input gives 1, as ExportFailures expects.
    EXPECT_EQ(2, run.status);
    EXPECT_EQ("", run.out);
    // The path is matched as a part of its own, so the message has to name the file exactly as it
    // was given on the command line.
    std::vector<std::string> parts{path + ": "};
    parts.insert(parts.end(), c.message.begin(), c.message.end());
    expectMentions(run.err, parts);
    // The input file is in the same directory, so it must be the one entry left. Any graph, plot
    // or report, even an empty one, would show up here.
    EXPECT_EQ(std::vector<std::string>{"bad.json"}, dir.entries());
    if (c.schemaRejects) {
        const ToolRun schema = validateSchema({path});
        // A fatal check, placed before the comparison with 1: on status 3 the case ends with the
        // validator's own error text, instead of the misleading message that the schema accepts
        // the file.
        ASSERT_NE(3, schema.status) << schema.err;
        EXPECT_EQ(1, schema.status) << "the schema accepts what the analyzer refuses";
    }
}

// Makes one test per row, with names such as
// Measurement/BadFiles.AreRefusedWithNothingWritten/ZeroLength, so a single row can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Measurement, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile> &info) {
                             return std::string(info.param.name);
                         });

// The counterpart of BadFiles. Both examples edited there are in this list, so a schema rejection
// there comes from the edit and not from the example.
TEST(Schema, AcceptsEveryExample) {
    std::vector<std::string> files;
    for (const char *name : {"smf-25km.json", "nzdsf-50km.json", "smf-40km-1490-off.json",
                             "g654-80km.json", "attenuation-smf.json"})
        files.push_back(examplePath(name));
    // All five go into one run, so status 0 covers them together and the error text has to tell
    // which one failed.
    const ToolRun run = validateSchema(files);
    EXPECT_EQ(0, run.status) << run.err;
}

// The reasons are the system's own wording for a missing file and for a directory, so they depend
// on the platform's C library.
TEST(UnreadableFiles, AreRefusedWithTheSystemsReason) {
    TempDir dir;
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{dir.file("absent.json"), "cannot open the file: No such file or directory"},
                 {dir.path(), "cannot open the file: Is a directory"}};
    for (const auto &c : cases) {
        const ToolRun run = runWithOutputs(dir, "cd", c.path);
        EXPECT_EQ(2, run.status) << c.path;
        expectMentions(run.err, {c.path + ": " + c.reason});
        // Neither case creates an input file, so the directory has to be completely empty, unlike
        // in BadFiles.
        EXPECT_TRUE(dir.entries().empty());
    }
}

struct BadOption {
    // A first item that is not an option is read as another input file, which is how the row about
    // two measurement files works.
    std::vector<std::string> args; // after the command and the file
    std::string message;
};

TEST(BadOptions, AreRefusedWithNothingWritten) {
    // The option really is spelled --aprox, as the sellmeier5 row of kExportFailures shows, so the
    // first row is refused for its value cubic. Short messages such as "--axis" only require that
    // the option is named; the longer ones fix the wording.
    const BadOption cases[] = {
        {{"--aprox", "cubic"}, "--aprox"},
        {{"--graph", "loss"}, "--graph"},
        {{"--axis", "time"}, "--axis"},
        {{"--check", "g655"}, "--check"},
        {{"--at", "abc"}, "--at"},
        {{"--at", "1550,0"}, "expected a finite number above 0, got 0"},
        // A level in micrometres gave D = -17544873227.9 ps/(nm km) with status 0.
        {{"--at", "1.55"},
         "--at: 1.55 nm lies outside 600 to 2000 nm, where fibres are measured; wavelengths are "
         "given in nm; it looks like micrometres: 1.55 um is written 1550"},
        {{"--at", "1550,2100", "--check", "g652d"}, "--at: 2100 nm lies outside 600 to 2000 nm"},
        {{"--scale", "nan"}, "expected a finite number above 0, got nan"},
        // One rule for every number on the command line: decimals, no empty item.
        {{"--at", "1550,,1310"}, "--at: an empty item in \"1550,,1310\""},
        {{"--at", "1550,"}, "--at: an empty item in \"1550,\""},
        {{"--at", "0x1p10"},
         "--at: expected a finite number above 0, got 0x1p10 (a number is "
         "written in decimals"},
        {{"--at", "1e400"}, "--at: expected a finite number above 0, got 1e400"},
        {{"--scale", "0x32"}, "--scale: expected a finite number above 0, got 0x32"},
        {{"--scale", "inf"}, "--scale: expected a finite number above 0, got inf"},
        // A level given twice would repeat a row and name two summary columns alike.
        {{"--at", "1550,1310", "--at", "1550.0"}, "--at: 1550.0 is given twice"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"--stats-csv", examplePath(kSmf)}, "the statistics CSV would overwrite it"},
        {{examplePath(kSmf)}, "--csv and --plot draw the graph of one measurement file; 2 were"},
        // Graphs beyond the analyzer's buffer, counted before any integer is made of them.
        {{"--scale", "0.001"},
         "--scale 0.001 gives 22500001 graph points on the wavelength axis; the largest graph "
         "the analyzer draws has 32767 points"},
        {{"--scale", "1e-300", "--axis", "frequency"},
         "--scale 1e-300 gives 3e+303 graph points on the frequency axis"},
    };
    for (const BadOption &c : cases) {
        TempDir dir;
        // The measurement file is a good example, so the refusal can only come from the options.
        // It lies outside dir, which is why dir must end up empty.
        const ToolRun run = runWithOutputs(dir, "cd", examplePath(kSmf), c.args);
        EXPECT_EQ(2, run.status) << c.args[0];
        EXPECT_EQ("", run.out) << c.args[0];
        expectMentions(run.err, {c.message});
        EXPECT_TRUE(dir.entries().empty()) << c.args[0];
    }
    // The simulate command takes no measurement file. The rows follow the same number rules as
    // above and add whole-number options: 1.0 is refused for --reference although its value is
    // whole, and 0x10 is refused for --sa-step.
    const BadOption simulateCases[] = {
        {{"--takes-part", "1,2,1,1"}, "--takes-part"},
        {{"--takes-part", "1,1,,1"}, "--takes-part: an empty item"},
        {{"--wavelengths", "1310,1490,,1550,1625"}, "--wavelengths: an empty item"},
        {{"--wavelengths", "1310,1490,1550"}, "--wavelengths: expected 4 values, got 3"},
        {{"--sa-step", "0x10"}, "--sa-step: expected a whole number from 1 to 100000, got 0x10"},
        {{"--reference", "1.0"}, "--reference: expected a whole number from 0 to 3"},
        {{"--lambda0", "0x1p10"}, "--lambda0: expected a finite number above 0, got 0x1p10"},
        {{"--length", "4.9e-324"}, "--length: expected a number from 1e-05 to 10000"},
        {{"--temperature", "nan"}, "--temperature: expected a number from -273.15 to 1000"},
    };
    for (const BadOption &c : simulateCases) {
        // No output file is requested here, so the checks are on the status, standard output and
        // the message.
        std::vector<std::string> args{"simulate"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun simulate = runAnalyzer(args);
        EXPECT_EQ(2, simulate.status) << c.args[0];
        EXPECT_EQ("", simulate.out) << c.args[0];
        expectMentions(simulate.err, {c.message});
    }
}

// Spaces around a number are allowed wherever a number is ("1550 " as " 1550", in a list
// and alone): the values are the ones written without them.
TEST(NumberOptions, TakeSpacesAroundTheirDecimals) {
    const ToolRun plain = runAnalyzer({"cd", examplePath(kSmf), "--at", "1310,1550", "--json"});
    // Puts spaces before the first number, between a number and the comma, and after the last one,
    // which are the places a list parser could treat differently.
    const ToolRun spaced = runAnalyzer({"cd", examplePath(kSmf), "--at", " 1310 ,1550 ", "--json"});
    EXPECT_EQ(0, spaced.status) << spaced.err;
    // Comparing the complete JSON shows that the spaces leave no trace, neither in the values nor
    // in any echo of the option.
    EXPECT_EQ(plain.out, spaced.out);
    // Leaves out --wavelengths, so the comparison below also relies on 1310, 1490, 1550 and 1625
    // being what simulate uses by default.
    const ToolRun simulated = runAnalyzer({"simulate", "--length", "25"});
    const ToolRun simulatedSpaced =
        runAnalyzer({"simulate", "--length", " 25 ", "--wavelengths", "1310, 1490, 1550, 1625"});
    EXPECT_EQ(0, simulatedSpaced.status) << simulatedSpaced.err;
    EXPECT_EQ(simulated.out, simulatedSpaced.out);
}

// Markers whose delays rise by 10 ps/km per nm: a straight line, whose three-term
// Sellmeier fit has no zero of the dispersion anywhere.
void linearDelays(json &j) {
    // A reference, so the markers are changed in the caller's document.
    json &cd = j["dispersion"];
    // Read once before the loop, which overwrites the markers, so that all four are offset from
    // the same original value.
    const int m0 = cd["markers"][0];
    for (int n = 0; n < 4; ++n) {
        const double wl = cd["wavelengthsNm"][n];
        // Markers must be integers, as the FractionalMarker case shows, hence the rounding. At
        // 1550 nm the step is 2 * 25 * 10 * 240 / 100.069 = 1199.17, so the marker becomes m0 +
        // 1199; at 1310 nm nothing is added. The 25 is fixed here, so a base with another fibre
        // length would not get the slope named above.
        cd["markers"][n] = m0 + std::lround(2 * 25 * 10 * (wl - 1310) / 100.06922855944562);
    }
}

// A file that reads without complaint but on which a later step of the analysis fails. Unlike
// BadFile it has no raw text form, so base and edit must both be set.
struct ExportFailure {
    const char *name;
    const char *base;
    std::function<void(json &)> edit;
    const char *command;
    std::vector<std::string> options;
    std::vector<std::string> message; // after "file.json: "
};

// The last two rows share the same delays and differ in the approximation. The three-term fit
// finds from its coefficients that there is no zero, while sellmeier5 searches a band for a sign
// change, so each has its own message.
const ExportFailure kExportFailures[] = {
    {"NoWavelengthTakesPart",
     kSmf,
     [](json &j) {
         // Four false values make an array of the required length, so the file passes the checks
         // on its format and the failure is left to the fit.
         j["dispersion"]["takesPart"] = {false, false, false, false};
     },
     "cd",
     {},
     {"the fit (a_CDCalcCoef) returned -1: no wavelength takes part in the fit"}},
    {"OneWavelengthTakesPart",
     kSmf,
     [](json &j) {
         // One mark is a case apart from none: the message gives the minimum of three and, in
         // brackets, the number found.
         j["dispersion"]["takesPart"] = {true, false, false, false};
     },
     "cd",
     {},
     {"the fit (a_CDCalcCoef) returned -1: fewer than three wavelengths take part (1)"}},
    {"StraightLineHasNoZero",
     kSmf,
     linearDelays,
     "cd",
     {},
     {"the zero-dispersion wavelength (a_CDGetZeroDispWavelen) returned -1",
      "has no zero: B is 0 or C/B is negative"}},
    {"NoSignChangeInTheSearchBand",
     kSmf,
     linearDelays,
     "cd",
     {"--aprox", "sellmeier5"},
     {"(a_CDGetZeroDispWavelen) returned -1: no sign change of the dispersion between 1300 and "
      "1699 nm"}},
};

// Needed separately from the one for BadFile, since GoogleTest picks the overload by the parameter
// type.
void PrintTo(const ExportFailure &c, std::ostream *os) {
    *os << c.name;
}

class ExportFailures : public ::testing::TestWithParam<ExportFailure> {};

// Follows the same path as the BadFiles test, but expects the message to name the step that failed
// and what it returned.
TEST_P(ExportFailures, NameTheStepAndWriteNothing) {
    const ExportFailure &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("fibre.json");
    json doc = readJson(examplePath(c.base));
    c.edit(doc);
    writeText(path, doc.dump(2));
    const ToolRun run = runWithOutputs(dir, c.command, path, c.options);
    // Status 1, not 2: the input was accepted and the analysis failed.
    EXPECT_EQ(1, run.status) << run.err;
    std::vector<std::string> parts{path + ": "};
    parts.insert(parts.end(), c.message.begin(), c.message.end());
    expectMentions(run.err, parts);
    // The failure comes after the input was read, so this shows that no output is left behind by a
    // run that had already started working.
    EXPECT_EQ(std::vector<std::string>{"fibre.json"}, dir.entries());
}

INSTANTIATE_TEST_SUITE_P(Steps, ExportFailures, ::testing::ValuesIn(kExportFailures),
                         [](const ::testing::TestParamInfo<ExportFailure> &info) {
                             return std::string(info.param.name);
                         });

TEST(OutputFiles, AreWrittenWholeOrNotAtAll) {
    TempDir dir;
    // A failing run leaves earlier outputs exactly as they were.
    json doc = readJson(examplePath(kSmf));
    // The same edit as NoWavelengthTakesPart, which is known to end with status 1.
    doc["dispersion"]["takesPart"] = {false, false, false, false};
    writeText(dir.file("fibre.json"), doc.dump());
    // These are the names runWithOutputs asks for, so the failing run has each of them as a
    // target.
    for (const char *name : {"graph.csv", "graph.svg", "report.txt"})
        writeText(dir.file(name), "earlier");
    EXPECT_EQ(1, runWithOutputs(dir, "cd", dir.file("fibre.json")).status);
    // Comparing the content, not just the presence, catches a file that was opened and truncated
    // before the failure.
    for (const char *name : {"graph.csv", "graph.svg", "report.txt"})
        EXPECT_EQ("earlier", readText(dir.file(name))) << name;

    // One output that cannot be written: none of the others appears either.
    const ToolRun run = runAnalyzer({"cd", examplePath(kSmf), "--csv", dir.file("new.csv"),
                                     "--plot", dir.file("missing/graph.svg")});
    // Here the measurement is good and the status is still 2, because the fault lies in an output
    // path given on the command line.
    EXPECT_EQ(2, run.status);
    expectMentions(run.err, {dir.file("missing/graph.svg") + ": cannot create the file"});
    // new.csv must be absent although its own path could be written, and the directory "missing"
    // must not have been created. The list is in alphabetical order because the comparison depends
    // on the order of entries().
    EXPECT_EQ((std::vector<std::string>{"fibre.json", "graph.csv", "graph.svg", "report.txt"}),
              dir.entries());
}

} // namespace
