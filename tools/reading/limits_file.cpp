#include "reading/limits_file.h"

#include "reading/json_fields.h"
#include "reading/json_reader.h"

#include "model/category_names.h"
#include "model/wavelengths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

// A curve may hold 1000 breakpoints (the schema's maxItems); every other array and object
// of the format stays within that too.
constexpr size_t kMaxLimitsElements = 1000;
constexpr double kMaxBound = 1000000.0;

const std::vector<const char *> kRootKeys{"$schema",     "format",     "version",
                                          "description", "categories", "notIncluded"};
const std::vector<const char *> kCategoryKeys{"name", "description", "source", "limits"};
const std::vector<const char *> kSourceKeys{"recommendation", "edition", "table", "url",
                                            "reference",      "note"};
const std::vector<const char *> kLimitKeys{
    "kind",  "min",    "max",    "wavelengthNm", "fromNm",  "toNm", "lower",
    "upper", "minAbs", "maxAbs", "maxSpread",    "formula", "note"};

struct Shapes {
    JsonShape value, unread{JsonShape::Unread, {}, nullptr}, point{JsonShape::Array, {}, &value},
        curve{JsonShape::Array, {}, &point}, source{JsonShape::Object, {}, nullptr},
        limit = source, limits{JsonShape::Array, {}, &limit}, category = source,
        categories{JsonShape::Array, {}, &category}, root = source;

    Shapes() {
        for (const char *k : kSourceKeys)
            source.members.emplace_back(k, &value);
        for (const char *k : kLimitKeys) {
            const bool isCurve = std::string(k) == "lower" || std::string(k) == "upper";
            limit.members.emplace_back(k, isCurve ? &curve : &value);
        }
        for (const char *k : kCategoryKeys) {
            const std::string key = k;
            category.members.emplace_back(k, key == "source"   ? &source
                                             : key == "limits" ? &limits
                                                               : &value);
        }
        for (const char *k : kRootKeys) {
            const std::string key = k;
            root.members.emplace_back(k, key == "categories"    ? &categories
                                         : key == "notIncluded" ? &unread
                                                                : &value);
        }
    }
};

// The shortest text that reads back as v, in fixed notation where it is short, for the
// limit's words.
std::string number(double v) {
    char buf[400];
    if (std::fabs(v) >= 1e-6 && std::fabs(v) < 1e15) {
        for (int decimals = 0; decimals <= 20; ++decimals) {
            std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
            if (std::strtod(buf, nullptr) == v) return buf;
        }
    }
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

struct KindInfo {
    const char *key;
    LimitKind kind;
    const char *quantity;
    const char *unit;
};
const KindInfo kKinds[] = {
    {"lambda0", LimitKind::Lambda0, "zeroDispersionWavelength", "nm"},
    {"s0", LimitKind::S0, "zeroDispersionSlope", "ps/(nm\xC2\xB2 km)"},
    {"dispersion", LimitKind::Dispersion, "dispersion", "ps/(nm km)"},
    {"slope", LimitKind::Slope, "slope", "ps/(nm\xC2\xB2 km)"},
    {"totalDispersion", LimitKind::TotalDispersion, "totalDispersion", "ps/nm"},
    {"band", LimitKind::Band, "dispersionBand", "ps/(nm km)"},
    {"minAbsDispersion", LimitKind::MinAbsDispersion, "minAbsDispersion", "ps/(nm km)"},
    {"maxAbsDispersion", LimitKind::MaxAbsDispersion, "maxAbsDispersion", "ps/(nm km)"},
    {"dispersionSpread", LimitKind::DispersionSpread, "dispersionSpread", "ps/(nm km)"},
};

// A wavelength in nm, held to where fibres are measured (the rule of --at and of the
// measurement files), so that micrometres (1.55) are refused, not judged.
double readWavelength(const Json &v, const std::string &path) {
    const double nm = readNumber(v, path, -HUGE_VAL, HUGE_VAL);
    if (!plausibleNm(nm)) throw FieldError{path, implausibleNmText("", nm)};
    return nm;
}

std::string boundsText(const Limit &l, const char *unit) {
    if (l.hasMin && l.hasMax) return number(l.min) + " to " + number(l.max) + " " + unit;
    return (l.hasMin ? "at least " + number(l.min) : "at most " + number(l.max)) + " " + unit;
}

std::vector<Breakpoint> readCurve(const Json &v, const std::string &path, const Limit &l) {
    const Json &a = readArray(v, path, 2, kMaxLimitsElements);
    std::vector<Breakpoint> out;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string p = elementPath(path, i);
        const Json &pt = readArray(a[i], p, 2, 2);
        Breakpoint b;
        b.nm = readWavelength(pt[0], elementPath(p, 0));
        b.value = readNumber(pt[1], elementPath(p, 1), -kMaxBound, kMaxBound);
        if (!out.empty() && !(b.nm > out.back().nm))
            throw FieldError{elementPath(p, 0), "not above the wavelength before it; a curve's "
                                                "wavelengths are strictly ascending"};
        out.push_back(b);
    }
    if (out.front().nm != l.fromNm)
        throw FieldError{elementPath(elementPath(path, 0), 0),
                         "the curve starts at " + number(out.front().nm) + " nm, not at fromNm (" +
                             number(l.fromNm) + " nm)"};
    if (out.back().nm != l.toNm)
        throw FieldError{elementPath(elementPath(path, out.size() - 1), 0),
                         "the curve ends at " + number(out.back().nm) + " nm, not at toNm (" +
                             number(l.toNm) + " nm)"};
    return out;
}

Limit readLimit(const Json &v, const std::string &path) {
    requireObject(v, path);
    const std::string kindPath = memberPath(path, "kind");
    const std::string kind = readString(requireMember(v, path, "kind"), kindPath);
    const KindInfo *info = nullptr;
    for (const KindInfo &k : kKinds)
        if (kind == k.key) info = &k;
    if (!info)
        throw FieldError{kindPath, "unknown kind " + quotedText(kind) +
                                       "; one of lambda0, s0, dispersion, slope, "
                                       "totalDispersion, band, minAbsDispersion"};
    Limit l;
    l.kind = info->kind;
    l.quantity = info->quantity;
    const bool bounded = l.kind == LimitKind::Lambda0 || l.kind == LimitKind::S0 ||
                         l.kind == LimitKind::Dispersion || l.kind == LimitKind::Slope ||
                         l.kind == LimitKind::TotalDispersion;
    const bool atWavelength = bounded && l.kind != LimitKind::Lambda0 && l.kind != LimitKind::S0;
    if (bounded) {
        std::vector<const char *> allowed{"kind", "min", "max", "formula", "note"};
        if (atWavelength) allowed.push_back("wavelengthNm");
        allowOnly(v, path, allowed);
        const bool wavelength = l.kind == LimitKind::Lambda0;
        const auto bound = [&](const Json &m, const char *key) {
            const std::string p = memberPath(path, key);
            return wavelength ? readWavelength(m, p) : readNumber(m, p, -kMaxBound, kMaxBound);
        };
        if (const Json *m = findMember(v, "min")) {
            l.hasMin = true;
            l.min = bound(*m, "min");
        }
        if (const Json *m = findMember(v, "max")) {
            l.hasMax = true;
            l.max = bound(*m, "max");
        }
        if (!l.hasMin && !l.hasMax)
            throw FieldError{memberPath(path, "max"), "missing, and so is min: the limit bounds "
                                                      "nothing"};
        if (l.hasMin && l.hasMax && !(l.min <= l.max))
            throw FieldError{memberPath(path, "min"), "above max; min <= max"};
        l.text = boundsText(l, info->unit);
        if (atWavelength) {
            l.wavelengthNm = readWavelength(requireMember(v, path, "wavelengthNm"),
                                            memberPath(path, "wavelengthNm"));
        }
        for (const char *k : {"formula", "note"})
            if (const Json *m = findMember(v, k)) readString(*m, memberPath(path, k));
        return l;
    }
    const bool band = l.kind == LimitKind::Band;
    // The member that holds the band kind's value, besides its span.
    const char *valueKey = l.kind == LimitKind::MinAbsDispersion   ? "minAbs"
                           : l.kind == LimitKind::MaxAbsDispersion ? "maxAbs"
                                                                   : "maxSpread";
    allowOnly(
        v, path,
        band ? std::vector<const char *>{"kind", "fromNm", "toNm", "lower", "upper", "formula",
                                         "note"}
             : std::vector<const char *>{"kind", "fromNm", "toNm", valueKey, "formula", "note"});
    l.fromNm = readWavelength(requireMember(v, path, "fromNm"), memberPath(path, "fromNm"));
    l.toNm = readWavelength(requireMember(v, path, "toNm"), memberPath(path, "toNm"));
    if (!(l.fromNm < l.toNm))
        throw FieldError{memberPath(path, "toNm"), "not above fromNm; a band runs from fromNm "
                                                   "up to toNm"};
    const std::string range = " over " + number(l.fromNm) + " to " + number(l.toNm) + " nm";
    if (band) {
        if (const Json *m = findMember(v, "lower"))
            l.lower = readCurve(*m, memberPath(path, "lower"), l);
        if (const Json *m = findMember(v, "upper"))
            l.upper = readCurve(*m, memberPath(path, "upper"), l);
        if (l.lower.empty() && l.upper.empty())
            throw FieldError{memberPath(path, "upper"), "missing, and so is lower: the band "
                                                        "bounds nothing"};
        if (!l.lower.empty() && !l.upper.empty()) {
            // Both joined linearly: the lower lies at or below the upper at every breakpoint.
            for (const char *which : {"lower", "upper"}) {
                const std::vector<Breakpoint> &own = which[0] == 'l' ? l.lower : l.upper;
                for (size_t i = 0; i < own.size(); ++i) {
                    const double nm = own[i].nm;
                    if (curveAt(l.lower, nm) > curveAt(l.upper, nm))
                        throw FieldError{elementPath(memberPath(path, which), i),
                                         "the lower curve lies above the upper one at " +
                                             number(nm) + " nm"};
                }
            }
        }
        l.text = std::string(l.lower.empty()   ? "D below its upper curve"
                             : l.upper.empty() ? "D above its lower curve"
                                               : "D between its curves") +
                 range;
    } else {
        const double value = readNumber(requireMember(v, path, valueKey),
                                        memberPath(path, valueKey), 0.0, kMaxBound);
        const std::string shown = number(value) + " ps/(nm km)";
        if (l.kind == LimitKind::MinAbsDispersion) {
            l.minAbs = value;
            l.text = "|D| at least " + shown + range;
        } else if (l.kind == LimitKind::MaxAbsDispersion) {
            l.maxAbs = value;
            l.text = "|D| at most " + shown + range;
        } else {
            l.maxSpread = value;
            l.text = "D of one sign, Dmax - Dmin at most " + shown + range;
        }
    }
    for (const char *k : {"formula", "note"})
        if (const Json *m = findMember(v, k)) readString(*m, memberPath(path, k));
    return l;
}

LimitsSource readSource(const Json &v, const std::string &path) {
    requireObject(v, path);
    allowOnly(v, path, kSourceKeys);
    LimitsSource out;
    std::string *const fields[] = {&out.recommendation, &out.edition, &out.table, &out.url,
                                   &out.reference,      &out.note};
    for (size_t i = 0; i < kSourceKeys.size(); ++i) {
        const char *k = kSourceKeys[i];
        const Json *m = findMember(v, k);
        if (!m) continue;
        *fields[i] = readString(*m, memberPath(path, k));
        if (fields[i]->empty())
            throw FieldError{memberPath(path, k), "empty; write the text or leave it out"};
    }
    requireMember(v, path, "recommendation");
    return out;
}

// Every category of the file, each checked as the schema and its rules say.
std::vector<Category> readCategories(const Json &root) {
    requireObject(root, "");
    allowOnly(root, "", kRootKeys);
    if (readString(requireMember(root, "", "format"), "format") != "dar4410-limits")
        throw FieldError{"format", "not \"dar4410-limits\": not a limits file"};
    if (readInteger(requireMember(root, "", "version"), "version", 1, 1) != 1)
        throw FieldError{"version", "not 1"};
    const Json &cats =
        readArray(requireMember(root, "", "categories"), "categories", 0, kMaxLimitsElements);
    std::vector<Category> all;
    for (size_t i = 0; i < cats.size(); ++i) {
        const std::string path = elementPath("categories", i);
        const Json &c = cats[i];
        requireObject(c, path);
        allowOnly(c, path, kCategoryKeys);
        Category out;
        out.title = readString(requireMember(c, path, "name"), memberPath(path, "name"));
        if (out.title.empty() || out.title.size() > 200)
            throw FieldError{memberPath(path, "name"), "1 to 200 characters"};
        for (const Category &seen : all)
            if (sameName(seen.title, out.title))
                throw FieldError{memberPath(path, "name"),
                                 quotedText(out.title) +
                                     " names an earlier category too (names are compared "
                                     "without regard to case)"};
        out.key = out.title;
        if (const Json *d = findMember(c, "description"))
            readString(*d, memberPath(path, "description"));
        out.source = readSource(requireMember(c, path, "source"), memberPath(path, "source"));
        const std::string lp = memberPath(path, "limits");
        const Json &ls = readArray(requireMember(c, path, "limits"), lp, 1, kMaxLimitsElements);
        size_t evaluations = 0;
        for (size_t j = 0; j < ls.size(); ++j) {
            out.limits.push_back(readLimit(ls[j], elementPath(lp, j)));
            evaluations += limitEvaluations(out.limits.back());
            if (evaluations > kMaxLimitEvaluations)
                throw FieldError{
                    elementPath(lp, j),
                    "the category's limits ask for more than " +
                        std::to_string(kMaxLimitEvaluations) +
                        " evaluations of the fitted curve (a band counts every "
                        "0.1 nm of it and its breakpoints, a limit at one value 1); "
                        "split the limits into categories, each held with --limits-category"};
        }
        all.push_back(out);
    }
    return all;
}

// The names of the categories, for a message: "\"A\", \"B\"".
std::string namesOf(const std::vector<Category> &all) {
    std::string out;
    for (const Category &c : all)
        out += (out.empty() ? "" : ", ") + quotedText(c.title);
    return out;
}

Category pickCategory(const std::vector<Category> &all, const std::string &wanted) {
    if (wanted.empty()) {
        if (all.empty())
            throw FieldError{"categories", "the file has no category; a limits file names at "
                                           "least one to hold a measurement against"};
        if (all.size() != 1)
            throw FieldError{"categories", std::to_string(all.size()) +
                                               " categories; choose one with --limits-category "
                                               "NAME: " +
                                               namesOf(all)};
        return all.front();
    }
    for (const Category &c : all)
        if (sameName(c.title, wanted)) return c;
    throw FieldError{"categories",
                     "no category named " + quotedText(wanted) +
                         (all.empty() ? "; the file has none" : "; the file has " + namesOf(all))};
}

} // namespace

bool parseLimitsCategories(const std::string &name, const std::string &text,
                           std::vector<Category> &out, std::string &error) {
    static const Shapes shapes;
    return parseDocument(
        name, text, shapes.root,
        [&](const Json &root) {
            out = readCategories(root);
            for (Category &c : out)
                c.file = name;
        },
        error, kMaxLimitsElements);
}

bool parseLimits(const std::string &name, const std::string &text, const std::string &category,
                 Category &out, std::string &error) {
    static const Shapes shapes;
    return parseDocument(
        name, text, shapes.root,
        [&](const Json &root) {
            out = pickCategory(readCategories(root), category);
            out.file = name;
        },
        error, kMaxLimitsElements);
}

} // namespace tool
