#include "scalar_copy.h"

#include "vudu4410_sim.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

AnalysisExports copy;

// A one-point delay graph: the first call that asks for the vector path.
void choosePath(const AnalysisExports &library) {
    static double point[4];
    static CdGraphPos axis = {AXIS_WAVELENGTH, {}, 45000.0};
    vsim_state()->aprox = APROX_SELLMEIER3;
    vsim_state()->graph = CD_GRAPH_DELAY;
    library.setCdGraphDataPos(point, &axis);
    library.makeGraph();
    library.setCdGraphDataPos(nullptr, nullptr);
}

template <typename F> bool find(void *handle, const char *name, F *&function) {
    function = reinterpret_cast<F *>(dlsym(handle, name));
    if (function == nullptr) std::fprintf(stderr, "scalar copy: no %s\n", name);
    return function != nullptr;
}

} // namespace

const AnalysisExports &shippedExports() {
    static const AnalysisExports shipped = {
        a_SetCdGraphDataPos,    a_CDCalcCoef,  a_CDMakeGraph,          a_CDGetVertScale,
        a_CDGetZeroDispWavelen, a_CDCalcLevel, a_CDGetTotalDispersion,
    };
    return shipped;
}

bool loadScalarCopy() {
    choosePath(shippedExports());
    const char *given = std::getenv("DAR4410_SIMD");
    const std::string saved = given ? given : "";
    setenv("DAR4410_SIMD", "scalar", 1);
    // Its own symbols first, so that its calls of its own exports stay inside the copy;
    // the data library is the one already loaded.
    void *handle = dlopen(DAR_BENCH_SCALAR_COPY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    bool ok = handle != nullptr;
    if (!ok) std::fprintf(stderr, "scalar copy: %s\n", dlerror());
    ok = ok && find(handle, "a_SetCdGraphDataPos", copy.setCdGraphDataPos) &&
         find(handle, "a_CDCalcCoef", copy.calcCoef) &&
         find(handle, "a_CDMakeGraph", copy.makeGraph) &&
         find(handle, "a_CDGetVertScale", copy.getVertScale) &&
         find(handle, "a_CDGetZeroDispWavelen", copy.getZeroDispWavelen) &&
         find(handle, "a_CDCalcLevel", copy.calcLevel) &&
         find(handle, "a_CDGetTotalDispersion", copy.getTotalDispersion);
    if (ok) choosePath(copy);
    if (given)
        setenv("DAR4410_SIMD", saved.c_str(), 1);
    else
        unsetenv("DAR4410_SIMD");
    return ok;
}

const AnalysisExports &scalarCopyExports() {
    return copy;
}
