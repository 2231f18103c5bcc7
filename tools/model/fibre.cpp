#include "model/fibre.h"

namespace tool {

const std::vector<FibreTextField> &fibreTextFields() {
    static const std::vector<FibreTextField> fields{{"identifier", &FibreInfo::identifier},
                                                    {"cable", &FibreInfo::cable},
                                                    {"operator", &FibreInfo::operatorName},
                                                    {"date", &FibreInfo::date},
                                                    {"instrument", &FibreInfo::instrument}};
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
