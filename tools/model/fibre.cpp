#include "model/fibre.h"

namespace tool {

const std::vector<FibreTextField> &fibreTextFields() {
    static const std::vector<FibreTextField> fields{
        {"identifier", &FibreInfo::identifier, "fibre identifier"},
        {"cable", &FibreInfo::cable, "cable"},
        {"operator", &FibreInfo::operatorName, "operator"},
        {"date", &FibreInfo::date, "date"},
        {"instrument", &FibreInfo::instrument, "instrument"}};
    return fields;
}

const std::vector<const char *> &fibreKeys() {
    static const std::vector<const char *> keys = [] {
        std::vector<const char *> k;
        for (const FibreTextField &f : fibreTextFields())
            k.push_back(f.key);
        k.insert(k.end(), {"temperatureC", "notes", "category"});
        return k;
    }();
    return keys;
}

} // namespace tool
