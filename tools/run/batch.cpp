#include "run/batch.h"

#include "analysis/categories.h"
#include "files/output_file.h"
#include "files/pdf_print.h"
#include "files/platform.h"
#include "run/archive_run.h"
#include "run/report_run.h"
#include "run/scratch.h"
#include "run/value_log.h"
#include "text/printable.h"
#include "writers/statistics/statistics_charts.h"
#include "writers/statistics/statistics_writers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>

namespace tool {

namespace {

std::vector<std::string> gWorkerCommandLine;

// --- Records: the parts of a file as bytes, for a pipe or a scratch file. Every value is
// a 64-bit little-endian number or such a length followed by the bytes.

void putText(std::string &out, const std::string &text) {
    putNumber(out, text.size());
    out += text;
}

void putDouble(std::string &out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    putNumber(out, bits);
}

class Reader {
  public:
    explicit Reader(const std::string &data) : data_(data) {}
    uint64_t number() {
        uint64_t v = 0;
        if (data_.size() - at_ < 8) {
            bad_ = true;
            return 0;
        }
        for (int i = 0; i < 8; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(data_[at_ + i])) << (8 * i);
        at_ += 8;
        return v;
    }
    std::string text() {
        const uint64_t size = number();
        if (bad_ || size > data_.size() - at_) {
            bad_ = true;
            return "";
        }
        std::string out = data_.substr(at_, size);
        at_ += size;
        return out;
    }
    double real() {
        const uint64_t bits = number();
        double v = 0.0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    bool good() const { return !bad_ && at_ == data_.size(); }
    bool failed() const { return bad_; }

  private:
    const std::string &data_;
    size_t at_ = 0;
    bool bad_ = false;
};

// A verdict sent as its number: any up to the last, NotChecked; another number is none.
Verdict verdictFrom(uint64_t number) {
    return number <= static_cast<uint64_t>(Verdict::NotChecked) ? static_cast<Verdict>(number)
                                                                : Verdict::NotEvaluated;
}

void putSummary(std::string &out, const SummaryRow &r) {
    for (const std::string *t : {&r.fibre, &r.before, &r.check, &r.after, &r.checkTitle})
        putText(out, *t);
    putNumber(out, r.fibreWidth);
    putNumber(out, (r.checked ? 1 : 0) | (r.passes ? 2 : 0) | (r.notEvaluated ? 4 : 0) |
                       (r.notChecked ? 8 : 0) | (r.checkList ? 16 : 0) | (r.undecided ? 32 : 0));
}

SummaryRow getSummary(Reader &in) {
    SummaryRow r;
    for (std::string *t : {&r.fibre, &r.before, &r.check, &r.after, &r.checkTitle})
        *t = in.text();
    r.fibreWidth = in.number();
    const uint64_t flags = in.number();
    r.checked = (flags & 1) != 0;
    r.passes = (flags & 2) != 0;
    r.notEvaluated = (flags & 4) != 0;
    r.notChecked = (flags & 8) != 0;
    r.checkList = (flags & 16) != 0;
    r.undecided = (flags & 32) != 0;
    return r;
}

void putCsv(std::string &out, const CsvRow &r) {
    putText(out, r.head);
    putText(out, r.tail);
    putNumber(out, r.levelCells);
    putNumber(out, r.levels.size());
    for (const auto &l : r.levels) {
        putDouble(out, l.first);
        putText(out, l.second);
    }
}

CsvRow getCsv(Reader &in) {
    CsvRow r;
    r.head = in.text();
    r.tail = in.text();
    r.levelCells = in.number();
    const uint64_t count = in.number();
    for (uint64_t i = 0; i < count && !in.failed(); ++i) {
        const double wl = in.real();
        r.levels.push_back({wl, in.text()});
    }
    return r;
}

void putLimits(std::string &out, const LimitBounds &l) {
    putNumber(out, (l.hasLow ? 1 : 0) | (l.hasHigh ? 2 : 0));
    putDouble(out, l.low);
    putDouble(out, l.high);
}

LimitBounds getLimits(Reader &in) {
    LimitBounds l;
    const uint64_t flags = in.number();
    l.hasLow = (flags & 1) != 0;
    l.hasHigh = (flags & 2) != 0;
    l.low = in.real();
    l.high = in.real();
    return l;
}

void putStatistics(std::string &out, const StatisticsSample &s) {
    for (const std::string *t : {&s.cable, &s.category, &s.fibre, &s.reason})
        putText(out, *t);
    putNumber(out, (s.hasCable ? 1 : 0) | (s.analysed ? 2 : 0) | (s.checked ? 4 : 0) |
                       (s.marginal ? 8 : 0));
    putNumber(out, static_cast<uint64_t>(s.verdict));
    for (double v : {s.lambda0, s.s0, s.rms})
        putDouble(out, v);
    putLimits(out, s.lambda0Limits);
    putLimits(out, s.s0Limits);
    putNumber(out, s.levels.size());
    for (const StatisticsLevel &l : s.levels) {
        for (double v : {l.wavelengthNm, l.dispersion, l.total})
            putDouble(out, v);
        putLimits(out, l.dispersionLimits);
    }
}

StatisticsSample getStatistics(Reader &in) {
    StatisticsSample s;
    for (std::string *t : {&s.cable, &s.category, &s.fibre, &s.reason})
        *t = in.text();
    const uint64_t flags = in.number();
    s.hasCable = (flags & 1) != 0;
    s.analysed = (flags & 2) != 0;
    s.checked = (flags & 4) != 0;
    s.marginal = (flags & 8) != 0;
    s.verdict = verdictFrom(in.number());
    s.lambda0 = in.real();
    s.s0 = in.real();
    s.rms = in.real();
    s.lambda0Limits = getLimits(in);
    s.s0Limits = getLimits(in);
    const uint64_t count = in.number();
    for (uint64_t i = 0; i < count && !in.failed(); ++i) {
        StatisticsLevel l;
        l.wavelengthNm = in.real();
        l.dispersion = in.real();
        l.total = in.real();
        l.dispersionLimits = getLimits(in);
        s.levels.push_back(l);
    }
    return s;
}

// The run's limits file's category, which the parent read and checked: a worker takes it
// from here and never opens the file (which may be a pipe, read once, or replaced meanwhile).
void putCurve(std::string &out, const std::vector<Breakpoint> &curve) {
    putNumber(out, curve.size());
    for (const Breakpoint &b : curve) {
        putDouble(out, b.nm);
        putDouble(out, b.value);
    }
}

std::vector<Breakpoint> getCurve(Reader &in) {
    std::vector<Breakpoint> out;
    const uint64_t count = in.number();
    for (uint64_t i = 0; i < count && !in.failed(); ++i) {
        Breakpoint b;
        b.nm = in.real();
        b.value = in.real();
        out.push_back(b);
    }
    return out;
}

std::string encodeCategory(const Category &c) {
    std::string out;
    for (const std::string *t :
         {&c.key, &c.title, &c.file, &c.notChecked, &c.source.recommendation, &c.source.edition,
          &c.source.table, &c.source.url, &c.source.reference, &c.source.note})
        putText(out, *t);
    putNumber(out, c.limits.size());
    for (const Limit &l : c.limits) {
        putNumber(out, static_cast<uint64_t>(l.kind));
        putText(out, l.quantity);
        putText(out, l.text);
        putNumber(out, (l.hasMin ? 1 : 0) | (l.hasMax ? 2 : 0));
        for (double v :
             {l.min, l.max, l.wavelengthNm, l.fromNm, l.toNm, l.minAbs, l.maxAbs, l.maxSpread})
            putDouble(out, v);
        putCurve(out, l.lower);
        putCurve(out, l.upper);
    }
    return out;
}

bool decodeCategory(const std::string &data, Category &c) {
    Reader in(data);
    for (std::string *t :
         {&c.key, &c.title, &c.file, &c.notChecked, &c.source.recommendation, &c.source.edition,
          &c.source.table, &c.source.url, &c.source.reference, &c.source.note})
        *t = in.text();
    const uint64_t count = in.number();
    for (uint64_t i = 0; i < count && !in.failed(); ++i) {
        Limit l;
        const uint64_t kind = in.number();
        if (kind > static_cast<uint64_t>(LimitKind::DispersionSpread)) return false;
        l.kind = static_cast<LimitKind>(kind);
        l.quantity = in.text();
        l.text = in.text();
        const uint64_t flags = in.number();
        l.hasMin = (flags & 1) != 0;
        l.hasMax = (flags & 2) != 0;
        for (double *v : {&l.min, &l.max, &l.wavelengthNm, &l.fromNm, &l.toNm, &l.minAbs, &l.maxAbs,
                          &l.maxSpread})
            *v = in.real();
        l.lower = getCurve(in);
        l.upper = getCurve(in);
        c.limits.push_back(l);
    }
    return in.good();
}

std::string encode(const FileParts &p) {
    std::string out;
    putNumber(out, static_cast<uint64_t>(p.exit));
    putText(out, p.messages);
    putText(out, p.json);
    putSummary(out, p.summary);
    putCsv(out, p.csv);
    putNumber(out, static_cast<uint64_t>(p.status));
    putNumber(out, p.checked ? 1 : 0);
    putNumber(out, static_cast<uint64_t>(p.verdict));
    putText(out, p.row);
    putText(out, p.section);
    putStatistics(out, p.statistics);
    return out;
}

bool decode(const std::string &data, FileParts &p) {
    Reader in(data);
    p.exit = static_cast<int>(in.number());
    p.messages = in.text();
    p.json = in.text();
    p.summary = getSummary(in);
    p.csv = getCsv(in);
    p.status = static_cast<Status>(in.number());
    p.checked = in.number() != 0;
    p.verdict = verdictFrom(in.number());
    p.row = in.text();
    p.section = in.text();
    p.statistics = getStatistics(in);
    return in.good();
}

// Where a page goes a piece at a time (a Sink), whole texts at once.
bool put(const Sink &sink, const std::string &text) {
    return sink(text.data(), text.size());
}

// --- Workers.

// Requests a worker may hold at once, and how far below that its held requests must fall
// before it is sent more, together in one write: enough to keep it busy while the caller
// takes the results of the others, few enough that the requests (paths of at most
// kLongestPath bytes) never fill its pipe.
constexpr size_t kWindow = 8;
constexpr size_t kRefill = 4;
constexpr size_t kLongestPath = 4096;

// A file of the run between being read from the list and being taken: its path, whether this
// process makes its parts itself, and, once a worker has sent them, its parts.
struct Pending {
    std::string path;
    bool local = false;
    bool done = false;
    FileParts parts;
};

// The workers of a batch. Each holds up to kWindow requests; its results are read as they
// come, from whichever worker has one, so that no worker waits on its full pipe while the
// caller waits for another, and the files go to the workers that finish theirs.
class Pool {
  public:
    ~Pool() {
        for (platform::Worker &w : workers_)
            platform::finishWorker(w);
    }
    // Starts the workers, each first sent `setup` (the run's limits file's category).
    bool start(size_t count, const std::string &setup, std::string &error) {
        std::vector<std::string> args = {kWorkerArgument};
        args.insert(args.end(), gWorkerCommandLine.begin(), gWorkerCommandLine.end());
        std::string record;
        putNumber(record, setup.size());
        record += setup;
        workers_.resize(count);
        held_.resize(count);
        inbox_.resize(count);
        for (platform::Worker &w : workers_)
            if (!platform::startWorker(args, w, error) ||
                !platform::sendToWorker(w, record.data(), record.size(), error))
                return false;
        return true;
    }
    // Whether worker `w` has room for a batch of requests.
    bool hasRoom(size_t w) const { return held_[w].size() + kRefill <= kWindow; }
    bool full(size_t w) const { return held_[w].size() >= kWindow; }
    size_t size() const { return workers_.size(); }
    // Adds file `index`'s request to `batch`, held by worker `w`.
    void request(size_t w, size_t index, size_t count, const std::string &path,
                 std::string &batch) {
        putNumber(batch, index);
        putNumber(batch, count);
        putText(batch, path);
        held_[w].push_back(index);
    }
    bool send(size_t w, const std::string &batch, std::string &error) {
        return batch.empty() ||
               platform::sendToWorker(workers_[w], batch.data(), batch.size(), error);
    }
    // Waits for results and reads every one that has come, each into the file `pending` holds
    // for it (pending[0] being file `first`); `oldest` is the worker that holds file `first`.
    bool receive(std::deque<Pending> &pending, size_t first, size_t oldest, std::string &error) {
        std::vector<char> busy(workers_.size()), ready;
        for (size_t w = 0; w < workers_.size(); ++w)
            busy[w] = held_[w].empty() ? 0 : 1;
        if (!platform::awaitWorkers(workers_, busy, oldest, ready, error)) return false;
        char buffer[1 << 16];
        for (size_t w = 0; w < workers_.size(); ++w) {
            if (!ready[w]) continue;
            size_t got = 0;
            if (!platform::receiveFromWorker(workers_[w], buffer, sizeof buffer, got, error))
                return false;
            std::string &in = inbox_[w];
            in.append(buffer, got);
            // Every whole result: its length, then its record.
            size_t at = 0;
            while (in.size() - at >= 8) {
                uint64_t length = 0;
                for (int i = 0; i < 8; ++i)
                    length |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i]))
                              << (8 * i);
                if (in.size() - at - 8 < length) break;
                if (held_[w].empty() ||
                    !decode(in.substr(at + 8, length), pending[held_[w].front() - first].parts)) {
                    error = "a worker process sent a malformed result";
                    return false;
                }
                pending[held_[w].front() - first].done = true;
                held_[w].pop_front();
                at += 8 + length;
            }
            in.erase(0, at);
        }
        return true;
    }
    bool finish(std::string &error) {
        bool ok = true;
        for (platform::Worker &w : workers_) {
            const int status = platform::finishWorker(w);
            if (status != 0 && ok) {
                error = "a worker process ended with status " + std::to_string(status);
                ok = false;
            }
        }
        workers_.clear();
        return ok;
    }
    // The worker that holds file `index`.
    size_t holder(size_t index) const {
        for (size_t w = 0; w < held_.size(); ++w)
            if (!held_[w].empty() && held_[w].front() == index) return w;
        return 0;
    }

  private:
    std::vector<platform::Worker> workers_;
    std::vector<std::deque<size_t>> held_; // each worker's requests, oldest first
    std::vector<std::string> inbox_;       // each worker's bytes not yet a whole result
};

// Each file's parts, in input order, to `take` with its index and path; made in this
// process (one job, or a file that is the standard input or a name no worker request
// carries) or by the workers. False with `error` when a worker fails or `take` does (its
// error).
template <typename Make, typename Take>
bool forEachFile(const RunOptions &o, FileList &files, Make make, Take take, std::string &error) {
    const size_t count = files.size();
    const size_t jobs = std::min<size_t>(o.jobs, count);
    if (!files.rewind(error)) return false;
    std::string path;
    if (jobs <= 1) {
        for (size_t i = 0; i < count; ++i)
            if (!files.next(path, error) || !take(i, path, make(i, path))) return false;
        return true;
    }
    Pool pool;
    if (!pool.start(jobs, encodeCategory(o.limitsFile), error)) return false;
    // The files read from the list and not yet taken, in order, from file `taken` on.
    std::deque<Pending> pending;
    size_t taken = 0, read = 0;
    // Every worker with room is sent requests for the next files, in one write each.
    const auto refill = [&]() {
        for (size_t w = 0; w < pool.size(); ++w) {
            if (!pool.hasRoom(w)) continue;
            std::string batch;
            // Files made here take no room of a worker's: the read-ahead is bounded apart.
            while (read < count && !pool.full(w) && pending.size() < (pool.size() + 1) * kWindow) {
                Pending p;
                if (!files.next(p.path, error)) return false;
                p.local = p.path == kStandardStream || p.path.size() > kLongestPath;
                if (!p.local) pool.request(w, read, count, p.path, batch);
                pending.push_back(std::move(p));
                ++read;
            }
            if (!pool.send(w, batch, error)) return false;
        }
        return true;
    };
    while (taken < count) {
        if (!refill()) {
            if (error.empty()) error = "the list of files ended early";
            return false;
        }
        Pending &next = pending.front();
        if (next.local) {
            next.parts = make(taken, next.path);
        } else if (!next.done) {
            if (!pool.receive(pending, taken, pool.holder(taken), error)) return false;
            continue;
        }
        if (!take(taken, next.path, next.parts)) return false;
        pending.pop_front();
        ++taken;
    }
    return pool.finish(error);
}

// The progress line on stderr, "[3/10] name", drawn over itself: only where stderr is a
// terminal that can draw it, and not under --quiet; short of its last column, which would
// wrap, the name's end kept where the whole does not fit.
struct ProgressLine {
    bool on;
    explicit ProgressLine(const RunOptions &o) : on(!o.quiet && platform::stderrIsTerminal()) {}
    void show(size_t i, size_t count, const std::string &path) const {
        if (!on) return;
        const std::string counted =
            "[" + std::to_string(i + 1) + "/" + std::to_string(count) + "] ";
        const size_t columns = platform::terminalColumns() - 1;
        const std::string name =
            columns > counted.size() ? printableTail(path, columns - counted.size()) : "";
        std::fprintf(stderr, "\r%s\x1b[K", (counted + name).substr(0, columns).c_str());
    }
    void clear() const {
        if (on) std::fprintf(stderr, "\r\x1b[K");
    }
};

void printMessages(const FileParts &parts, const ProgressLine &progress) {
    if (parts.messages.empty()) return;
    progress.clear();
    std::fputs(parts.messages.c_str(), stderr);
}

// A worker's standard input, read as it comes: the setup record, then the requests, each
// batch of them in one read, so that the worker knows when it holds no further request.
class WorkerInput {
  public:
    // Whether a request's fixed part (its index, the count and the path's length) is held.
    bool holdsRequest() const { return data_.size() - at_ >= 24; }
    // At the input's end, with nothing left over (failed() tells an error from the end).
    bool ended() { return data_.size() == at_ && !more(); }
    bool failed() const { return failed_; }
    // The next `size` bytes, reading more as they are needed; false when the input ends first.
    bool take(size_t size, std::string &out) {
        while (data_.size() - at_ < size)
            if (!more()) return false;
        out.assign(data_, at_, size);
        at_ += size;
        return true;
    }
    bool number(uint64_t &v) {
        std::string bytes;
        if (!take(8, bytes)) return false;
        Reader in(bytes);
        v = in.number();
        return true;
    }

  private:
    bool more() {
        data_.erase(0, at_);
        at_ = 0;
        char chunk[1 << 16];
        size_t got = 0;
        std::string error;
        if (!platform::receiveAsWorker(chunk, sizeof chunk, got, error)) failed_ = true;
        if (got == 0) return false;
        data_.append(chunk, got);
        return true;
    }
    std::string data_;
    size_t at_ = 0;
    bool failed_ = false;
};

// The setup record a worker's input begins with: the limits file's category.
bool readSetup(WorkerInput &input, RunOptions &o) {
    uint64_t length = 0;
    std::string data;
    // A category of at most kMaxLimitEvaluations bands' curves, far below this.
    if (!input.number(length) || length > (uint64_t{1} << 30) || !input.take(length, data))
        return false;
    Category c;
    if (!decodeCategory(data, c)) return false;
    o.limitsFile = c;
    return true;
}

} // namespace

void setWorkerCommandLine(const std::vector<std::string> &arguments) {
    gWorkerCommandLine = arguments;
}

int runBatchWorker(BatchKind kind, RunOptions o) {
    WorkerInput input;
    if (!readSetup(input, o)) return kExitBadInput;
    const ReportHeader header = kind == BatchKind::Report ? reportHeader(o, 0) : ReportHeader{};
    // The results made and not yet sent: they go together, kRefill at a time (so that the
    // caller sends the next requests while this worker is still busy) or when no further
    // request is held.
    std::string replies;
    size_t unsent = 0;
    const auto send = [&]() {
        const bool sent =
            std::fwrite(replies.data(), 1, replies.size(), stdout) == replies.size() &&
            std::fflush(stdout) == 0;
        replies.clear();
        unsent = 0;
        return sent;
    };
    for (;;) {
        if (unsent > 0 && !input.holdsRequest() && !send()) return kExitBadInput;
        // A request: the file's index, the run's count of files, the path.
        uint64_t index = 0, count = 0, length = 0;
        std::string path;
        if (input.ended()) return input.failed() ? kExitBadInput : kExitOk;
        if (!input.number(index) || !input.number(count) || !input.number(length) ||
            length > kLongestPath || !input.take(length, path))
            return kExitBadInput;
        const FileParts parts = kind == BatchKind::Analysis
                                    ? analysisParts(o, index, path)
                                    : reportParts(o, header, index, count, path);
        const std::string data = encode(parts);
        putNumber(replies, data.size());
        replies += data;
        if (++unsent >= kRefill && !send()) return kExitBadInput;
    }
}

int runAnalysisBatch(const RunOptions &o, FileList &files) {
    std::vector<OutputFile> outputs{
        {o.output.empty() ? kStandardStream : o.output, "", "the report"}};
    if (!o.summaryCsv.empty()) outputs.push_back({o.summaryCsv, "", "the summary CSV"});
    const bool csv = !o.summaryCsv.empty();
    // Statistics by cable, of the dispersion results: after the summary and in the JSON.
    const bool statistics = o.command == Command::Dispersion;
    const size_t statsCsv = outputs.size();
    if (!o.statsCsv.empty()) outputs.push_back({o.statsCsv, "", "the statistics CSV"});
    // The statistics' values wait in a scratch file until their percentiles are settled.
    ScratchValueLog values;
    BatchStatistics cables(checking(o), &values);
    OutputSet set;
    Scratch summaryRows, csvRows;
    std::string error;
    const std::vector<InputFile> side = runSideInputs(o);
    RunInputSource inputs(files, side);
    bool ok = set.open(outputs, inputs, error) && values.open(outputs[0].path, error) &&
              (o.json || summaryRows.open(outputs[0].path, error)) &&
              (!csv || csvRows.open(o.summaryCsv, error)) &&
              (!o.json || set.append(0, jsonReportStart(o.command, o.job), error));
    if (!ok) std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
    if (!ok || !openRunArchive(o)) {
        set.abandon();
        return kExitBadInput;
    }
    const ProgressLine progress(o);
    int status = kExitOk;
    SummaryLayout layout;
    std::vector<double> levels; // the union of every file's level wavelengths, ascending
    const auto make = [&](size_t i, const std::string &path) { return analysisParts(o, i, path); };
    const auto take = [&](size_t i, const std::string &path, const FileParts &p) {
        progress.show(i, files.size(), path);
        printMessages(p, progress);
        status = worseExit(status, p.exit);
        if (statistics) cables.add(p.statistics);
        if (o.json) {
            if (!set.append(0, p.json, error)) return false;
        } else {
            std::string record;
            putSummary(record, p.summary);
            layout.add(p.summary);
            if (!summaryRows.writeRecord(record, error)) return false;
        }
        if (csv) {
            for (const auto &l : p.csv.levels) {
                const auto at = std::lower_bound(levels.begin(), levels.end(), l.first);
                if (at == levels.end() || *at != l.first) levels.insert(at, l.first);
            }
            std::string record;
            putCsv(record, p.csv);
            if (!csvRows.writeRecord(record, error)) return false;
        }
        return true;
    };
    ok = forEachFile(o, files, make, take, error) && cables.settle(kSettleValues, error);
    progress.clear();
    if (ok && o.json)
        ok = set.append(0, statistics ? jsonReportEndWithStatistics(cables) : jsonReportEnd(),
                        error);
    if (ok && !o.json) {
        ok = summaryRows.rewind(error) &&
             set.append(0, textSummaryHeading(o.command, layout), error);
        std::string record;
        while (ok && summaryRows.readRecord(record, error)) {
            Reader in(record);
            ok = set.append(0, textSummaryLine(getSummary(in), layout), error);
        }
        ok = ok && error.empty() && set.append(0, textSummaryEnd(layout), error);
        if (ok && statistics) ok = set.append(0, statisticsText(cables), error);
    }
    if (ok && !o.statsCsv.empty()) ok = set.append(statsCsv, statisticsCsv(cables, o.job), error);
    if (ok && csv) {
        ok = csvRows.rewind(error) &&
             set.append(1, summaryCsvHeading(o.command, levels, csvCategories(o), o.job), error);
        std::string record;
        while (ok && csvRows.readRecord(record, error)) {
            Reader in(record);
            ok = set.append(1, summaryCsvLine(getCsv(in), levels, o.job), error);
        }
        ok = ok && error.empty();
    }
    if (!ok || !set.commit(error)) {
        set.abandon();
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return worseExit(status, kExitBadInput);
    }
    return status;
}

int runReportBatch(const RunOptions &o, FileList &files, const ReportHeader &header,
                   const PdfBrowser &browser) {
    const std::vector<OutputFile> outputs = reportOutputs(o);
    // The page's output, if it has one, comes first; the PDF's, if asked for, last.
    const bool page = reportWritesPage(o);
    const size_t pdfOutput = outputs.size() - 1;
    OutputSet set;
    Scratch rows, sections;
    std::string error;
    const std::vector<InputFile> side = runSideInputs(o);
    RunInputSource inputs(files, side);
    if (!set.open(outputs, inputs, error) || !rows.open(outputs[0].path, error) ||
        !sections.open(outputs[0].path, error)) {
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return kExitBadInput;
    }
    int status = kExitOk;
    ReportCounts counts;
    BatchStatistics cables(header.checked);
    const auto make = [&](size_t i, const std::string &path) {
        return reportParts(o, header, i, files.size(), path);
    };
    const ProgressLine progress(o);
    const auto take = [&](size_t i, const std::string &path, const FileParts &p) {
        progress.show(i, files.size(), path);
        printMessages(p, progress);
        status = worseExit(status, p.exit);
        counts.add(p.status, p.checked, p.verdict);
        cables.add(p.statistics);
        return rows.write(p.row, error) && sections.write(p.section, error);
    };
    // The whole page to `sink`, from the scratch files; `paper` names a printed copy's sheet.
    // The cables' certificates come first, then the run, its statistics and their charts,
    // the summary, the fibres.
    const auto writePage = [&](const Sink &sink, const std::string &paper) {
        return put(sink, htmlReportHead(header, counts, &cables, paper) + statisticsHtml(cables) +
                             statisticsChartsHtml(cables)) &&
               put(sink, htmlSummaryStart(header)) && copyScratch(rows, sink, error) &&
               put(sink, htmlSummaryEnd()) && copyScratch(sections, sink, error) &&
               put(sink, htmlReportEnd());
    };
    // The report holds every file, the failed ones with the reason, so it is written
    // whatever their status; the exit status is the worst of them.
    bool ok = forEachFile(o, files, make, take, error);
    progress.clear();
    // The PDF first, from the printed copy: when the browser fails, nothing has gone to the
    // standard output and no target is replaced.
    if (ok && !o.pdf.empty()) {
        PdfPrint print;
        const Sink toPrint = [&](const char *data, size_t size) {
            return print.append(data, size, error);
        };
        ok = print.open(error) && writePage(toPrint, o.paper) && print.print(browser, error) &&
             print.copyTo(set, pdfOutput, error) && print.close(error);
    }
    if (ok && page) {
        const Sink toPage = [&](const char *data, size_t size) {
            return set.append(0, data, size, error);
        };
        ok = writePage(toPage, "");
    }
    ok = ok && set.commit(error);
    if (!ok) {
        set.abandon();
        std::fprintf(stderr, "dar4410: %s\n", printable(error).c_str());
        return worseExit(status, kExitBadInput);
    }
    return status;
}

} // namespace tool
