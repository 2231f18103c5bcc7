// The archive: SHA-256 against the standard's examples; every example through each back end
// and back (history and query print what cd --json printed); a measurement archived twice;
// writers at once; a process killed, and a connection dropped, at every statement of a file's
// transaction; a full disk; the migration from the first schema; hostile text in every field.
// The PostgreSQL cases run where DAR4410_TEST_POSTGRES names a database (scripts/
// test-archive.sh starts a throw-away cluster for them) and are skipped elsewhere.
#include "archive/load.h"
#include "archive/schema.h"
#include "archive/sha256.h"
#include "archive/store.h"
#include "archive/target.h"
#include "model/version.h"
#include "run/run.h"
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using json = nlohmann::json;
using namespace tool;

TEST(ArchiveSha256, MatchesTheStandardsExamples) {
    // FIPS 180-4's examples (NIST CSRC "SHA256.pdf", "SHA256_2.pdf") and the empty message.
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256Hex("abc"));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
              sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", sha256Hex(""));
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              sha256Hex(std::string(1000000, 'a')));
    // Lengths about the padding's edges (55, 56, 63, 64 bytes) against coreutils' sha256sum.
    TempDir dir;
    for (size_t n : {55, 56, 63, 64, 65, 119, 120}) {
        const std::string bytes(n, static_cast<char>('0' + n % 10));
        writeText(dir.file("m"), bytes);
        const ToolRun sum = runProgram({"/usr/bin/sha256sum", dir.file("m")});
        ASSERT_EQ(0, sum.status);
        EXPECT_EQ(sum.out.substr(0, 64), sha256Hex(bytes)) << n;
    }
}

TEST(ArchiveTarget, RefusesAPasswordAndTellsTheKind) {
    ArchiveTarget t;
    std::string error;
    ASSERT_TRUE(parseArchiveTarget("plant.db", t, error));
    EXPECT_EQ(ArchiveKind::Sqlite, t.kind);
    ASSERT_TRUE(parseArchiveTarget("postgresql://cd@db.plant/archive?sslmode=require", t, error));
    EXPECT_EQ(ArchiveKind::Postgres, t.kind);
    for (const char *bad : {"postgresql://cd:secret@db/archive", "POSTGRES://u:p@h/d",
                            "postgresql:///archive?password=secret",
                            "postgresql:///archive?sslmode=disable&PASSWORD=x", "-", ""})
        EXPECT_FALSE(parseArchiveTarget(bad, t, error)) << bad;
    // The refusal does not repeat the secret.
    const ToolRun run = runAnalyzer({"cd", examplePath("smf-25km.json"), "--archive",
                                     "postgresql://cd:s3cret@localhost/archive"});
    EXPECT_EQ(2, run.status);
    EXPECT_EQ(std::string::npos, run.err.find("s3cret")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("PGPASSFILE")) << run.err;
}

// An archive of one back end for a test: a SQLite file in a fresh directory, or a fresh
// database of the test cluster, dropped at the end.
class Archive {
  public:
    explicit Archive(const std::string &kind) : kind_(kind) {
        if (kind == "sqlite") {
            target_ = dir_.file("archive.db");
            return;
        }
        const char *url = std::getenv("DAR4410_TEST_POSTGRES");
        base_ = url == nullptr ? "" : url;
        if (base_.empty()) return;
        std::random_device random;
        name_ = "t" + std::to_string(getpid()) + "_" + std::to_string(random() % 1000000000);
        target_ = renamed(name_);
        std::string error;
        auto db = adminDatabase(error);
        if (!db || !db->run("CREATE DATABASE " + name_, {}, nullptr, error)) ADD_FAILURE() << error;
    }
    ~Archive() {
        if (name_.empty()) return;
        std::string error;
        auto db = adminDatabase(error);
        if (db) db->run("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", {}, nullptr, error);
    }
    bool available() const { return !target_.empty(); }
    const std::string &target() const { return target_; }
    const TempDir &dir() const { return dir_; }
    std::unique_ptr<SqlDatabase> open() const {
        ArchiveTarget t;
        std::string error;
        EXPECT_TRUE(parseArchiveTarget(target_, t, error)) << error;
        auto db = openSqlDatabase(t, error);
        EXPECT_TRUE(db) << error;
        return db;
    }
    // The archive whole: SQLite's integrity check and foreign keys, PostgreSQL's foreign
    // keys (which it enforces on every statement) checked by hand on every reference.
    void expectConsistent() const {
        auto db = open();
        ASSERT_TRUE(db);
        std::vector<SqlRow> rows;
        std::string error;
        if (kind_ == "sqlite") {
            ASSERT_TRUE(db->run("PRAGMA integrity_check", {}, &rows, error)) << error;
            ASSERT_EQ(1u, rows.size());
            EXPECT_EQ("ok", rows[0][0].bytes);
            rows.clear();
            ASSERT_TRUE(db->run("PRAGMA foreign_key_check", {}, &rows, error)) << error;
            EXPECT_TRUE(rows.empty());
        }
        const char *orphans[] = {
            "SELECT count(*) FROM analyses a WHERE NOT EXISTS (SELECT 1 FROM measurements m "
            "WHERE m.id = a.measurement_id)",
            "SELECT count(*) FROM measurements m WHERE NOT EXISTS (SELECT 1 FROM analyses a "
            "WHERE a.measurement_id = m.id)",
            "SELECT count(*) FROM analyses a WHERE NOT EXISTS (SELECT 1 FROM statistics_samples "
            "s WHERE s.analysis_id = a.id)",
        };
        for (const char *sql : orphans) {
            rows.clear();
            ASSERT_TRUE(db->run(sql, {}, &rows, error)) << error;
            EXPECT_EQ(0, rows[0][0].integer) << sql;
        }
    }
    int64_t count(const std::string &table) const {
        auto db = open();
        std::vector<SqlRow> rows;
        std::string error;
        EXPECT_TRUE(db->run("SELECT count(*) FROM " + table, {}, &rows, error)) << error;
        return rows.empty() ? -1 : rows[0][0].integer;
    }

  private:
    std::string renamed(const std::string &database) const {
        const size_t slash = base_.find('/', base_.find("//") + 2);
        const size_t end = base_.find('?', slash);
        return base_.substr(0, slash + 1) + database +
               (end == std::string::npos ? "" : base_.substr(end));
    }
    std::unique_ptr<SqlDatabase> adminDatabase(std::string &error) const {
        ArchiveTarget t;
        if (!parseArchiveTarget(base_, t, error)) return nullptr;
        return openSqlDatabase(t, error);
    }
    std::string kind_;
    TempDir dir_;
    std::string base_, name_, target_;
};

class ArchiveBackEnd : public ::testing::TestWithParam<const char *> {
  protected:
    void SetUp() override {
        if (analyzerOnWindows()) GTEST_SKIP() << "dar4410.exe has no archive";
        archive_ = std::make_unique<Archive>(GetParam());
        if (!archive_->available())
            GTEST_SKIP() << "DAR4410_TEST_POSTGRES names no database (scripts/test-archive.sh "
                            "starts one)";
    }
    Archive &archive() { return *archive_; }
    std::unique_ptr<Archive> archive_;
};

const std::vector<std::string> kDispersionExamples = {"g654-80km.json", "nzdsf-50km.json",
                                                      "smf-25km.json", "smf-40km-1490-off.json"};

std::vector<ArchivedAnalysis> loaded(const Archive &a, const ArchiveFilter &filter = {},
                                     const std::string &kind = "dispersion") {
    auto db = a.open();
    std::vector<ArchivedAnalysis> out;
    std::string error;
    EXPECT_TRUE(db && migrateArchive(*db, error)) << error;
    EXPECT_TRUE(loadAnalyses(*db, filter, kind, out, error)) << error;
    return out;
}

TEST_P(ArchiveBackEnd, EveryExampleComesBackAsCdPrintedIt) {
    std::vector<std::string> args = {"cd"};
    for (const std::string &e : kDispersionExamples)
        args.push_back(examplePath(e));
    args.insert(args.end(), {"--check", "auto", "--json", "--archive", archive().target()});
    const ToolRun cd = runAnalyzer(args);
    ASSERT_EQ(0, cd.status) << cd.err;
    // Archiving changes no byte of the output.
    args.resize(args.size() - 2);
    EXPECT_EQ(runAnalyzer(args).out, cd.out);
    const json printed = json::parse(cd.out);
    const std::vector<ArchivedAnalysis> back = loaded(archive());
    ASSERT_EQ(kDispersionExamples.size(), back.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(printed["results"][i], json::parse(back[i].resultJson)) << i;
        EXPECT_EQ(sha256Hex(readText(examplePath(kDispersionExamples[i]))), back[i].sha256);
        EXPECT_EQ(readText(examplePath(kDispersionExamples[i])).size(),
                  static_cast<size_t>(back[i].sizeBytes));
        EXPECT_EQ(analyzerVersion(), back[i].analyzerVersion);
    }
    // Every fibre with an identifier through history, and the statistics through query.
    for (size_t i = 0; i < back.size(); ++i) {
        const json &result = printed["results"][i];
        const std::string id = result.contains("fibre") && result["fibre"].is_object()
                                   ? result["fibre"].value("identifier", "")
                                   : "";
        if (id.empty()) continue;
        const ToolRun history =
            runAnalyzer({"history", id, "--archive", archive().target(), "--json"});
        ASSERT_EQ(0, history.status) << history.err;
        const json h = json::parse(history.out);
        ASSERT_EQ(1u, h["measurements"].size());
        EXPECT_EQ(printed["results"][i], h["measurements"][0]["result"]);
    }
    const ToolRun query = runAnalyzer({"query", "--archive", archive().target(), "--json"});
    ASSERT_EQ(0, query.status) << query.err;
    EXPECT_EQ(printed["statistics"], json::parse(query.out)["statistics"]);
    archive().expectConsistent();
    // The attenuation example too, by sa.
    const ToolRun sa = runAnalyzer(
        {"sa", examplePath("attenuation-smf.json"), "--json", "--archive", archive().target()});
    ASSERT_EQ(0, sa.status) << sa.err;
    const std::vector<ArchivedAnalysis> attenuation = loaded(archive(), {}, "attenuation");
    ASSERT_EQ(1u, attenuation.size());
    EXPECT_EQ(json::parse(sa.out)["results"][0], json::parse(attenuation[0].resultJson));
}

TEST_P(ArchiveBackEnd, OneMeasurementTwiceIsOneMeasurementAnalysedTwice) {
    const std::string file = examplePath("smf-25km.json");
    for (const char *aprox : {"sellmeier3", "quadratic"})
        ASSERT_EQ(0,
                  runAnalyzer({"cd", file, "--aprox", aprox, "-q", "--archive", archive().target()})
                      .status);
    // report, compare and route archive what they analyse as well.
    ASSERT_EQ(0, runAnalyzer({"report", file, "-o", archive().dir().file("r.html"), "--archive",
                              archive().target()})
                     .status);
    EXPECT_EQ(1, archive().count("measurements"));
    EXPECT_EQ(3, archive().count("analyses"));
    const std::vector<ArchivedAnalysis> back = loaded(archive());
    ASSERT_EQ(1u, back.size());
    EXPECT_EQ(3, back[0].analysesOfMeasurement);
    EXPECT_EQ("report", back[0].command);
    const ToolRun route =
        runAnalyzer({"route", file, examplePath("g654-80km.json"), "-o",
                     archive().dir().file("route.txt"), "--archive", archive().target()});
    ASSERT_EQ(0, route.status) << route.err;
    EXPECT_EQ(2, archive().count("measurements"));
    EXPECT_EQ(5, archive().count("analyses"));
    archive().expectConsistent();
}

// Measurement files of one cable, each its own bytes: `count` fibres from the simulator.
std::vector<std::string> simulatedFibres(const TempDir &dir, const std::string &prefix, int count,
                                         int first = 0) {
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        const std::string path = dir.file(prefix + std::to_string(i) + ".json");
        const ToolRun made =
            runAnalyzer({"simulate", "--lambda0", std::to_string(1290 + (first + i) % 40),
                         "--length", std::to_string(10 + i), "-o", path});
        EXPECT_EQ(0, made.status) << made.err;
        files.push_back(path);
    }
    return files;
}

TEST_P(ArchiveBackEnd, WritersAtOnceLoseNothing) {
    // Two processes into one SQLite file, four into one PostgreSQL database, each with its
    // own files and one file they all archive.
    const int writers = std::string(GetParam()) == "sqlite" ? 2 : 4;
    constexpr int kFiles = 12;
    const std::string shared = examplePath("smf-25km.json");
    std::vector<StartedRun> runs;
    for (int w = 0; w < writers; ++w) {
        std::vector<std::string> args = {"cd", shared};
        for (const std::string &f :
             simulatedFibres(archive().dir(), "w" + std::to_string(w) + "-", kFiles, 10 * w))
            args.push_back(f);
        args.insert(args.end(), {"-q", "--jobs", "2", "--archive", archive().target()});
        runs.push_back(startAnalyzer(args));
    }
    for (const StartedRun &r : runs) {
        int status = 0;
        ASSERT_EQ(r.pid, waitpid(r.pid, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        close(r.stdoutPipe);
    }
    EXPECT_EQ(writers * kFiles + 1, archive().count("measurements"));
    EXPECT_EQ(writers * (kFiles + 1), archive().count("analyses"));
    archive().expectConsistent();
}

// One file's entry, as archive_run makes it.
ArchiveEntry entryOf(const std::string &name, const std::string &bytes) {
    RunOptions o;
    o.levelSpread = true;
    ArchiveEntry e;
    e.bytes = bytes;
    e.sha256 = sha256Hex(bytes);
    e.command = "cd";
    e.archivedAt = "2027-01-01T00:00:00Z";
    e.analyzerVersion = e.libraryVersion = analyzerVersion();
    e.options = {{"--at", "1310,1550"}};
    e.job.present = true;
    e.job.file = "job.json";
    e.job.customer = "Customer";
    e.report = analyzeText(name, bytes, o);
    e.resultJson = "{}";
    e.statistics.fibre = name;
    return e;
}

// The rows one entry adds, by table: the file is there entirely or not at all.
std::vector<int64_t> rowCounts(const Archive &a) {
    std::vector<int64_t> out;
    for (const char *t :
         {"measurements", "analyses", "analysis_options", "job_fields", "results", "warnings",
          "checks", "limit_results", "statistics_samples", "statistics_levels"})
        out.push_back(a.count(t));
    return out;
}

TEST_P(ArchiveBackEnd, AKillAtEveryStatementLeavesTheFileWholeOrAbsent) {
    std::string error;
    ASSERT_TRUE(archive().open() && migrateArchive(*archive().open(), error)) << error;
    const ArchiveEntry before = entryOf("earlier.json", readText(examplePath("g654-80km.json")));
    {
        auto db = archive().open();
        ASSERT_TRUE(storeEntry(*db, before, error)) << error;
    }
    const std::vector<int64_t> empty = rowCounts(archive());
    const ArchiveEntry entry = entryOf("smf.json", readText(examplePath("smf-25km.json")));
    std::vector<int64_t> whole;
    for (int step = 1;; ++step) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setStoreStepHook([step](int at) {
                if (at == step) raise(SIGKILL);
            });
            std::string childError;
            auto db = archive().open();
            _exit(db && storeEntry(*db, entry, childError) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        archive().expectConsistent();
        const std::vector<int64_t> counts = rowCounts(archive());
        if (WIFEXITED(status)) {
            // Past the last statement: the file is there, and every earlier step left none.
            ASSERT_EQ(0, WEXITSTATUS(status));
            EXPECT_GT(step, 10);
            EXPECT_NE(empty, counts);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(empty, counts) << "killed before statement " << step;
    }
}

TEST_P(ArchiveBackEnd, AFullDiskOrALostConnectionArchivesNothingAndSaysSo) {
    const std::string earlier = examplePath("g654-80km.json");
    ASSERT_EQ(0, runAnalyzer({"cd", earlier, "-q", "--archive", archive().target()}).status);
    const std::vector<int64_t> counts = rowCounts(archive());
    const std::string file = examplePath("smf-25km.json");
    if (std::string(GetParam()) == "sqlite") {
        // A file-size limit of 36 KiB: the shared-memory index (32 KiB) is made, the log's
        // pages of the file's transaction pass beyond it, and the write fails as on a full
        // disk (SIGXFSZ ignored, the error an ordinary one).
        const ToolRun full =
            runProgram({"/bin/bash", "-c", "ulimit -f 36 && exec \"$0\" \"$@\"", analyzerPath(),
                        "cd", file, "--archive", archive().target()});
        EXPECT_EQ(5, full.status) << full.err;
        EXPECT_NE(std::string::npos, full.err.find("not archived")) << full.err;
        EXPECT_NE(std::string::npos, full.out.find("zero-dispersion wavelength")) << full.out;
    } else {
        // The connection dropped in the middle of the transaction.
        std::string error;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string target = archive().target();
            setStoreStepHook([&target](int at) {
                if (at != 6) return;
                ArchiveTarget t;
                std::string e;
                parseArchiveTarget(target, t, e);
                auto other = openSqlDatabase(t, e);
                other->run("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                           "datname = current_database() AND pid <> pg_backend_pid()",
                           {}, nullptr, e);
            });
            std::string childError;
            auto db = archive().open();
            _exit(db && storeEntry(*db, entryOf("smf.json", readText(file)), childError) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    }
    archive().expectConsistent();
    EXPECT_EQ(counts, rowCounts(archive()));
}

TEST_P(ArchiveBackEnd, AnArchiveOfTheFirstSchemaIsMigrated) {
    std::string error;
    {
        auto db = archive().open();
        ASSERT_TRUE(migrateArchive(*db, error, 1)) << error;
        int version = 0;
        ASSERT_TRUE(archiveSchemaVersion(*db, version, error));
        EXPECT_EQ(1, version);
        // A measurement and its analysis as the first version's analyzer wrote them.
        const std::string bytes = readText(examplePath("smf-25km.json"));
        ASSERT_TRUE(
            db->run("INSERT INTO measurements (sha256, size_bytes, content, "
                    "first_archived_at) VALUES (?, ?, ?, '2026-03-14T10:00:00Z')",
                    {SqlValue::text(sha256Hex(bytes)),
                     SqlValue::of(static_cast<int64_t>(bytes.size())), SqlValue::blob(bytes)},
                    nullptr, error))
            << error;
        const auto b = [](const char *t) { return SqlValue::blob(t); };
        ASSERT_TRUE(db->run(
            "INSERT INTO analyses (measurement_id, archived_at, command, path, analyzer_version, "
            "library_version, kind, description, fibre_identifier, cable, operator_name, "
            "measured_at, instrument, category, notes, temperature_c, status, error, "
            "approximation, fit_points, spread_available, length_km, decision_rule, "
            "delay_uncertainty_ps, max_rms_ps_per_km, checked, verdict, qualifiers, "
            "result_json) VALUES (1, '2026-03-14T10:00:00Z', 'cd', ?, '1.0.0', '1.0.0', "
            "'dispersion', ?, ?, ?, ?, ?, ?, ?, ?, NULL, 'ok', ?, 'sellmeier3', 4, 1, 25, "
            "'simple', 0, 0, 0, 'not checked', '', '{\"file\": \"smf.json\"}')",
            {b("smf.json"), b("old"), b("OLD-1"), b("C1"), b(""), b("2026-03-14T09:30:00Z"),
             b("station A"), b("G.652.D"), b(""), b("")},
            nullptr, error))
            << error;
        ASSERT_TRUE(db->run("INSERT INTO results (analysis_id, position, quantity, value, "
                            "plus_minus, unit) VALUES (1, 0, 'lambda0', 1312.25, 0.37, 'nm')",
                            {}, nullptr, error))
            << error;
        ASSERT_TRUE(db->run("INSERT INTO statistics_samples (analysis_id, cable, category, fibre, "
                            "analysed, checked, verdict, marginal, reason, lambda0) VALUES (1, "
                            "?, ?, ?, 1, 0, 'not checked', 0, ?, 1312.25)",
                            {b("C1"), b("G.652.D"), b("OLD-1"), b("")}, nullptr, error))
            << error;
    }
    // Any command that opens it brings it to the current version, its rows kept.
    const ToolRun query =
        runAnalyzer({"query", "--archive", archive().target(), "--json", "--from", "2026-03-14"});
    ASSERT_EQ(0, query.status) << query.err;
    const json q = json::parse(query.out);
    EXPECT_EQ(1, q["measurements"]);
    EXPECT_EQ("2026-03-14", q["trends"][0]["points"][0]["day"]);
    auto db = archive().open();
    int version = 0;
    ASSERT_TRUE(archiveSchemaVersion(*db, version, error));
    EXPECT_EQ(kArchiveSchemaVersion, version);
    const ToolRun history = runAnalyzer({"history", "OLD-1", "--archive", archive().target()});
    ASSERT_EQ(0, history.status) << history.err;
    EXPECT_NE(std::string::npos, history.out.find("1312.250 \xC2\xB1 0.370 nm")) << history.out;
    // The new analyzer archives beside the old rows.
    ASSERT_EQ(
        0, runAnalyzer({"cd", examplePath("smf-25km.json"), "-q", "--archive", archive().target()})
               .status);
    EXPECT_EQ(1, archive().count("measurements"));
    archive().expectConsistent();
}

TEST_P(ArchiveBackEnd, HistoryJudgesEachChangeAgainstTheCombinedPlusMinus) {
    // One fibre measured at the factory, after cabling and after installation.
    TempDir &dir = const_cast<TempDir &>(archive().dir());
    const char *stages[][3] = {{"factory", "2026-01-10", "1310.0"},
                               {"installed", "2026-06-01T08:00:00Z", "1313.0"},
                               {"cabled", "2026-02-20", "1310.1"}};
    for (const auto &s : stages) {
        const std::string path = dir.file(std::string(s[0]) + ".json");
        ASSERT_EQ(
            0, runAnalyzer({"simulate", "--lambda0", s[2], "--length", "25", "-o", path}).status);
        json m = readJson(path);
        m["fibre"]["identifier"] = "F-7";
        m["fibre"]["date"] = s[1];
        writeText(path, m.dump());
        ASSERT_EQ(0, runAnalyzer({"cd", path, "-q", "--archive", archive().target()}).status);
    }
    const ToolRun run = runAnalyzer(
        {"history", "F-7", "--archive", archive().target(), "--json", "--csv", dir.file("h.csv")});
    ASSERT_EQ(0, run.status) << run.err;
    const json h = json::parse(run.out);
    ASSERT_EQ(3u, h["measurements"].size());
    // In date order, not archive order.
    EXPECT_EQ("2026-01-10", h["measurements"][0]["date"]);
    EXPECT_EQ("2026-02-20", h["measurements"][1]["date"]);
    EXPECT_TRUE(h["measurements"][0]["sinceFirst"].is_null());
    const json &cabled = h["measurements"][1]["sinceFirst"]["quantities"][0];
    EXPECT_EQ("lambda0", cabled["quantity"]);
    EXPECT_EQ(true, cabled["withinResolution"]);
    const json &installed = h["measurements"][2]["sincePrevious"]["quantities"][0];
    EXPECT_EQ("changed", installed["word"]);
    EXPECT_DOUBLE_EQ(installed["earlierPlusMinus"].get<double>() +
                         installed["laterPlusMinus"].get<double>(),
                     installed["combinedPlusMinus"].get<double>());
    writeText(dir.file("h.json"), run.out);
    EXPECT_EQ(0, validateAgainst("history.schema.json", {dir.file("h.json")}).status);
    const json csv = readCsv(dir.file("h.csv"));
    EXPECT_EQ("change_since_first", csv[0][8]);
    const ToolRun missing = runAnalyzer({"history", "F-8", "--archive", archive().target()});
    EXPECT_EQ(2, missing.status);
}

TEST_P(ArchiveBackEnd, QueryFiltersByCableDateVerdictAndStation) {
    TempDir &dir = const_cast<TempDir &>(archive().dir());
    const char *fibres[][4] = {{"A-1", "CABLE-A", "2026-01-05", "st1"},
                               {"A-2", "CABLE-A", "2026-02-05", "st2"},
                               {"B-1", "CABLE-B", "2026-03-05", "st1"}};
    std::vector<std::string> args = {"cd"};
    for (const auto &f : fibres) {
        const std::string path = dir.file(std::string(f[0]) + ".json");
        ASSERT_EQ(0, runAnalyzer({"simulate", "--length", "25", "-o", path}).status);
        json m = readJson(path);
        m["fibre"] = {{"identifier", f[0]},
                      {"cable", f[1]},
                      {"date", f[2]},
                      {"instrument", f[3]},
                      {"category", "G.652.D"}};
        writeText(path, m.dump());
        args.push_back(path);
    }
    args.insert(args.end(), {"--check", "auto", "-q", "--archive", archive().target()});
    ASSERT_EQ(0, runAnalyzer(args).status);
    const auto count = [&](std::vector<std::string> filter) {
        std::vector<std::string> a = {"query", "--archive", archive().target(), "--json"};
        a.insert(a.end(), filter.begin(), filter.end());
        const ToolRun run = runAnalyzer(a);
        EXPECT_EQ(0, run.status) << run.err;
        writeText(dir.file("q.json"), run.out);
        EXPECT_EQ(0, validateAgainst("query.schema.json", {dir.file("q.json")}).status);
        return json::parse(run.out)["measurements"].get<int>();
    };
    EXPECT_EQ(3, count({}));
    EXPECT_EQ(2, count({"--cable", "CABLE-A"}));
    EXPECT_EQ(1, count({"--from", "2026-02-01", "--to", "2026-02-28"}));
    EXPECT_EQ(2, count({"--station", "st1"}));
    EXPECT_EQ(3, count({"--verdict", "pass", "--category", "g652d"}));
    EXPECT_EQ(0, count({"--verdict", "fail"}));
    const ToolRun page = runAnalyzer({"query", "--archive", archive().target(), "--html",
                                      dir.file("q.html"), "-o", dir.file("q.txt")});
    ASSERT_EQ(0, page.status) << page.err;
    const std::string html = readText(dir.file("q.html"));
    // A run chart each for lambda0, S0 and D at the four levels.
    EXPECT_EQ(6u, occurrences(html, "<figure><svg")) << html;
    EXPECT_NE(std::string::npos, html.find("stroke-dasharray")) << "the limits drawn";
}

TEST_P(ArchiveBackEnd, HostileTextIsStoredAsGivenAndEscapedOnOutput) {
    TempDir &dir = const_cast<TempDir &>(archive().dir());
    // A file's text is JSON, so well-formed UTF-8; a file's name need not be. A NUL cannot
    // be given on a command line: the description holds one, the fields a query names none.
    const std::string hostile = "x'); DROP TABLE analyses; --\x1b[2J\xc2\x9b \xe2\x80\xae\"\\";
    json m = readJson(examplePath("smf-25km.json"));
    m["description"] = hostile + std::string("\0after", 6);
    for (const char *key : {"identifier", "cable", "operator", "instrument", "notes", "category"})
        m["fibre"][key] = hostile + key;
    const std::string path = dir.file(std::string("name\x1b]52;c;Zm9v\x07\xff.json"));
    writeText(path, m.dump());
    json job = {{"format", "dar4410-job"},
                {"version", 1},
                {"customer", hostile},
                {"testSite", hostile + "site"}};
    writeText(dir.file("job.json"), job.dump());
    const ToolRun cd = runAnalyzer(
        {"cd", path, "--job", dir.file("job.json"), "-q", "--archive", archive().target()});
    ASSERT_EQ(0, cd.status) << cd.err;
    ArchiveFilter filter;
    filter.cable = hostile + "cable";
    const std::vector<ArchivedAnalysis> back = loaded(archive(), filter);
    ASSERT_EQ(1u, back.size());
    const ArchivedAnalysis &a = back[0];
    EXPECT_EQ(path, a.path);
    EXPECT_EQ(hostile + std::string("\0after", 6), a.description);
    EXPECT_EQ(hostile + "identifier", a.fibre.identifier);
    EXPECT_EQ(hostile + "operator", a.fibre.operatorName);
    EXPECT_EQ(hostile + "instrument", a.fibre.instrument);
    EXPECT_EQ(hostile + "notes", a.fibre.notes);
    EXPECT_EQ(hostile + "category", a.fibre.category);
    bool customer = false;
    for (const auto &f : a.jobFields)
        customer = customer || (f.first == "customer" && f.second == hostile);
    EXPECT_TRUE(customer);
    EXPECT_EQ(
        readText(path), *[&] {
            auto db = archive().open();
            std::vector<SqlRow> rows;
            std::string error;
            db->run("SELECT content FROM measurements", {}, &rows, error);
            static std::string content;
            content = rows.at(0).at(0).bytes;
            return &content;
        }());
    // Read back through every output: no raw control character reaches a terminal.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"history", hostile + "identifier"},
          std::vector<std::string>{"query", "--station", hostile + "site"},
          std::vector<std::string>{"query", "--cable", hostile + "cable"}}) {
        std::vector<std::string> full = args;
        full.insert(full.end(), {"--archive", archive().target()});
        const ToolRun run = runAnalyzer(full);
        ASSERT_EQ(0, run.status) << run.err;
        EXPECT_EQ(std::string::npos, run.out.find('\x1b')) << run.out;
        EXPECT_NE(std::string::npos, run.out.find("\\x1b[2J")) << run.out;
        full.push_back("--json");
        const ToolRun doc = runAnalyzer(full);
        ASSERT_EQ(0, doc.status) << doc.err;
        EXPECT_NO_THROW(json::parse(doc.out));
    }
    EXPECT_EQ(1, archive().count("analyses"));
    archive().expectConsistent();
}

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveBackEnd, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param);
                         });

TEST(ArchiveTargets, AMissingArchiveIsNoNewOneAndAForeignFileIsRefused) {
    if (analyzerOnWindows()) GTEST_SKIP() << "dar4410.exe has no archive";
    TempDir dir;
    const ToolRun missing = runAnalyzer({"query", "--archive", dir.file("typo.db")});
    EXPECT_EQ(2, missing.status);
    EXPECT_NE(std::string::npos, missing.err.find("no such archive")) << missing.err;
    EXPECT_TRUE(dir.entries().empty());
    // A measurement named as the archive is left as it was.
    const std::string text = readText(examplePath("smf-25km.json"));
    writeText(dir.file("m.json"), text);
    const ToolRun foreign =
        runAnalyzer({"cd", examplePath("smf-25km.json"), "--archive", dir.file("m.json")});
    EXPECT_EQ(2, foreign.status);
    EXPECT_EQ(text, readText(dir.file("m.json")));
    // No output replaces the archive.
    ASSERT_EQ(0,
              runAnalyzer({"cd", examplePath("smf-25km.json"), "-q", "--archive", dir.file("a.db")})
                  .status);
    const std::string archive = readText(dir.file("a.db"));
    const ToolRun over = runAnalyzer({"cd", examplePath("smf-25km.json"), "-o", dir.file("a.db"),
                                      "--archive", dir.file("a.db")});
    EXPECT_EQ(2, over.status);
    EXPECT_NE(std::string::npos, over.err.find("is the archive")) << over.err;
    EXPECT_EQ(2,
              runAnalyzer({"query", "--archive", dir.file("a.db"), "-o", dir.file("a.db")}).status);
    EXPECT_EQ(archive, readText(dir.file("a.db")));
}

TEST(ArchiveTargets, DarExeRefusesAnArchiveBeforeReadingAFile) {
    if (!analyzerOnWindows()) GTEST_SKIP() << "the Linux analyzer archives";
    TempDir dir;
    for (const char *command : {"cd", "report"}) {
        const ToolRun run =
            runAnalyzer({command, examplePath("smf-25km.json"), "--archive", dir.file("a.db")});
        EXPECT_EQ(2, run.status);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(std::string::npos, run.err.find("has no archive")) << run.err;
    }
    EXPECT_EQ(2, runAnalyzer({"history", "F", "--archive", dir.file("a.db")}).status);
    EXPECT_TRUE(dir.entries().empty());
}

} // namespace
