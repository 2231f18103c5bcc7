// Stand-in measurement data library: answers the sixteen calls from one settable record,
// keeps what is published, and counts every call (and logs its text while the program has
// the log on). Allocates nothing, so that allocation
// checks of the analysis library see only its own.
#include "vudu4410_sim.h"
#include "vudu4410.h"

#include "common/truncate.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

VsimState state;

constexpr int kEntryBytes = 96;
char logText[VSIM_LOG_CAPACITY][kEntryBytes];
int32_t logCount = 0;
// Off until the program turns it on: formatting a call's text costs many times the call,
// and a program that never reads the log (the analyzer) should not pay for it.
bool textLogged = false;

void logCall(const char *format, ...) __attribute__((format(printf, 1, 2)));

void logCall(const char *format, ...) {
    if (logCount < VSIM_LOG_CAPACITY) {
        if (textLogged) {
            va_list args;
            va_start(args, format);
            std::vsnprintf(logText[logCount], kEntryBytes, format, args);
            va_end(args);
        } else {
            logText[logCount][0] = '\0';
        }
    }
    if (logCount < INT32_MAX) ++logCount;
}

void setDefaults() {
    std::memset(&state, 0, sizeof state);
    state.lengthFactor = 1.0;
    state.saStartNm = 1200.0;
    state.saNmPerPosition = 1.0;
}

struct Init {
    Init() { setDefaults(); }
} init;

} // namespace

extern "C" {

VsimState *vsim_state(void) {
    return &state;
}

void vsim_reset(void) {
    setDefaults();
    vsim_log_clear();
}

void vsim_sa_set_count(int16_t count) {
    std::memcpy(state.saMatrix.bytes + 30, &count, 2);
}

void vsim_sa_set_wavelength(int32_t i, int32_t nanometres) {
    if (i < 0 || i >= VSIM_SA_MAX_WAVELENGTHS) return;
    std::memcpy(state.saMatrix.bytes + 32 + 4 * i, &nanometres, 4);
}

void vsim_sa_set_weight(int32_t k, int32_t i, double weight) {
    if (k < 0 || k > 3 || i < 0 || i >= VSIM_SA_MAX_WAVELENGTHS) return;
    std::memcpy(state.saMatrix.bytes + 432 + 800 * k + 8 * i, &weight, 8);
}

int32_t vsim_log_count(void) {
    return logCount;
}

const char *vsim_log_entry(int32_t index) {
    if (index < 0 || index >= logCount || index >= VSIM_LOG_CAPACITY) return "";
    return logText[index];
}

void vsim_log_clear(void) {
    logCount = 0;
}

void vsim_log_enable(int32_t on) {
    textLogged = on != 0;
}

// ---- The sixteen functions ----------------------------------------------------------

int32_t VUDU_CALL dg_cdSelectAprox(int32_t arg, int32_t mode) {
    logCall("dg_cdSelectAprox(%d, %d)", arg, mode);
    return state.aprox;
}

int32_t VUDU_CALL dg_cdSelectGraph(int32_t arg, int32_t mode) {
    logCall("dg_cdSelectGraph(%d, %d)", arg, mode);
    return state.graph;
}

int32_t VUDU_CALL dg_cdSelectWavelenNo(int32_t arg, int32_t mode) {
    logCall("dg_cdSelectWavelenNo(%d, %d)", arg, mode);
    return state.wavelenNo;
}

int32_t VUDU_CALL d2_mcond_wavelen2(int32_t n, int32_t arg, int32_t mode) {
    logCall("d2_mcond_wavelen2(%d, %d, %d)", n, arg, mode);
    return n >= 0 && n < 4 ? state.wavelength[n] : 0;
}

int32_t VUDU_CALL d2_mark_ast(int32_t n, int32_t arg, int32_t mode) {
    logCall("d2_mark_ast(%d, %d, %d)", n, arg, mode);
    return n >= 0 && n < 4 ? state.marker[n] : 0;
}

int32_t VUDU_CALL dg_wdmMark(int32_t n, int32_t arg, int32_t mode) {
    logCall("dg_wdmMark(%d, %d, %d)", n, arg, mode);
    return n >= 0 && n < 4 ? state.mark[n] : 0;
}

double VUDU_CALL d_disior(int32_t n, int32_t marker) {
    logCall("d_disior(%d, %d)", n, marker);
    return state.lengthFactor;
}

int32_t VUDU_CALL dg_cdGetDelay(double *delays, int32_t mode) {
    logCall("dg_cdGetDelay(ptr, %d)", mode);
    if (mode == 1) {
        std::memcpy(state.delays, delays, sizeof state.delays);
        ++state.delaysStored;
    }
    return 0;
}

int32_t VUDU_CALL dg_cdMaxMin(double *maximum, double *minimum, int32_t mode) {
    logCall("dg_cdMaxMin(ptr, ptr, %d)", mode);
    if (mode == 1) {
        state.cdMax = *maximum;
        state.cdMin = *minimum;
        ++state.cdMaxMinStored;
    } else if (mode == 0) {
        *maximum = state.cdMax;
        *minimum = state.cdMin;
    }
    return 0;
}

double VUDU_CALL dg_cdWdmZeroBun(double value, int32_t mode) {
    logCall("dg_cdWdmZeroBun(%.17g, %d)", value, mode);
    if (mode == 1) {
        state.zeroDisp = value;
        ++state.zeroDispStored;
    }
    return state.zeroDisp;
}

double VUDU_CALL dg_cdWdmSouBun(double value, int32_t mode) {
    logCall("dg_cdWdmSouBun(%.17g, %d)", value, mode);
    if (mode == 1) {
        state.totalDisp = value;
        ++state.totalDispStored;
    }
    return state.totalDisp;
}

int32_t VUDU_CALL dg_saGetSpectralAtt(double *attenuations) {
    logCall("dg_saGetSpectralAtt(ptr)");
    std::memcpy(attenuations, state.attenuation, sizeof state.attenuation);
    return 0;
}

void *VUDU_CALL dg_saMatrixData(void) {
    logCall("dg_saMatrixData()");
    return state.saMatrix.bytes;
}

int32_t VUDU_CALL dg_saGraphData(double **graph) {
    logCall("dg_saGraphData(ptr)");
    *graph = state.saGraph;
    return 0;
}

int32_t VUDU_CALL dg_saMaxMin(double *maximum, double *minimum, int32_t mode) {
    logCall("dg_saMaxMin(ptr, ptr, %d)", mode);
    if (mode == 1) {
        state.saMax = *maximum;
        state.saMin = *minimum;
        ++state.saMaxMinStored;
    }
    return 0;
}

int32_t VUDU_CALL dg_WavelenToPosition(double wavelength) {
    logCall("dg_WavelenToPosition(%.17g)", wavelength);
    const double position =
        std::floor((wavelength - state.saStartNm) / state.saNmPerPosition + 0.5);
    if (position != position) return -1;
    return dar::truncToInt32(position);
}

} // extern "C"
