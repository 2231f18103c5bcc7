// What a run is and how each file fared: the command, and a file's status, which the
// exit code, every report and the summaries give.
#ifndef DAR_TOOLS_MODEL_STATUS_H
#define DAR_TOOLS_MODEL_STATUS_H

namespace tool {

enum class Command { Dispersion, Attenuation };

enum class Status {
    Ok,      // every step succeeded
    Failed,  // an export returned -1
    Invalid, // the file could not be read or was refused
};

// The status of a file in words, as the JSON, the summary CSV and the text summary give it:
// ok, failed, invalid.
const char *statusKey(Status status);

} // namespace tool

#endif
