#include "model/status.h"

namespace tool {

const char *statusKey(Status s) {
    switch (s) {
    case Status::Ok:
        return "ok";
    case Status::Failed:
        return "failed";
    default:
        return "invalid";
    }
}

} // namespace tool
