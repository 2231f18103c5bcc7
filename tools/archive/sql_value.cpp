/*
 * Makes a database value of a double, with NaN and infinities as NULL.
 */
#include "archive/sql.h"

#include <cmath>

namespace tool {

SqlValue SqlValue::of(double v) {
    if (!std::isfinite(v)) return null();
    SqlValue out;
    out.type = Type::Real;
    out.real = v;
    return out;
}

} // namespace tool
