#include "dispersion/coefficients.h"

namespace dar {

CdCoefficients cdCoef = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

} // namespace dar
