#include "model/job.h"

namespace tool {

const std::vector<JobField> &jobFields() {
    static const std::vector<JobField> fields = {
        {"customer", "Customer", &Job::customer},
        {"project", "Project", &Job::project},
        {"order", "Order", &Job::order},
        {"cable", "Cable", &Job::cable},
        {"drum", "Drum", &Job::drum},
        {"specification", "Specification", &Job::specification},
        {"specification_revision", "Specification revision", &Job::specificationRevision},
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
