// The application's dispersion graph buffer and axis settings record, bound by
// a_SetCdGraphDataPos. Null when the library is loaded; never copied or freed here.
#ifndef DAR_AXIS_BINDING_H
#define DAR_AXIS_BINDING_H

#include "dar4410.h"

namespace dar {

extern double *boundGraph;
extern CdGraphPos *boundGraphPos;

} // namespace dar

#endif
