// The job file: what it may hold, what is refused naming the field, and where it shows (the
// JSON document, the CSV files' job columns, the report), its text escaped as any file's.
#include "reading/job_file.h"
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;
using nlohmann::json;

// The texts are picked to be awkward for one output or another: the customer starts with = as a
// spreadsheet formula does, the operator is HTML markup, the remarks hold a line break and quotes.
// In the raw string \n and \" are still JSON escapes, so the parsed remark has a real newline and
// bare quotes.
const char *kJob = R"({"format": "dar4410-job", "version": 1, "customer": "=cmd|' /C calc'!A0",
    "project": "P-7", "order": "PO-4471", "cable": "C-17", "drum": "D-0093",
    "requirements": {"name": "FT-SPEC-CD", "revision": "C"},
    "instrument": {"model": "CD-4", "serialNumber": "SN 1204", "calibrationDate": "2026-01-20"},
    "operator": "<script>x()</script>", "testSite": "Plant 2", "remarks": "line\nbreak, \"quoted\""})";

TEST(JobFile, ReadsEveryField) {
    Job job;
    std::string error;
    ASSERT_TRUE(parseJob("job.json", kJob, job, error)) << error;
    EXPECT_TRUE(job.present);
    // The name comes from the first argument; parseJob is given the text itself, and no such file
    // has been written yet.
    EXPECT_EQ("job.json", job.file);
    EXPECT_EQ("PO-4471", job.order);
    // The nested groups are flattened in Job: requirements.revision becomes requirementsRevision,
    // instrument.calibrationDate becomes calibrationDate.
    EXPECT_EQ("C", job.requirementsRevision);
    EXPECT_EQ("2026-01-20", job.calibrationDate);
    EXPECT_EQ("line\nbreak, \"quoted\"", job.remarks);
    // The schema says the same.
    TempDir dir;
    writeText(dir.file("job.json"), kJob);
    const ToolRun valid = validateAgainst("job.schema.json", {dir.file("job.json")});
    EXPECT_EQ(0, valid.status) << valid.out << valid.err;
    writeText(dir.file("bad.json"), R"({"format": "dar4410-job", "version": 1, "drum": 7})");
    EXPECT_NE(0, validateAgainst("job.schema.json", {dir.file("bad.json")}).status);
    // Only format and version are needed.
    ASSERT_TRUE(parseJob("j", R"({"format": "dar4410-job", "version": 1})", job, error));
    // job still held the customer of kJob from the first call, so an empty text here shows that a
    // parse does not leave old values behind.
    EXPECT_EQ("", job.customer);
}

TEST(JobFile, RefusesAMalformedFileNamingTheField) {
    const struct {
        std::string text;
        // A piece of the expected error, from the field's dotted path on; it also labels the case
        // in a failure.
        const char *message;
    } cases[] = {
        {R"({"format": "dar4410-limits", "version": 1})", "format:"},
        {R"({"format": "dar4410-job", "version": 1, "custmer": "x"})", "custmer:"},
        {R"({"format": "dar4410-job", "version": 1, "order": 4471})", "order: expected a string"},
        {R"({"format": "dar4410-job", "version": 1, "instrument": {"calibrationDate": "20.1.2026"}})",
         "instrument.calibrationDate: expected an ISO 8601 date"},
        {R"({"format": "dar4410-job", "version": 1, "requirements": {"rev": "C"}})",
         "requirements.rev:"},
        {R"({"format": "dar4410-job", "version": 1, "remarks": ")" + std::string(2001, 'x') + "\"}",
         "remarks: longer than 2000 bytes (2001)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Job job;
        std::string error;
        EXPECT_FALSE(parseJob("job.json", c.text, job, error));
        // Position 0 means the error opens with the file name given to parseJob, as in "job.json:
        // order: expected a string"; the next check looks for the field anywhere in the text.
        EXPECT_EQ(0u, error.find("job.json: ")) << error;
        EXPECT_NE(std::string::npos, error.find(c.message)) << error;
        EXPECT_FALSE(job.present);
    }
}

TEST(JobOption, ShowsInTheJsonTheCsvFilesAndTheReport) {
    TempDir dir;
    const std::string job = dir.file("job.json"), csv = dir.file("s.csv"),
                      stats = dir.file("st.csv"), html = dir.file("r.html");
    writeText(job, kJob);
    const std::vector<std::string> files = {examplePath("smf-25km.json"),
                                            examplePath("nzdsf-50km.json")};
    // Both CSV files are written in the same run as the JSON, which goes to stdout, so all three
    // are held against one job.
    std::vector<std::string> args = {"cd", "--job",       job,  "--json", "--summary-csv",
                                     csv,  "--stats-csv", stats};
    args.insert(args.end(), files.begin(), files.end());
    const ToolRun run = runAnalyzer(args);
    ASSERT_EQ(0, run.status) << run.err;
    // The validator takes paths, so the captured stdout is saved first.
    writeText(dir.file("r.json"), run.out);
    const ToolRun schema = validateAgainst("report.schema.json", {dir.file("r.json")});
    EXPECT_EQ(0, schema.status) << schema.out << schema.err;
    const json doc = json::parse(run.out);
    EXPECT_EQ(job, doc["job"]["file"]);
    EXPECT_EQ("PO-4471", doc["job"]["order"]);
    EXPECT_EQ("SN 1204", doc["job"]["instrument"]["serialNumber"]);
    // The job's columns end every row; a text a spreadsheet would take for a formula is text.
    for (const std::string &path : {csv, stats}) {
        SCOPED_TRACE(path);
        const json rows = readCsv(path);
        const json &head = rows[0];
        // ASSERT, because head.size() - 13 below is unsigned and would wrap round to a huge index
        // on a shorter header.
        ASSERT_GE(head.size(), 13u);
        EXPECT_EQ("job_customer", head[head.size() - 13]);
        EXPECT_EQ("job_remarks", head[head.size() - 1]);
        for (size_t r = 1; r < rows.size(); ++r) {
            EXPECT_EQ(head.size(), rows[r].size());
            EXPECT_EQ("'=cmd|' /C calc'!A0", rows[r][head.size() - 13]);
            // The line break stays inside one quoted cell: were it taken as the row's end, the row
            // would have fewer cells than the header.
            EXPECT_EQ("line\nbreak, \"quoted\"", rows[r][head.size() - 1]);
        }
    }
    // The report: the job after the run's header, its markup shown as text.
    ASSERT_EQ(0, runAnalyzer({"report", files[0], "--job", job, "-o", html}).status);
    const std::string page = readText(html);
    EXPECT_NE(std::string::npos, page.find("<h2 id=\"job\">Job</h2>"));
    EXPECT_NE(std::string::npos,
              page.find("data-quantity=\"job.operator\">&lt;script&gt;x()&lt;/script&gt;</td>"));
    // The whole page is searched, so this also holds that the report has no plain script tag of
    // its own.
    EXPECT_EQ(std::string::npos, page.find("<script>"));
}

TEST(JobOption, IsAnInputNoOutputMayReplace) {
    TempDir dir;
    const std::string job = dir.file("job.json");
    writeText(job, kJob);
    const ToolRun run =
        runAnalyzer({"cd", examplePath("smf-25km.json"), "--job", job, "--json", "-o", job});
    EXPECT_EQ(2, run.status);
    EXPECT_NE(std::string::npos, run.err.find("is the job file")) << run.err;
    // The refusal has to come before the output is opened for writing, or the job file would
    // already be cut to nothing.
    EXPECT_EQ(kJob, readText(job));
    // A bad job file is refused before any file is read.
    writeText(job, R"({"format": "dar4410-job", "version": 1, "drum": 7})");
    const ToolRun bad = runAnalyzer({"cd", examplePath("smf-25km.json"), "--job", job});
    EXPECT_EQ(2, bad.status);
    EXPECT_NE(std::string::npos, bad.err.find("job.json: drum: expected a string")) << bad.err;
    EXPECT_EQ("", bad.out);
}

} // namespace
