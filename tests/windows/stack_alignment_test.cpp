// Every export of DAR4410.dll called from a stack 4, 8 and 12 bytes past 16-byte
// alignment, as a 32-bit Windows caller may leave it (it guarantees 4 bytes only), and
// its results compared bit for bit with those of calls from an aligned stack: return
// values, every output, the whole graph buffers and what the data library was given.
// Vector code that spilled a 16- or 32-byte register to a stack slot it assumed aligned
// would fault or, with unaligned moves, still agree; a misaligned slot read by an
// aligned load faults. The program runs once per vector path (DAR4410_SIMD).
#include "dar4410.h"
#include "expected_names.h"
#include "sim_fixture.h"
#include "standard_fibre.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

extern "C" {
// Calls the __stdcall `function` with the argument words `args` (argBytes bytes) from a
// stack pointer `offset` bytes past 16-byte alignment at the call instruction (0: the
// alignment GCC's code expects there). Stores the return value at `result`: the double
// of st(0) when returnsDouble, else eax.
void dar_call_at_offset(FARPROC function, const uint32_t *args, uint32_t argBytes, uint32_t offset,
                        int32_t returnsDouble, void *result);
// The stack pointer of the last call instruction, to check the offset.
uint32_t dar_shim_esp_at_call;
}

__asm__(".text\n"
        ".globl _dar_call_at_offset\n"
        "_dar_call_at_offset:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl %esp, %ebx\n"     // restored after the call, whatever the callee pops
        "    movl 16(%ebp), %ecx\n" // argBytes
        "    movl %esp, %eax\n"
        "    subl %ecx, %eax\n"
        "    subl $32, %eax\n"
        "    andl $-16, %eax\n"
        "    addl 20(%ebp), %eax\n" // + offset
        "    movl %eax, %esp\n"
        "    movl 12(%ebp), %esi\n"
        "    movl %esp, %edi\n"
        "    cld\n"
        "    rep movsb\n"
        "    movl %esp, _dar_shim_esp_at_call\n"
        "    call *8(%ebp)\n"
        "    movl 28(%ebp), %ecx\n"
        "    cmpl $0, 24(%ebp)\n"
        "    je 1f\n"
        "    fstpl (%ecx)\n"
        "    jmp 2f\n"
        "1:  movl %eax, (%ecx)\n"
        "2:  movl %ebx, %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");

namespace {

// Argument words as __stdcall lays them out: a double in two, a pointer in one, a 16-bit
// value sign-extended in one.
void pack(std::vector<uint32_t> &words, double x) {
    uint32_t w[2];
    std::memcpy(w, &x, sizeof w);
    words.insert(words.end(), w, w + 2);
}
void pack(std::vector<uint32_t> &words, const void *p) {
    words.push_back(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)));
}
void pack(std::vector<uint32_t> &words, int16_t v) {
    words.push_back(static_cast<uint32_t>(static_cast<int32_t>(v)));
}

// What a run produced, in order, each value labelled by what it is.
struct Trace {
    std::vector<uint64_t> values;
    std::vector<std::string> labels;
    std::vector<std::string> dataLibraryCalls;

    void add(const std::string &label, uint64_t v) {
        values.push_back(v);
        labels.push_back(label);
    }
    void add(const std::string &label, int32_t v) { add(label, static_cast<uint64_t>(v)); }
    void add(const std::string &label, double x) {
        uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        add(label, bits);
    }
    void add(const std::string &label, const double *xs, size_t n) {
        for (size_t i = 0; i < n; ++i)
            add(label + "[" + std::to_string(i) + "]", xs[i]);
    }
    void takeLog() {
        for (int32_t i = 0; i < vsim_log_count() && i < VSIM_LOG_CAPACITY; ++i)
            dataLibraryCalls.emplace_back(vsim_log_entry(i));
        vsim_log_clear();
    }
};

// Calls exports by decorated name, all from one stack offset.
class Caller {
  public:
    explicit Caller(uint32_t offset) : offset_(offset) {}

    template <typename... A> int32_t integer(const char *decorated, A... args) {
        int32_t result = 0;
        call(decorated, 0, &result, args...);
        return result;
    }
    template <typename... A> double real(const char *decorated, A... args) {
        double result = 0;
        call(decorated, 1, &result, args...);
        return result;
    }
    template <typename... A> void procedure(const char *decorated, A... args) {
        int32_t ignored = 0;
        call(decorated, 0, &ignored, args...);
    }

    const std::set<std::string> &called() const { return called_; }
    bool offsetsHeld() const { return offsetsHeld_; }

  private:
    template <typename... A>
    void call(const char *decorated, int32_t returnsDouble, void *result, A... args) {
        static const HMODULE dll = LoadLibraryA("DAR4410.dll");
        const FARPROC function = dll != nullptr ? GetProcAddress(dll, decorated) : nullptr;
        if (function == nullptr) {
            ADD_FAILURE() << "DAR4410.dll has no export " << decorated;
            return;
        }
        std::vector<uint32_t> words;
        (pack(words, args), ...);
        dar_call_at_offset(function, words.data(), static_cast<uint32_t>(4 * words.size()), offset_,
                           returnsDouble, result);
        offsetsHeld_ = offsetsHeld_ && (dar_shim_esp_at_call & 15u) == offset_;
        called_.insert(decorated);
    }

    uint32_t offset_;
    std::set<std::string> called_;
    bool offsetsHeld_ = true;
};

struct AxisCase {
    const char *name;
    int16_t kind;
    double scale; // points: 1 + trunc((450 or 60) / scale * 50)
};
// 451, 11251 and 3001 points: whole vectors and every remainder.
const AxisCase kAxes[] = {
    {"wavelength50", AXIS_WAVELENGTH, 50.0},
    {"wavelength2", AXIS_WAVELENGTH, 2.0},
    {"frequency1", AXIS_FREQUENCY, 1.0},
};

double graph[32768];

// Every export over every approximation, graph selection and axis of the standard fibre,
// then an attenuation graph; everything recorded.
Trace runEverything(Caller &c) {
    Trace t;
    VsimState &s = *vsim_state();
    vsim_log_enable(1); // what the data library was given is compared too
    for (int32_t kind : {APROX_SELLMEIER3, APROX_QUADRATIC, APROX_SELLMEIER5}) {
        const std::string k = "kind" + std::to_string(kind) + ".";
        vsim_reset();
        setStandardFibre(s);
        s.aprox = kind;
        t.add(k + "CDCalcCoef", c.integer("_a_CDCalcCoef@0"));
        double coef[5] = {};
        t.add(k + "CDGetCoef", c.integer("_a_CDGetCoef@4", static_cast<void *>(coef)));
        t.add(k + "coef", coef, 5);
        double delay = 0, dispersion = 0, slope = 0;
        t.add(k + "CDCalcLevel",
              c.integer("_a_CDCalcLevel@20", 1550.0, static_cast<void *>(&delay),
                        static_cast<void *>(&dispersion), static_cast<void *>(&slope)));
        t.add(k + "delay", delay);
        t.add(k + "dispersion", dispersion);
        t.add(k + "slope", slope);
        double zero = 0;
        t.add(k + "CDGetZeroDispWavelen",
              c.integer("_a_CDGetZeroDispWavelen@4", static_cast<void *>(&zero)));
        t.add(k + "zero", zero);
        double total = 0;
        t.add(k + "CDGetTotalDispersion",
              c.integer("_a_CDGetTotalDispersion@12", 1550.0, static_cast<void *>(&total)));
        t.add(k + "total", total);

        for (const AxisCase &axis : kAxes) {
            const std::string a = k + axis.name + ".";
            CdGraphPos pos = {};
            pos.axisKind = axis.kind;
            pos.scale = axis.scale;
            c.procedure("_a_SetCdGraphDataPos@8", static_cast<void *>(graph),
                        static_cast<void *>(&pos));
            for (int32_t selection : {CD_GRAPH_DELAY, CD_GRAPH_DISPERSION, CD_GRAPH_SLOPE}) {
                const std::string g = a + "graph" + std::to_string(selection) + ".";
                std::memset(graph, 0xA5, sizeof graph);
                s.graph = selection;
                t.add(g + "CDMakeGraph", c.integer("_a_CDMakeGraph@0"));
                t.add(g + "buffer", graph, sizeof graph / sizeof graph[0]);
                t.add(g + "cdMax", s.cdMax);
                t.add(g + "cdMin", s.cdMin);
                double division = 0, offset = 0;
                t.add(g + "CDGetVertScale",
                      c.integer("_a_CDGetVertScale@8", static_cast<void *>(&division),
                                static_cast<void *>(&offset)));
                t.add(g + "division", division);
                t.add(g + "offset", offset);
            }
            t.add(a + "WlenToPosition", c.integer("_a_WlenToPosition@8", 1400.3));
            t.add(a + "FreqToPosition", c.integer("_a_FreqToPosition@8", 200.7));
            t.add(a + "PositionToWlen", c.real("_a_PositionToWlen@4", int16_t{37}));
            t.add(a + "PositionToFreq", c.real("_a_PositionToFreq@4", int16_t{-5}));
        }
        t.add(k + "WlenToFreq", c.real("_a_WlenToFreq@12", 1310.123, int16_t{3}));
        t.add(k + "FreqToWlen", c.real("_a_FreqToWlen@12", 228.9, int16_t{-2}));
        t.add(k + "published.delays", s.delays, 4);
        t.add(k + "published.zeroDisp", s.zeroDisp);
        t.add(k + "published.totalDisp", s.totalDisp);
        t.takeLog();
    }

    vsim_reset();
    const double attenuation[4] = {0.35, 0.31, 0.19, 0.21};
    std::memcpy(s.attenuation, attenuation, sizeof attenuation);
    vsim_sa_set_count(3);
    vsim_sa_set_wavelength(0, 1310);
    vsim_sa_set_wavelength(1, 1490);
    vsim_sa_set_wavelength(2, 1625);
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t w = 0; w < 4; ++w)
            vsim_sa_set_weight(w, i, 0.25 * (1 + ((w + i) % 3)));
    t.add("SAMakeGraph", c.integer("_a_SAMakeGraph@0"));
    t.add("saGraph", s.saGraph, VSIM_SA_POSITIONS);
    t.add("saMax", s.saMax);
    t.add("saMin", s.saMin);
    double level = 0;
    t.add("SACalcLevel", c.integer("_a_SACalcLevel@12", 1550.0, static_cast<void *>(&level)));
    t.add("level", level);
    t.takeLog();
    return t;
}

TEST(StackAlignment, EveryExportGivesTheAlignedBitsFromAMisalignedStack) {
    const char *path = std::getenv("DAR4410_SIMD");
    std::printf("DAR4410_SIMD=%s\n", path != nullptr ? path : "(unset)");

    Caller aligned(0);
    const Trace reference = runEverything(aligned);
    EXPECT_TRUE(aligned.offsetsHeld());
    const std::set<std::string> all(std::begin(kExpected_exports), std::end(kExpected_exports));
    ASSERT_EQ(all, aligned.called()) << "not every export is called";
    // Something was computed: the first fit succeeded.
    ASSERT_EQ(DAR_OK, static_cast<int32_t>(reference.values.front()));

    for (uint32_t offset : {4u, 8u, 12u}) {
        Caller misaligned(offset);
        const Trace t = runEverything(misaligned);
        EXPECT_TRUE(misaligned.offsetsHeld()) << "the shim missed offset " << offset;
        ASSERT_EQ(reference.values.size(), t.values.size());
        size_t differing = 0;
        for (size_t i = 0; i < t.values.size(); ++i) {
            if (t.values[i] == reference.values[i]) continue;
            if (++differing <= 10)
                ADD_FAILURE() << "offset " << offset << ": " << t.labels[i] << " is 0x" << std::hex
                              << t.values[i] << ", aligned 0x" << reference.values[i] << std::dec;
        }
        EXPECT_EQ(0u, differing) << "values differing at offset " << offset;
        EXPECT_EQ(reference.dataLibraryCalls, t.dataLibraryCalls)
            << "the data library was called otherwise at offset " << offset;
    }
}

} // namespace
