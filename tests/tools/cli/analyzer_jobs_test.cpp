// Batches that stream and run in worker processes: every output of --jobs N the same bytes
// as in one process, failing and refused files in the mix; a batch whose output cannot be
// written leaves nothing behind; the report's --pages.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using nlohmann::json;

// Every outcome in one batch: fibres with and without an identifier (the summary's fibre
// column), a failing export, a refused file, a missing one, an attenuation-only file (refused
// by cd), each file's own level wavelengths (the summary CSV's column union), and enough
// files that every worker is sent requests several times, for files of unequal cost.
struct Mix {
    TempDir dir;
    std::vector<std::string> files;
    Mix() {
        json named = readJson(examplePath("smf-25km.json"));
        named["fibre"] = {{"identifier", "a-long-fibre-identifier-0042"}};
        named["dispersion"]["levelsAtNm"] = {1383, 1625};
        writeText(dir.file("named.json"), named.dump());
        json failing = readJson(examplePath("smf-25km.json"));
        failing["dispersion"]["takesPart"] = {true, true, false, false};
        writeText(dir.file("failing.json"), failing.dump());
        writeText(dir.file("bad.json"), "{\"format\": \"dar4410-measurement\", \"version\": 2}");
        const std::vector<std::string> kinds = {
            examplePath("smf-25km.json"), dir.file("named.json"),
            dir.file("failing.json"),     examplePath("nzdsf-50km.json"),
            dir.file("bad.json"),         examplePath("attenuation-smf.json"),
            dir.file("missing.json"),     examplePath("smf-40km-1490-off.json")};
        for (int round = 0; round < 6; ++round)
            files.insert(files.end(), kinds.begin(), kinds.end());
    }
};

std::string customerLimits() {
    return std::string(DAR_EXAMPLES) + "/../limits/examples/customer-limits.json";
}

// A fixed date for the report, so that two runs can be compared byte for byte.
struct Epoch {
    Epoch() { setenv("SOURCE_DATE_EPOCH", "1700000000", 1); }
    ~Epoch() { unsetenv("SOURCE_DATE_EPOCH"); }
};

TEST(Jobs, EveryOutputIsTheSameBytesAsInOneProcess) {
    Epoch epoch;
    Mix mix;
    const struct {
        const char *name;
        std::vector<std::string> args; // before the files
        bool summaryCsv;
    } runs[] = {
        {"cd summary", {"cd"}, true},
        {"cd summary, checked", {"cd", "--check", "g652d"}, true},
        {"cd json, checked", {"cd", "--json", "--check", "g652d"}, true},
        // Files that name no category are not checked: a verdict the workers pass on too.
        {"cd summary, each file's category", {"cd", "--check", "auto"}, true},
        {"sa summary", {"sa"}, true},
        {"sa json", {"sa", "--json"}, true},
        {"report", {"report"}, false},
        {"report, checked, failing pages",
         {"report", "--check", "g652d", "--pages", "failing"},
         false},
        // The limits are read and checked once, by the run, and handed to its workers.
        {"cd json, a limits file", {"cd", "--json", "--limits", customerLimits()}, true},
        {"report, a limits file, guarded",
         {"report", "--limits", customerLimits(), "--decision-rule", "guarded"},
         false},
    };
    for (const auto &r : runs) {
        SCOPED_TRACE(r.name);
        ToolRun result[2];
        std::string csv[2];
        for (int j = 0; j < 2; ++j) {
            std::vector<std::string> args = r.args;
            args.insert(args.end(), mix.files.begin(), mix.files.end());
            args.insert(args.end(), {"--jobs", j == 0 ? "1" : "3"});
            const std::string csvPath = mix.dir.file("s" + std::to_string(j) + ".csv");
            if (r.summaryCsv) args.insert(args.end(), {"--summary-csv", csvPath});
            result[j] = runAnalyzer(args);
            if (r.summaryCsv) csv[j] = readText(csvPath);
        }
        EXPECT_EQ(2, result[0].status) << result[0].err;
        EXPECT_EQ(result[0].status, result[1].status);
        EXPECT_FALSE(result[0].out.empty());
        EXPECT_EQ(result[0].out, result[1].out);
        EXPECT_EQ(result[0].err, result[1].err) << "the messages, in the files' order";
        EXPECT_EQ(csv[0], csv[1]);
        EXPECT_EQ(6u, occurrences(result[0].err, "missing.json: cannot open the file"));
    }
}

// The standard input and a name longer than a worker's request carries (which Linux refuses
// to open) are made by the run itself, in their place among the workers' files.
TEST(Jobs, TheStandardInputIsReadByTheRunItself) {
    Mix mix;
    std::string longName = mix.dir.path();
    while (longName.size() <= 4096)
        longName += "/.";
    longName += "/named.json";
    std::string outputs[2];
    for (const char *jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> args = {"cd", "--json", "--jobs", jobs};
        args.insert(args.end(), mix.files.begin(), mix.files.begin() + 20);
        args.insert(args.end(), {"-", longName});
        args.insert(args.end(), mix.files.begin() + 20, mix.files.end());
        const ToolRun run = runAnalyzer(args, Streams{examplePath("nzdsf-50km.json"), "", false});
        EXPECT_EQ(2, run.status) << run.err;
        const json doc = json::parse(run.out);
        ASSERT_EQ(mix.files.size() + 2, doc["results"].size());
        EXPECT_EQ("-", doc["results"][20]["file"]);
        EXPECT_EQ("ok", doc["results"][20]["status"]);
        EXPECT_EQ(longName, doc["results"][21]["file"]);
        outputs[jobs[0] == '1' ? 0 : 1] = run.out + run.err;
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

// A limits file that can be read once (a FIFO, the standard input) is read by the run, never
// by a worker, which once left every worker blocked on it and the run hanging.
TEST(Jobs, TheLimitsFileIsReadOnceByTheRunItself) {
    if (analyzerOnWindows()) GTEST_SKIP() << "FIFOs and /dev/stdin are POSIX";
    TempDir dir;
    const std::vector<std::string> files = {examplePath("smf-25km.json"),
                                            examplePath("nzdsf-50km.json"),
                                            examplePath("smf-40km-1490-off.json")};
    const auto run = [&](const std::string &limits, const Streams &streams) {
        std::vector<std::string> args = {"/usr/bin/timeout", "60", analyzerPath(), "cd",  "--json",
                                         "--jobs",           "3",  "--limits",     limits};
        args.insert(args.end(), files.begin(), files.end());
        return runProgram(args, streams);
    };
    // The document without the name the limits file was given by, which differs.
    const auto results = [](const ToolRun &run) {
        json doc = json::parse(run.out);
        for (json &r : doc["results"])
            r["dispersion"]["check"].erase("limitsFile");
        return doc;
    };
    const ToolRun expected = run(customerLimits(), Streams{});
    ASSERT_EQ(3, expected.status) << expected.err; // nzdsf fails the customer's lambda0
    const ToolRun fromStdin = run("/dev/stdin", Streams{customerLimits(), "", false});
    EXPECT_EQ(expected.status, fromStdin.status) << fromStdin.err;
    EXPECT_TRUE(results(expected) == results(fromStdin));

    const std::string fifo = dir.file("limits.fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string text = readText(customerLimits());
    // One writer, which gives up after a minute: a second reader would wait for another.
    std::thread writer([&] {
        for (int i = 0; i < 6000; ++i) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            const int flags = fcntl(fd, F_GETFL);
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            EXPECT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
            close(fd);
            return;
        }
    });
    const ToolRun fromFifo = run(fifo, Streams{});
    writer.join();
    EXPECT_EQ(expected.status, fromFifo.status) << fromFifo.err;
    EXPECT_TRUE(results(expected) == results(fromFifo));
}

// A whole number from 1 to 256 by the rule of every other number option: decimal digits,
// a sign and spaces around them; no hexadecimal, fraction or exponent.
TEST(Jobs, AreOneToTwoHundredFiftySixByTheRuleOfEveryNumber) {
    for (const char *jobs : {"0", "-1", "257", "two", "0x2", "1.5", "2e0", "2.0", ""}) {
        SCOPED_TRACE(jobs);
        const ToolRun run = runAnalyzer({"cd", "--jobs", jobs, examplePath("smf-25km.json")});
        EXPECT_EQ(2, run.status);
        EXPECT_NE(run.err.npos,
                  run.err.find("--jobs: expected a whole number from 1 to 256, got " +
                               std::string(jobs)))
            << run.err;
    }
    const ToolRun one = runAnalyzer({"cd", "--jobs", "1", examplePath("smf-25km.json")});
    for (const char *jobs : {" 2", "+2", "2 "}) {
        SCOPED_TRACE(jobs);
        const ToolRun run = runAnalyzer({"cd", "--jobs", jobs, examplePath("smf-25km.json")});
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(one.out, run.out);
    }
}

// The JSON streams to the standard output, which fails on its first flush; the summary
// CSV, kept in its temporary, is not put in place and no temporary or scratch file stays.
TEST(Streaming, AnOutputThatFailsLeavesEveryTargetAsItWas) {
    if (analyzerOnWindows()) GTEST_SKIP() << "/dev/full is a Linux device";
    for (const char *jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        Mix mix;
        writeText(mix.dir.file("s.csv"), "old\n");
        const auto before = mix.dir.entries();
        std::vector<std::string> args = {"cd", "--json",        "--jobs",
                                         jobs, "--summary-csv", mix.dir.file("s.csv")};
        args.insert(args.end(), mix.files.begin(), mix.files.end());
        const ToolRun run = runAnalyzer(args, Streams{"", "/dev/full", false});
        EXPECT_EQ(2, run.status);
        EXPECT_NE(run.err.npos, run.err.find("cannot write to the standard output")) << run.err;
        EXPECT_EQ("old\n", readText(mix.dir.file("s.csv")));
        EXPECT_EQ(before, mix.dir.entries());
    }
}

TEST(Streaming, ASuccessfulBatchLeavesOnlyItsOutputs) {
    for (const char *jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        Mix mix;
        const auto before = mix.dir.entries();
        std::vector<std::string> args = {"report", "--jobs", jobs, "-o", mix.dir.file("r.html")};
        args.insert(args.end(), mix.files.begin(), mix.files.end());
        EXPECT_EQ(2, runAnalyzer(args).status);
        args = {"cd",
                "--jobs",
                jobs,
                "-o",
                mix.dir.file("s.txt"),
                "--summary-csv",
                mix.dir.file("s.csv")};
        args.insert(args.end(), mix.files.begin(), mix.files.end());
        EXPECT_EQ(2, runAnalyzer(args).status);
        auto want = before;
        want.insert(want.end(), {"r.html", "s.csv", "s.txt"});
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, mix.dir.entries());
    }
}

// Which fibres get a section: all by default; the failing ones (not analyzed, or failing
// the check); none. The summary always has every file, and a row links only to a section
// that is there.
TEST(Report, PagesChooseTheSectionsAndTheSummaryStaysWhole) {
    Mix mix;
    const std::vector<std::string> files(mix.files.begin(), mix.files.begin() + 8);
    const struct {
        const char *pages;
        size_t sections;
        std::vector<int> sectioned; // 1-based positions of the files with a section
    } cases[] = {
        {nullptr, 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"all", 8, {1, 2, 3, 4, 5, 6, 7, 8}},
        // nzdsf-50km fails G.652.D; the failing export, the refused and the missing file were
        // not analyzed. The attenuation-only file has nothing to check.
        {"failing", 4, {3, 4, 5, 7}},
        {"none", 0, {}},
    };
    Epoch epoch;
    std::string byDefault;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pages == nullptr ? "default" : c.pages);
        std::vector<std::string> args = {"report", "--check", "g652d"};
        if (c.pages != nullptr) args.insert(args.end(), {"--pages", c.pages});
        args.insert(args.end(), files.begin(), files.end());
        const ToolRun run = runAnalyzer(args);
        EXPECT_EQ(2, run.status) << run.err;
        const std::string &html = run.out;
        if (c.pages == nullptr) byDefault = html;
        if (c.pages != nullptr && std::string(c.pages) == "all") {
            EXPECT_EQ(byDefault, html);
        }
        EXPECT_EQ(files.size(), occurrences(html, "<tr data-file="));
        EXPECT_EQ(c.sections, occurrences(html, "<section class=\"fibre\""));
        EXPECT_EQ(c.sections, occurrences(html, "<a href=\"#fibre-"));
        for (int n : c.sectioned) {
            const std::string id = "fibre-" + std::to_string(n);
            EXPECT_NE(html.npos, html.find("<section class=\"fibre\" id=\"" + id + "\"")) << id;
            EXPECT_NE(html.npos, html.find("<a href=\"#" + id + "\"")) << id;
        }
        EXPECT_EQ(c.pages == nullptr || std::string(c.pages) == "all" ? 0u : 1u,
                  occurrences(html, "data-quantity=\"pages\""));
    }
}

} // namespace
