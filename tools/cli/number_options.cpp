#include "cli/number_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

const char *const kSpaces = " \t";

std::string trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(kSpaces);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// [+-] digits [. digits] [e [+-] digits], or [+-] . digits [e ...]: at least one digit
// in the mantissa.
bool decimalForm(const std::string &t) {
    size_t at = 0;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    size_t digits = 0;
    while (at < t.size() && isDigit(t[at]))
        ++at, ++digits;
    if (at < t.size() && t[at] == '.') {
        ++at;
        while (at < t.size() && isDigit(t[at]))
            ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
        ++at;
        if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
        const size_t first = at;
        while (at < t.size() && isDigit(t[at]))
            ++at;
        if (at == first) return false;
    }
    return at == t.size();
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string rangeText(const NumberRange &r) {
    if (r.loExclusive && r.hi == HUGE_VAL) return "a finite number above " + number(r.lo);
    if (r.loExclusive) return "a finite number above " + number(r.lo) + " up to " + number(r.hi);
    return "a number from " + number(r.lo) + " to " + number(r.hi);
}

// The form's rule, then the range; throws the option's error.
double checkedNumber(const std::string &name, const std::string &item, const NumberRange &r) {
    double v = 0.0;
    if (!parseDecimal(item, v))
        throw CLI::ValidationError(name, "expected " + rangeText(r) + ", got " + item +
                                             " (a number is written in decimals, such as "
                                             "1550, 0.5 or 1.55e3)");
    const bool below = r.loExclusive ? !(v > r.lo) : !(v >= r.lo);
    if (!std::isfinite(v) || below || !(v <= r.hi))
        throw CLI::ValidationError(name, "expected " + rangeText(r) + ", got " + trimmed(item));
    return v;
}

int checkedInteger(const std::string &name, const std::string &item, long long lo, long long hi) {
    long long v = 0;
    if (!parseDecimalInteger(item, v) || v < lo || v > hi)
        throw CLI::ValidationError(name, "expected a whole number from " + std::to_string(lo) +
                                             " to " + std::to_string(hi) + ", got " + item);
    return static_cast<int>(v);
}

void checkCount(const std::string &name, size_t count, size_t got) {
    if (count != 0 && got != count)
        throw CLI::ValidationError(name, "expected " + std::to_string(count) + " values, got " +
                                             std::to_string(got));
}

// As the help shows a list's default: [1310,1490,1550,1625].
std::string defaultText(const std::vector<double> &values) {
    std::string out;
    for (double v : values)
        out += (out.empty() ? "" : ",") + number(v);
    return "[" + out + "]";
}

} // namespace

bool parseDecimal(const std::string &text, double &value) {
    const std::string t = trimmed(text);
    if (!decimalForm(t)) return false;
    // The form is checked: strtod reads all of it (HUGE_VAL beyond a double, refused by
    // the range; 0 below the smallest double, also refused where 0 is).
    value = std::strtod(t.c_str(), nullptr);
    return true;
}

bool parseDecimalInteger(const std::string &text, long long &value) {
    const std::string t = trimmed(text);
    size_t at = t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1;
    if (at == t.size()) return false;
    for (size_t i = at; i < t.size(); ++i)
        if (!isDigit(t[i])) return false;
    errno = 0;
    value = std::strtoll(t.c_str(), nullptr, 10);
    return errno == 0;
}

// The items of every occurrence of a list option, in order; an empty one refused.
std::vector<std::string> optionItems(const std::string &name,
                                     const std::vector<std::string> &given) {
    std::vector<std::string> out;
    for (const std::string &text : given) {
        size_t start = 0;
        while (true) {
            const size_t comma = text.find(',', start);
            const std::string item = text.substr(start, comma - start);
            if (trimmed(item).empty())
                throw CLI::ValidationError(name, "an empty item in \"" + text +
                                                     "\"; separate the values by single commas");
            out.push_back(item);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

CLI::Option *addNumber(CLI::App &cmd, const std::string &name, double &target, NumberRange range,
                       const std::string &help, bool showDefault) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::string>(
        name,
        [&target, flag, range](const std::string &text) {
            target = checkedNumber(flag, text, range);
        },
        help);
    o->type_name("NUMBER");
    if (showDefault) o->default_str(number(target));
    return o;
}

CLI::Option *addInteger(CLI::App &cmd, const std::string &name, int &target, long long lo,
                        long long hi, const std::string &help) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::string>(
        name,
        [&target, flag, lo, hi](const std::string &text) {
            target = checkedInteger(flag, text, lo, hi);
        },
        help);
    o->type_name("INTEGER")->default_str(std::to_string(target));
    return o;
}

CLI::Option *addNumberList(CLI::App &cmd, const std::string &name, std::vector<double> &target,
                           size_t count, NumberRange range, const std::string &help,
                           bool showDefault, bool distinct) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::vector<std::string>>(
        name,
        [&target, flag, count, range, distinct](const std::vector<std::string> &given) {
            std::vector<double> values;
            for (const std::string &item : optionItems(flag, given)) {
                const double v = checkedNumber(flag, item, range);
                for (double earlier : values)
                    if (distinct && earlier == v)
                        throw CLI::ValidationError(flag, trimmed(item) + " is given twice");
                values.push_back(v);
            }
            checkCount(flag, count, values.size());
            target = values;
        },
        help);
    o->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    if (showDefault) o->default_str(defaultText(target));
    return o;
}

CLI::Option *addIntegerList(CLI::App &cmd, const std::string &name, std::vector<int> &target,
                            size_t count, long long lo, long long hi, const std::string &help) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::vector<std::string>>(
        name,
        [&target, flag, count, lo, hi](const std::vector<std::string> &given) {
            std::vector<int> values;
            for (const std::string &item : optionItems(flag, given))
                values.push_back(checkedInteger(flag, item, lo, hi));
            checkCount(flag, count, values.size());
            target = values;
        },
        help);
    std::string shown;
    for (int v : target)
        shown += (shown.empty() ? "" : ",") + std::to_string(v);
    o->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->default_str("[" + shown + "]");
    return o;
}

CLI::Option *addKeyedNumberList(CLI::App &cmd, const std::string &name,
                                std::vector<KeyedNumber> &target, NumberRange range,
                                std::string (*keyProblem)(const std::string &key),
                                const std::string &help) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::vector<std::string>>(
        name,
        [&target, flag, range, keyProblem](const std::vector<std::string> &given) {
            std::vector<KeyedNumber> values;
            for (const std::string &item : optionItems(flag, given)) {
                const size_t equals = item.find('=');
                if (equals == std::string::npos)
                    throw CLI::ValidationError(flag, "expected KEY=NUMBER, got " + trimmed(item));
                const std::string key = trimmed(item.substr(0, equals));
                const std::string problem = keyProblem(key);
                if (!problem.empty()) throw CLI::ValidationError(flag, problem);
                for (const KeyedNumber &earlier : values)
                    if (earlier.key == key)
                        throw CLI::ValidationError(flag, key + " is given twice");
                values.push_back(
                    {key, checkedNumber(flag + " " + key, item.substr(equals + 1), range)});
            }
            target = values;
        },
        help);
    o->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return o;
}

} // namespace tool
