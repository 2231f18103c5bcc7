/*
 * Registers CLI11 options that take their values as text, so numbers are parsed and range-checked
 * here rather than by CLI11's own conversion. Each callback holds its target by reference, so the
 * target must outlive the parse, and a refusal is thrown as CLI::ValidationError before the target
 * is assigned. List options split their text with optionItems and gather results in a local vector
 * that replaces the target only once the whole list has passed. Defaults shown in the help are
 * read from the target at registration, so it must hold its default by then.
 */
#include "cli/number_options.h"

#include "text/decimal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

// The form's rule, then the range; throws the option's error.
double checkedNumber(const std::string &name, const std::string &item, const NumberRange &r) {
    double v = 0.0;
    if (!parseDecimal(item, v))
        throw CLI::ValidationError(name, "expected " + rangeText(r) + ", got " + item +
                                             " (a number is written in decimals, such as "
                                             "1550, 0.5 or 1.55e3)");
    // Reached only when the text parsed, so v is a real value here.
    if (!inRange(v, r))
        throw CLI::ValidationError(name,
                                   "expected " + rangeText(r) + ", got " + trimmedBlanks(item));
    return v;
}

// The result passes through int even for an unsigned target, so lo and hi must lie within int's
// range.
int checkedInteger(const std::string &name, const std::string &item, long long lo, long long hi) {
    long long v = 0;
    // The order matters: v is compared with the limits only after a successful parse. Bad form and
    // out of range share one message.
    if (!parseDecimalInteger(item, v) || v < lo || v > hi)
        throw CLI::ValidationError(name, "expected a whole number from " + std::to_string(lo) +
                                             " to " + std::to_string(hi) + ", got " + item);
    return static_cast<int>(v);
}

// Takes the total over all occurrences: 1310,1490 followed by a second occurrence with 1550 makes
// 3.
void checkCount(const std::string &name, size_t count, size_t got) {
    if (count != 0 && got != count)
        throw CLI::ValidationError(name, "expected " + std::to_string(count) + " values, got " +
                                             std::to_string(got));
}

// As the help shows a list's default: [1310,1490,1550,1625].
std::string defaultText(const std::vector<double> &values) {
    std::string out;
    for (double v : values)
        out += (out.empty() ? "" : ",") + ruleNumber(v);
    return "[" + out + "]";
}

} // namespace

// The items of every occurrence of a list option, in order; an empty one refused.
std::vector<std::string> optionItems(const std::string &name,
                                     const std::vector<std::string> &given) {
    std::vector<std::string> out;
    for (const std::string &text : given) {
        // In "1550,,1310" the first comma is at 4, giving "1550"; start becomes 5, the next comma
        // is also at 5, and the empty item is refused. A trailing comma is refused too: start then
        // equals the length, where substr still validly returns an empty string.
        size_t start = 0;
        while (true) {
            const size_t comma = text.find(',', start);
            // Without a further comma, comma is npos and the count is far too large; substr cuts
            // it at the end of the text.
            const std::string item = text.substr(start, comma - start);
            if (trimmedBlanks(item).empty())
                throw CLI::ValidationError(name, "an empty item in \"" + text +
                                                     "\"; separate the values by single commas");
            // Stored with its blanks; the callers' parsers or trimming deal with them.
            out.push_back(item);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

CLI::Option *addNumber(CLI::App &cmd, const std::string &name, double &target, NumberRange range,
                       const std::string &help, bool showDefault) {
    // The part after the last comma names the option in errors: "-n,--number" gives "--number".
    // With no comma, rfind returns npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::string>(
        name,
        [&target, flag, range](const std::string &text) {
            target = checkedNumber(flag, text, range);
        },
        help);
    // The option is declared with a string, so without this the help would show CLI11's label for
    // text.
    o->type_name("NUMBER");
    if (showDefault) o->default_str(ruleNumber(target));
    return o;
}

namespace {

// One body for the int and unsigned overloads of addInteger, which differ only in the target's
// type.
template <typename Integer>
CLI::Option *integerOption(CLI::App &cmd, const std::string &name, Integer &target, long long lo,
                           long long hi, const std::string &help) {
    const std::string flag = name.substr(name.rfind(',') + 1);
    CLI::Option *o = cmd.add_option_function<std::string>(
        name,
        [&target, flag, lo, hi](const std::string &text) {
            target = static_cast<Integer>(checkedInteger(flag, text, lo, hi));
        },
        help);
    o->type_name("INTEGER")->default_str(std::to_string(target));
    return o;
}

} // namespace

CLI::Option *addInteger(CLI::App &cmd, const std::string &name, int &target, long long lo,
                        long long hi, const std::string &help) {
    return integerOption(cmd, name, target, lo, hi, help);
}

CLI::Option *addInteger(CLI::App &cmd, const std::string &name, unsigned &target, long long lo,
                        long long hi, const std::string &help) {
    return integerOption(cmd, name, target, lo, hi, help);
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
                // Compares parsed values, not spelling, so 1550 and 1.55e3 count as the same, also
                // across occurrences.
                for (double earlier : values)
                    if (distinct && earlier == v)
                        throw CLI::ValidationError(flag, trimmedBlanks(item) + " is given twice");
                values.push_back(v);
            }
            checkCount(flag, count, values.size());
            // Given values replace the default list; they are not appended to it.
            target = values;
        },
        help);
    // Each occurrence takes exactly one argument, so a list does not swallow the words after it;
    // TakeAll passes the texts of all occurrences to the callback together.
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
            // Repeated integers are accepted here.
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
                // Splits at the first '=': "s0=0.002" gives key "s0" and number text "0.002". Any
                // later '=' stays in the number text.
                const size_t equals = item.find('=');
                if (equals == std::string::npos)
                    throw CLI::ValidationError(flag,
                                               "expected KEY=NUMBER, got " + trimmedBlanks(item));
                // Trimmed before the check and the comparison, so blanks around a key do not make
                // it a different one.
                const std::string key = trimmedBlanks(item.substr(0, equals));
                // Called without a null check, so keyProblem must point to a function. It also
                // receives the empty key of an item such as "=0.5".
                const std::string problem = keyProblem(key);
                if (!problem.empty()) throw CLI::ValidationError(flag, problem);
                for (const KeyedNumber &earlier : values)
                    if (earlier.key == key)
                        throw CLI::ValidationError(flag, key + " is given twice");
                // The key joins the option's name in the error, so a bad number in a long list can
                // be traced to its item.
                values.push_back(
                    {key, checkedNumber(flag + " " + key, item.substr(equals + 1), range)});
            }
            target = values;
        },
        help);
    // No default text is set, so values already in the target do not appear in the help.
    o->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    return o;
}

} // namespace tool
