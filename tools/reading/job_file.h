// Reading a job file (schemas/job.schema.json, "format": "dar4410-job"): the customer,
// order, cable and drum, the requirements document, the instrument and its calibration, the
// operator, the test site and remarks that a cable's documents name.
#ifndef DAR_TOOLS_JOB_FILE_H
#define DAR_TOOLS_JOB_FILE_H

#include "model/job.h"

#include <string>

namespace tool {

// Longest text a job field may hold, bytes: a name or a remark, never a document.
constexpr size_t kMaxJobText = 2000;

// Parses the job file `name` (its text) into `out`. Refuses, with the file's name and the
// field in `error`, what the schema refuses: an unknown member, a field that is not text or
// is longer than kMaxJobText, a calibration date that is not an ISO 8601 date.
bool parseJob(const std::string &name, const std::string &text, Job &out, std::string &error);

} // namespace tool

#endif
