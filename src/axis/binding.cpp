#include "axis/binding.h"

namespace dar {

double *boundGraph = nullptr;
CdGraphPos *boundGraphPos = nullptr;

} // namespace dar

extern "C" DAR_API void DAR_CALL a_SetCdGraphDataPos(double *graph, CdGraphPos *graphPos) {
    dar::boundGraph = graph;
    dar::boundGraphPos = graphPos;
}
