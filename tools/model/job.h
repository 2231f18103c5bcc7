// The job a run's measurements belong to, as a job file gives it: for whom, what, against
// which requirements, with which instrument, by whom and where. Shown on the report's first page
// and certificates, in the JSON document and in the CSV files; every field as the file gave
// it (the writers escape it).
#ifndef DAR_TOOLS_MODEL_JOB_H
#define DAR_TOOLS_MODEL_JOB_H

#include <string>
#include <vector>

namespace tool {

struct Job {
    bool present = false; // a job file was given
    std::string file;     // its name, as the command line gave it
    std::string customer, project, order, cable, drum;
    std::string requirements, requirementsRevision;
    std::string instrumentModel, instrumentSerial, calibrationDate;
    std::string operatorName, testSite, remarks;
};

// A job's field: its key in the CSV files ("customer", "requirements_revision"), its label
// for people ("Requirements revision") and where it is held.
struct JobField {
    const char *csvKey;
    const char *label;
    std::string Job::*member;
};
// Every field, in the order the outputs show them.
const std::vector<JobField> &jobFields();

} // namespace tool

#endif
