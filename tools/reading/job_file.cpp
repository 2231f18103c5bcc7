/*
 * Turns the text of a job file into a Job. parseJob gives parseDocument a fixed tree of shapes,
 * which decides what parts of the JSON get built, and a callback, readJob, which checks format,
 * version and member names and then copies the text fields. The field readers refuse by throwing
 * FieldError, and parseDocument turns that into the caller's error text.
 */
#include "reading/job_file.h"

#include "model/dates.h"
#include "reading/fibre.h"
#include "reading/json_fields.h"
#include "reading/json_reader.h"

namespace tool {

namespace {

constexpr const char *kFormat = "dar4410-job";
constexpr int kVersion = 1;

// Each list serves twice: Shapes builds the members named in it, and allowOnly refuses the others.
// A key added here but not read in readJob is accepted and ignored, as "$schema" is.
const std::vector<const char *> kRootKeys{
    "$schema", "format",       "version",    "customer", "project",  "order",  "cable",
    "drum",    "requirements", "instrument", "operator", "testSite", "remarks"};
const std::vector<const char *> kRequirementsKeys{"name", "revision"};
const std::vector<const char *> kInstrumentKeys{"model", "serialNumber", "calibrationDate"};

// The shapes point at one another by address inside this object, so it must stay where it was
// made: the pointers of a copy would still lead into the original.
struct Shapes {
    JsonShape value, requirements{JsonShape::Object, {}, nullptr},
        instrument{JsonShape::Object, {}, nullptr}, root{JsonShape::Object, {}, nullptr};
    Shapes() {
        for (const char *key : kRootKeys) {
            const std::string k = key;
            // An object or array under a plain key such as "customer" is built as an empty
            // placeholder, which readString then refuses with "expected a string, got an object".
            root.members.emplace_back(key, k == "requirements" ? &requirements
                                           : k == "instrument" ? &instrument
                                                               : &value);
        }
        for (const char *key : kRequirementsKeys)
            requirements.members.emplace_back(key, &value);
        for (const char *key : kInstrumentKeys)
            instrument.members.emplace_back(key, &value);
    }
};

// A text field, when given: at most kMaxJobText bytes.
void readText(const Json &object, const std::string &parent, const char *key, std::string &out) {
    const Json *m = findMember(object, key);
    // An absent field leaves `out` as it was, so it keeps the value a new Job starts with.
    if (m == nullptr) return;
    const std::string path = memberPath(parent, key);
    out = readString(*m, path);
    // size() counts bytes, so a character that takes two bytes in UTF-8 counts twice; 2000 bytes
    // pass and 2001 are refused.
    if (out.size() > kMaxJobText)
        throw FieldError{path, "longer than " + std::to_string(kMaxJobText) + " bytes (" +
                                   std::to_string(out.size()) +
                                   "); a job field is a name or a "
                                   "remark"};
}

void readJob(const Json &root, Job &out) {
    requireObject(root, "(top level)");
    readFormat(root, kFormat, kVersion);
    allowOnly(root, "", kRootKeys);
    readText(root, "", "customer", out.customer);
    readText(root, "", "project", out.project);
    readText(root, "", "order", out.order);
    readText(root, "", "cable", out.cable);
    readText(root, "", "drum", out.drum);
    if (const Json *document = findMember(root, "requirements")) {
        requireObject(*document, "requirements");
        allowOnly(*document, "requirements", kRequirementsKeys);
        readText(*document, "requirements", "name", out.requirements);
        readText(*document, "requirements", "revision", out.requirementsRevision);
    }
    if (const Json *instrument = findMember(root, "instrument")) {
        requireObject(*instrument, "instrument");
        allowOnly(*instrument, "instrument", kInstrumentKeys);
        readText(*instrument, "instrument", "model", out.instrumentModel);
        readText(*instrument, "instrument", "serialNumber", out.instrumentSerial);
        readText(*instrument, "instrument", "calibrationDate", out.calibrationDate);
        // An empty date passes, just like one left out; the check applies to any other text.
        if (!out.calibrationDate.empty() && !isIsoDate(out.calibrationDate))
            throw FieldError{"instrument.calibrationDate",
                             "expected an ISO 8601 date (2026-03-14), got " +
                                 quotedText(out.calibrationDate)};
    }
    readText(root, "", "operator", out.operatorName);
    readText(root, "", "testSite", out.testSite);
    readText(root, "", "remarks", out.remarks);
}

} // namespace

bool parseJob(const std::string &name, const std::string &text, Job &out, std::string &error) {
    // Built on the first call and only read afterwards, so later calls share it.
    static const Shapes shapes;
    // Filled in place of `out`, which therefore stays untouched when the file is refused.
    Job job;
    if (!parseDocument(
            name, text, shapes.root, [&](const Json &root) { readJob(root, job); }, error))
        return false;
    job.present = true;
    job.file = name;
    out = job;
    return true;
}

} // namespace tool
