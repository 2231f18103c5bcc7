#include "common/fpenv.h"

#include <cfenv>

namespace dar {

void resetFloatingPointState() {
    std::fesetenv(FE_DFL_ENV);
}

} // namespace dar
