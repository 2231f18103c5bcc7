// Vertical scale of the dispersion graph: a division from the series ..., 0.1, 0.2, 0.5,
// 1, 2, 5, 10, ... and a bottom value that is a whole multiple of it, such that five
// divisions above the bottom reach the graph's maximum.
#include "common/power.h"
#include "common/truncate.h"
#include "common/zero_or_nan.h"
#include "dar4410.h"
#include "datalib/datalib.h"
#include "dispersion/coefficients.h"
#include "dispersion/decade.h"

#include <cmath>

namespace {

// Steps by the size of the raw division: the first threshold that the mantissa lies
// strictly below picks the candidate in the same place; pass 1 moves one place along the
// series.
struct StepTable {
    double threshold[3];
    double candidate[2][3];
};
constexpr StepTable kLarge = {{2.0, 5.0, 10.0}, {{2.0, 5.0, 10.0}, {5.0, 10.0, 20.0}}};
constexpr StepTable kSmall = {{0.2, 0.5, 1.0}, {{0.2, 0.5, 1.0}, {0.5, 1.0, 2.0}}};

constexpr int kPasses = 2;

double step(const StepTable &table, int pass, double mantissa) {
    for (int i = 0; i < 3; ++i) {
        if (mantissa < table.threshold[i]) return table.candidate[pass][i];
    }
    // A mantissa below no threshold is taken as it is in pass 0; pass 1 then takes its
    // largest candidate, which doubles the division, so the passes always end.
    return pass == 0 ? mantissa : table.candidate[pass][2];
}

} // namespace

extern "C" DAR_API int32_t DAR_CALL a_CDGetVertScale(double *division, double *offset) {
    using namespace dar;
    double maximum, minimum;
    dg_cdMaxMin(&maximum, &minimum, 0);
    if (selectedGraph() == CD_GRAPH_DELAY) {
        // The delay graph's range also covers the measured relative delays.
        if (maximum < cdCoef.delayMax) maximum = cdCoef.delayMax;
        if (minimum > cdCoef.delayMin) minimum = cdCoef.delayMin;
    }
    const double raw = (maximum - minimum) * 0.2;
    if (isZeroOrNaN(raw)) {
        *division = 1.0;
        *offset = static_cast<double>(truncToInt32(minimum)) - 2.0;
        return DAR_OK;
    }
    const double unit = runtimePow(10.0, static_cast<double>(exactDecade(raw)));
    const double mantissa = std::fabs(raw / unit);
    const StepTable &table = std::fabs(raw) >= 1.0 ? kLarge : kSmall;
    for (int pass = 0; pass < kPasses; ++pass) {
        const double d = step(table, pass, mantissa) * unit;
        *division = d;
        // A non-negative minimum with a division of at most 1 sits on the largest multiple
        // not above it; otherwise the quotient less one is truncated.
        const int32_t k = (d <= 1.0 && !(minimum < 0.0)) ? truncToInt32(minimum / d)
                                                         : truncToInt32(minimum / d - 1.0);
        const double o = static_cast<double>(k) * d;
        *offset = o;
        if (!(d * 5.0 + o < maximum)) break;
    }
    return DAR_OK;
}
