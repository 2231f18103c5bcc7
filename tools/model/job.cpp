/*
 * Ties each text field of a job to its CSV key, its label and a member pointer, so that callers
 * can loop over the fields. The order of the rows is the order of output; `present` and `file`
 * have no row.
 */
#include "model/job.h"

namespace tool {

const std::vector<JobField> &jobFields() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<JobField> fields = {
        {"customer", "Customer", &Job::customer},
        {"project", "Project", &Job::project},
        {"order", "Order", &Job::order},
        {"cable", "Cable", &Job::cable},
        {"drum", "Drum", &Job::drum},
        {"requirements", "Requirements", &Job::requirements},
        {"requirements_revision", "Requirements revision", &Job::requirementsRevision},
        {"instrument_model", "Instrument model", &Job::instrumentModel},
        {"instrument_serial_number", "Instrument serial number", &Job::instrumentSerial},
        {"calibration_date", "Calibration date", &Job::calibrationDate},
        {"operator", "Operator", &Job::operatorName},
        {"test_site", "Test site", &Job::testSite},
        {"remarks", "Remarks", &Job::remarks},
    };
    return fields;
}

} // namespace tool
