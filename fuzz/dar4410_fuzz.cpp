// libFuzzer harness of the analysis library, linked with its real objects and the
// stand-in data library. Each input is a program: a sequence of operations that set the
// stand-in's answers, the axis record, the binding or the stored coefficients, and calls
// of the sixteen exports. Beyond crashes and sanitizer reports, every call is checked
// against what the library promises:
//  - the dispersion graph is written in elements 0..N-1 and nowhere else (a guard region
//    follows), N computed from the record as the header documents, and not at all on -1;
//  - the attenuation graph is written only within its 451 elements, wholly on success,
//    and left as it was on -1 (the stand-in's record, which follows it, is never written);
//  - outputs and published results are left as they were where a call returns -1, and on
//    success the value written is the value published;
//  - no export changes any of the stand-in's fields except the ones it publishes;
//  - every operation runs under the floating-point state that the input last chose for
//    the host (rounding, x87 precision, flush-to-zero, denormals-are-zero, exceptions
//    masked), and the harness computes its expectations under it too; every fit leaves
//    the default state, whatever state it was given (traps unmasked included), and no
//    other export changes the floating-point control state;
//  - the vertical scale returns, always with both outputs written.
// The library runs on the vector path that DAR4410_SIMD names, read at its first call
// (scripts/test-fuzz.sh runs the target once per path); an input's graph points and
// five-term searches are bounded, so that a long campaign keeps its throughput.
#include "byte_reader.h"
#include "fp_state.h"

#include "dar4410.h"
#include "dispersion/coefficients.h"
#include "standard_fibre.h"
#include "vudu4410.h"
#include "vudu4410_sim.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// ---- Failure reporting ----------------------------------------------------------------

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "dar4410_fuzz: %s\n", what);
    std::abort();
}

void check(bool ok, const char *what) {
    if (!ok) fail(what);
}

// ---- Values that no call can produce from an input ------------------------------------

// A quiet NaN with a payload of its own: inputs only carry the plain quiet NaN, and
// arithmetic never invents a payload, so a slot holding this was not written.
constexpr uint64_t kMarkerBits = 0x7FFDEADBEEF00001ull;

double marker() {
    double d;
    std::memcpy(&d, &kMarkerBits, sizeof d);
    return d;
}

bool isMarker(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits == kMarkerBits;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

int16_t low16(int32_t v) {
    const int32_t bits = v & 0xFFFF;
    return static_cast<int16_t>(bits >= 0x8000 ? bits - 0x10000 : bits);
}

bool validKind(int16_t kind) {
    return kind == APROX_SELLMEIER3 || kind == APROX_QUADRATIC || kind == APROX_SELLMEIER5;
}

// ---- The caller's side: graph buffer and axis record -----------------------------------

constexpr int kMaxPoints = 32767;
constexpr int kGuard = 64;
double graphBuffer[kMaxPoints + kGuard];

// The application's record may be longer than the two fields read.
struct AppRecord {
    CdGraphPos pos;
    double trailing[4];
} record;

double *boundGraph = nullptr;
const CdGraphPos *boundRecord = nullptr;

void bind(uint8_t how) {
    double *graph = (how & 1) ? nullptr : graphBuffer;
    CdGraphPos *pos = (how & 2) ? nullptr : &record.pos;
    a_SetCdGraphDataPos(graph, pos);
    boundGraph = graph;
    boundRecord = pos;
}

// The point count the header documents, 0 when the scale gives no valid count.
int expectedPoints() {
    if (boundRecord == nullptr) return 0;
    const double span = boundRecord->axisKind == AXIS_WAVELENGTH ? 450.0 : 60.0;
    const double scale = boundRecord->scale;
    if (!(scale > 0.0) || !std::isfinite(scale)) return 0;
    const double steps = (span / scale) * 50.0;
    if (!(steps < kMaxPoints)) return 0;
    return 1 + static_cast<int>(steps);
}

// ---- The stand-in's state: snapshots and allowed changes -------------------------------

struct Field {
    size_t offset, size;
};
#define FIELD(name)                                                                                \
    Field {                                                                                        \
        offsetof(VsimState, name), sizeof(VsimState::name)                                         \
    }

static_assert(offsetof(VsimState, saMatrix) ==
                  offsetof(VsimState, saGraph) + VSIM_SA_POSITIONS * sizeof(double),
              "the record guards the end of the attenuation graph");

VsimState before;

// The harness's own loops over the stand-in's state and the graph buffer run for every
// call, element by element; traced for coverage, their comparisons cost most of an input's
// time and find nothing in the library.
#define NOT_TRACED __attribute__((no_sanitize("coverage")))

void snapshot() {
    std::memcpy(&before, vsim_state(), sizeof before);
}

// Every byte of the stand-in's state equals the snapshot's, except in `allowed`.
NOT_TRACED void expectUnchangedExcept(std::initializer_list<Field> allowed, const char *what) {
    const unsigned char *now = reinterpret_cast<const unsigned char *>(vsim_state());
    const unsigned char *was = reinterpret_cast<const unsigned char *>(&before);
    // The snapshot with the allowed fields as they are now: equal to the state unless a
    // byte outside them changed, which the loop then finds.
    static VsimState expected;
    std::memcpy(&expected, &before, sizeof expected);
    for (const Field &f : allowed)
        std::memcpy(reinterpret_cast<unsigned char *>(&expected) + f.offset, now + f.offset,
                    f.size);
    if (std::memcmp(now, &expected, sizeof(VsimState)) == 0) return;
    for (size_t i = 0; i < sizeof(VsimState); ++i) {
        if (now[i] == was[i]) continue;
        bool ok = false;
        for (const Field &f : allowed)
            ok = ok || (i >= f.offset && i < f.offset + f.size);
        if (!ok) {
            std::fprintf(stderr, "dar4410_fuzz: byte %zu of the stand-in's state\n", i);
            fail(what);
        }
    }
}

// The largest and smallest of `count` doubles: from the first, strict comparisons.
void scan(const double *v, int count, double &max, double &min) {
    max = min = v[0];
    for (int i = 1; i < count; ++i) {
        if (v[i] > max) max = v[i];
        if (v[i] < min) min = v[i];
    }
}

int32_t logDelta(int32_t since) {
    return vsim_log_count() - since;
}

// ---- Calls with their checks -----------------------------------------------------------

// The floating-point state that the host leaves for every operation (perturbHost's
// selector; 0 is the default).
uint8_t hostFloatingPoint = 0;

// What one input may cost. A graph point costs up to six pow calls and a five-term search
// up to 435 evaluations of eight; unbounded, an input of 256 operations could make 256
// graphs of 32767 points, and a campaign's throughput would fall fivefold as libFuzzer
// lengthens its inputs. Past the budget those calls are skipped (their operation's bytes
// are still read), so an input means the same up to the point where it runs out.
constexpr int kGraphPointBudget = 1 << 16; // dispersion-graph points per input
constexpr int kSearchBudget = 16;          // five-term searches per input
int graphPointsLeft = 0;
int searchesLeft = 0;

// Elements [0, graphDirty) of the graph buffer may hold values; the rest holds markers,
// as every call checks for the elements up to a guard past its last, and every input for
// the whole buffer at its end.
int graphDirty = kMaxPoints + kGuard;

// A buffer of markers the size of the graph buffer, to copy and compare whole ranges.
const double *markers() {
    static double *const all = [] {
        static double m[kMaxPoints + kGuard];
        for (double &d : m)
            d = marker();
        return m;
    }();
    return all;
}

NOT_TRACED void expectGraphMarkersFrom(int first, const char *what) {
    const size_t bytes = (kMaxPoints + kGuard - first) * sizeof(double);
    if (std::memcmp(graphBuffer + first, markers() + first, bytes) == 0) return;
    for (int i = first; i < kMaxPoints + kGuard; ++i) {
        if (!isMarker(graphBuffer[i])) {
            std::fprintf(stderr, "dar4410_fuzz: element %d\n", i);
            fail(what);
        }
    }
}

void callFit(uint8_t fpHow) {
    const dar::CdCoefficients was = dar::cdCoef;
    const bool kindOk = validKind(low16(vsim_state()->aprox));
    snapshot();
    fpstate::perturb(fpHow);
    const int32_t status = a_CDCalcCoef();
    const fpstate::Control after = fpstate::current();
    // The host's state again for what follows (the fit's own may have unmasked traps).
    fpstate::restoreDefault();
    fpstate::perturbHost(hostFloatingPoint);
    check(fpstate::isDefault(after), "a_CDCalcCoef left a floating-point state not the default");
    check(status == 0 || status == -1, "a_CDCalcCoef status");
    if (!kindOk) check(status == -1, "a_CDCalcCoef accepted an unknown kind");
    if (status == -1) {
        const double k[5] = {was.K0, was.K1, was.K2, was.K3, was.K4};
        const double n[5] = {dar::cdCoef.K0, dar::cdCoef.K1, dar::cdCoef.K2, dar::cdCoef.K3,
                             dar::cdCoef.K4};
        for (int i = 0; i < 5; ++i)
            check(sameBits(k[i], n[i]), "a failed fit changed a coefficient");
    }
    if (!kindOk) {
        check(sameBits(was.delayMin, dar::cdCoef.delayMin) &&
                  sameBits(was.delayMax, dar::cdCoef.delayMax),
              "a fit of an unknown kind changed the delay range");
        expectUnchangedExcept({}, "a fit of an unknown kind published");
    } else {
        expectUnchangedExcept({FIELD(delays), FIELD(delaysStored)}, "a_CDCalcCoef");
    }
}

void callLevel(double wavelength) {
    const int16_t kind = low16(vsim_state()->aprox);
    const bool refused = !validKind(kind) || (kind == APROX_SELLMEIER3 &&
                                              (wavelength == 0.0 || wavelength != wavelength));
    double out[3] = {marker(), marker(), marker()};
    snapshot();
    const int32_t status = a_CDCalcLevel(wavelength, &out[0], &out[1], &out[2]);
    check(status == (refused ? -1 : 0), "a_CDCalcLevel status");
    for (double d : out)
        check(isMarker(d) == refused, "a_CDCalcLevel outputs");
    expectUnchangedExcept({}, "a_CDCalcLevel changed the stand-in");
}

NOT_TRACED void clearGraph() {
    std::memcpy(graphBuffer, markers(), graphDirty * sizeof(double));
}

// Elements 0..written-1 written, and up to a guard past them nothing else; the rest of the
// buffer is checked at the input's end.
NOT_TRACED void expectGraphWritten(int written) {
    const int checked =
        written + kGuard < kMaxPoints + kGuard ? written + kGuard : kMaxPoints + kGuard;
    graphDirty = checked;
    for (int i = 0; i < checked; ++i) {
        if (isMarker(graphBuffer[i]) != (i >= written)) {
            std::fprintf(stderr, "dar4410_fuzz: element %d of %d\n", i, written);
            fail(i < written ? "graph element not written" : "graph written beyond N-1");
        }
    }
}

void callMakeGraph() {
    const int n = expectedPoints();
    const bool ok = boundGraph != nullptr && n > 0 && validKind(low16(vsim_state()->aprox)) &&
                    low16(vsim_state()->graph) >= CD_GRAPH_DELAY &&
                    low16(vsim_state()->graph) <= CD_GRAPH_SLOPE;
    if (ok && n > graphPointsLeft) return;
    if (ok) graphPointsLeft -= n;
    clearGraph();
    snapshot();
    const int32_t status = a_CDMakeGraph();
    check(status == (ok ? 0 : -1), "a_CDMakeGraph status");
    expectGraphWritten(status == 0 ? n : 0);
    if (status != 0) {
        expectUnchangedExcept({}, "a failed a_CDMakeGraph published");
        return;
    }
    expectUnchangedExcept({FIELD(cdMax), FIELD(cdMin), FIELD(cdMaxMinStored)}, "a_CDMakeGraph");
    double max, min;
    scan(graphBuffer, n, max, min);
    check(sameBits(max, vsim_state()->cdMax) && sameBits(min, vsim_state()->cdMin) &&
              vsim_state()->cdMaxMinStored == before.cdMaxMinStored + 1,
          "a_CDMakeGraph published another maximum and minimum");
}

void callGetCoef() {
    const int16_t kind = low16(vsim_state()->aprox);
    double out[5] = {marker(), marker(), marker(), marker(), marker()};
    snapshot();
    const int32_t status = a_CDGetCoef(out);
    check(status == (validKind(kind) ? kind : -1), "a_CDGetCoef status");
    const dar::CdCoefficients &k = dar::cdCoef;
    const double first = kind == APROX_SELLMEIER3 ? k.K1 : k.K0;
    const double second = kind == APROX_SELLMEIER3 ? k.K0 : k.K1;
    check(sameBits(out[0], first) && sameBits(out[1], second) && sameBits(out[2], k.K2) &&
              sameBits(out[3], k.K3) && sameBits(out[4], k.K4),
          "a_CDGetCoef array");
    expectUnchangedExcept({}, "a_CDGetCoef changed the stand-in");
}

void callZeroDispersion() {
    const int16_t kind = low16(vsim_state()->aprox);
    if (kind == APROX_SELLMEIER5 && searchesLeft-- <= 0) return;
    double out = marker();
    snapshot();
    const int32_t calls = vsim_log_count();
    const int32_t status = a_CDGetZeroDispWavelen(&out);
    check(status == 0 || status == -1, "a_CDGetZeroDispWavelen status");
    if (!validKind(kind)) check(status == -1, "zero dispersion of an unknown kind");
    if (status == -1) {
        check(isMarker(out), "a failed a_CDGetZeroDispWavelen wrote its output");
        expectUnchangedExcept({}, "a failed a_CDGetZeroDispWavelen published");
    } else {
        check(!isMarker(out), "a_CDGetZeroDispWavelen did not write its output");
        expectUnchangedExcept({FIELD(zeroDisp), FIELD(zeroDispStored)}, "a_CDGetZeroDispWavelen");
        check(sameBits(out, vsim_state()->zeroDisp) &&
                  vsim_state()->zeroDispStored == before.zeroDispStored + 1,
              "zero-dispersion wavelength written and published differ");
    }
    // The kind, at most 421 evaluations that read it again, and the publication. Under a
    // directed rounding the third bracket may come out at 0.01 nm or just above, which
    // takes a fourth pass: at most 400 + 3 * 11 evaluations.
    if (kind == APROX_SELLMEIER5) {
        const int32_t most = hostFloatingPoint % 4 == 0 ? 423 : 435;
        check(logDelta(calls) <= (status == 0 ? most : 401), "too many search evaluations");
        if (status == 0) check(out > 1300.0 && out <= 1699.0, "search result outside its band");
    } else {
        check(logDelta(calls) == (status == 0 ? 2 : 1), "closed form made other calls");
    }
}

void callTotalDispersion(double wavelength) {
    const int16_t kind = low16(vsim_state()->aprox);
    const bool refused = !validKind(kind) || (kind == APROX_SELLMEIER3 &&
                                              (wavelength == 0.0 || wavelength != wavelength));
    double out = marker();
    snapshot();
    const int32_t status = a_CDGetTotalDispersion(wavelength, &out);
    check(status == (refused ? -1 : 0), "a_CDGetTotalDispersion status");
    if (refused) {
        check(isMarker(out), "a failed a_CDGetTotalDispersion wrote its output");
        expectUnchangedExcept({}, "a failed a_CDGetTotalDispersion published");
    } else {
        check(!isMarker(out), "a_CDGetTotalDispersion did not write its output");
        expectUnchangedExcept({FIELD(totalDisp), FIELD(totalDispStored)}, "a_CDGetTotalDispersion");
        check(sameBits(out, vsim_state()->totalDisp) &&
                  vsim_state()->totalDispStored == before.totalDispStored + 1,
              "total dispersion written and published differ");
    }
}

void callVertScale() {
    double division = marker(), offset = marker();
    snapshot();
    const int32_t calls = vsim_log_count();
    const int32_t status = a_CDGetVertScale(&division, &offset);
    check(status == 0, "a_CDGetVertScale status");
    check(!isMarker(division) && !isMarker(offset), "a_CDGetVertScale left an output");
    check(logDelta(calls) == 2, "a_CDGetVertScale calls");
    expectUnchangedExcept({}, "a_CDGetVertScale changed the stand-in");
}

// The attenuation-graph position of a wavelength, as the library must read it.
int16_t saPosition(double wavelength) {
    return low16(dg_WavelenToPosition(wavelength));
}

bool onSaGraph(int16_t p) {
    return p >= 0 && p < VSIM_SA_POSITIONS;
}

void callSaMakeGraph() {
    VsimState &s = *vsim_state();
    int16_t count;
    std::memcpy(&count, s.saMatrix.bytes + 30, sizeof count);
    bool ok = count >= 1 && count <= VSIM_SA_MAX_WAVELENGTHS;
    for (int i = 0; ok && i < count; ++i) {
        int32_t nm;
        std::memcpy(&nm, s.saMatrix.bytes + 32 + 4 * i, sizeof nm);
        ok = onSaGraph(saPosition(static_cast<double>(nm)));
    }
    for (double &d : s.saGraph)
        d = marker();
    snapshot();
    const int32_t status = a_SAMakeGraph();
    check(status == (ok ? 0 : -1), "a_SAMakeGraph status");
    if (status != 0) {
        expectUnchangedExcept({}, "a failed a_SAMakeGraph changed the graph or published");
        return;
    }
    expectUnchangedExcept({FIELD(saGraph), FIELD(saMax), FIELD(saMin), FIELD(saMaxMinStored)},
                          "a_SAMakeGraph");
    for (double d : s.saGraph)
        check(!isMarker(d), "attenuation graph position not written");
    double max, min;
    scan(s.saGraph, VSIM_SA_POSITIONS, max, min);
    check(sameBits(max, s.saMax) && sameBits(min, s.saMin) &&
              s.saMaxMinStored == before.saMaxMinStored + 1,
          "a_SAMakeGraph published another maximum and minimum");
}

void callSaLevel(double wavelength) {
    const int16_t p = saPosition(wavelength);
    double out = marker();
    snapshot();
    const int32_t status = a_SACalcLevel(wavelength, &out);
    check(status == (onSaGraph(p) ? 0 : -1), "a_SACalcLevel status");
    check(onSaGraph(p) ? sameBits(out, vsim_state()->saGraph[p]) : isMarker(out),
          "a_SACalcLevel output");
    expectUnchangedExcept({}, "a_SACalcLevel changed the stand-in");
}

void callConversions(ByteReader &in) {
    const int16_t position = low16(in.integer());
    const int16_t digits = static_cast<int16_t>(in.byte() % 41 - 20);
    const double value = in.real();
    snapshot();
    volatile double sink = 0.0;
    sink = sink + a_WlenToPosition(value) + a_FreqToPosition(value);
    sink = sink + a_PositionToWlen(position) + a_PositionToFreq(position);
    sink = sink + a_WlenToFreq(value, digits) + a_FreqToWlen(value, digits);
    expectUnchangedExcept({}, "a conversion changed the stand-in");
}

// ---- Set-up operations -----------------------------------------------------------------

// Five-term coefficients whose dispersion 2*l - 2*K3*l^-3 is zero at `nm`.
void setZeroDispersionAt(double nm) {
    dar::cdCoef.K0 = 0.0;
    dar::cdCoef.K1 = 1.0;
    dar::cdCoef.K2 = 0.0;
    dar::cdCoef.K3 = nm * nm * nm * nm;
    dar::cdCoef.K4 = 0.0;
}

// `count` output wavelengths from `first` nm in steps of `step` nm.
void setSaRamp(int16_t count, int32_t first, int32_t step) {
    vsim_sa_set_count(count);
    for (int i = 0; i < VSIM_SA_MAX_WAVELENGTHS; ++i)
        vsim_sa_set_wavelength(i, static_cast<int32_t>(first + static_cast<int64_t>(step) * i));
}

enum Op : uint8_t {
    SetAprox,
    SetGraph,
    SetWavelenNo,
    SetWavelength,
    SetMarker,
    SetMark,
    SetLengthFactor,
    SetAttenuation,
    SetSaAxis,
    SetCdMaxMin,
    SetSaCount,
    SetSaWavelength,
    SetSaWeight,
    SetSaRamp,
    SetRecord,
    Bind,
    SetCoefficient,
    SetMeasurementPreset,
    SetZeroDispersionPreset,
    CallFit,
    CallLevel,
    CallMakeGraph,
    CallGetCoef,
    CallZeroDispersion,
    CallTotalDispersion,
    CallVertScale,
    CallSaMakeGraph,
    CallSaLevel,
    CallConversions,
    SetHostFloatingPoint,
    OpCount
};

void run(ByteReader &in) {
    VsimState &s = *vsim_state();
    switch (in.byte() % OpCount) {
    case SetAprox:
        s.aprox = in.integer();
        break;
    case SetGraph:
        s.graph = in.integer();
        break;
    case SetWavelenNo:
        s.wavelenNo = in.integer();
        break;
    case SetWavelength: {
        const int n = in.byte() & 3;
        s.wavelength[n] = in.integer();
        break;
    }
    case SetMarker: {
        const int n = in.byte() & 3;
        s.marker[n] = in.integer();
        break;
    }
    case SetMark: {
        const int n = in.byte() & 3;
        s.mark[n] = in.integer();
        break;
    }
    case SetLengthFactor:
        s.lengthFactor = in.real();
        break;
    case SetAttenuation: {
        const int k = in.byte() & 3;
        s.attenuation[k] = in.real();
        break;
    }
    case SetSaAxis:
        s.saStartNm = in.real();
        s.saNmPerPosition = in.real();
        break;
    case SetCdMaxMin:
        s.cdMax = in.real();
        s.cdMin = in.real();
        break;
    case SetSaCount:
        vsim_sa_set_count(static_cast<int16_t>(in.byte() % 126 - 5));
        break;
    case SetSaWavelength: {
        const int i = in.byte() % VSIM_SA_MAX_WAVELENGTHS;
        vsim_sa_set_wavelength(i, in.integer());
        break;
    }
    case SetSaWeight: {
        const int k = in.byte() & 3;
        const int i = in.byte() % VSIM_SA_MAX_WAVELENGTHS;
        vsim_sa_set_weight(k, i, in.real());
        break;
    }
    case SetSaRamp: {
        const int16_t count = static_cast<int16_t>(in.byte() % 126 - 5);
        const int32_t first = in.integer();
        const int32_t step = static_cast<int8_t>(in.byte());
        setSaRamp(count, first, step);
        break;
    }
    case SetRecord:
        record.pos.axisKind = low16(in.integer());
        record.pos.scale = in.real();
        break;
    case Bind:
        bind(in.byte());
        break;
    case SetCoefficient: {
        double *k[7] = {&dar::cdCoef.K0,      &dar::cdCoef.K1, &dar::cdCoef.K2,
                        &dar::cdCoef.K3,      &dar::cdCoef.K4, &dar::cdCoef.delayMin,
                        &dar::cdCoef.delayMax};
        *k[in.byte() % 7] = in.real();
        break;
    }
    case SetMeasurementPreset:
        setStandardFibre(*vsim_state());
        break;
    case SetZeroDispersionPreset:
        setZeroDispersionAt(1250.0 + 2.0 * in.byte() + 0.01 * in.byte());
        break;
    case CallFit:
        callFit(in.byte());
        break;
    case CallLevel:
        callLevel(in.real());
        break;
    case CallMakeGraph:
        callMakeGraph();
        break;
    case CallGetCoef:
        callGetCoef();
        break;
    case CallZeroDispersion:
        callZeroDispersion();
        break;
    case CallTotalDispersion:
        callTotalDispersion(in.real());
        break;
    case CallVertScale:
        callVertScale();
        break;
    case CallSaMakeGraph:
        callSaMakeGraph();
        break;
    case CallSaLevel:
        callSaLevel(in.real());
        break;
    case CallConversions:
        callConversions(in);
        break;
    case SetHostFloatingPoint:
        hostFloatingPoint = in.byte();
        break;
    }
}

// Every input starts from a freshly loaded library: nothing bound, coefficients zero.
void startFresh() {
    fpstate::restoreDefault();
    hostFloatingPoint = 0;
    vsim_reset();
    dar::cdCoef = dar::CdCoefficients{};
    record = AppRecord{{AXIS_WAVELENGTH, {}, 50.0}, {}};
    bind(3);
    graphPointsLeft = kGraphPointBudget;
    searchesLeft = kSearchBudget;
}

constexpr int kMaxOperations = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    startFresh();
    ByteReader in(data, size);
    for (int op = 0; op < kMaxOperations && !in.empty(); ++op) {
        fpstate::perturbHost(hostFloatingPoint);
        const fpstate::Control control = fpstate::current();
        run(in);
        check(fpstate::current() == control, "an export changed the floating-point control");
        fpstate::restoreDefault();
    }
    expectGraphMarkersFrom(graphDirty, "graph written beyond N-1");
    return 0;
}
