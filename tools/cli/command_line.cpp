/*
 * Prepares the arguments before they are parsed. prepareCommandLine splits off what follows "--",
 * rewrites the forms of asking for help as --help, and sets an error when the first word is not a
 * known command. For that error closestName looks for a likely name, first by ignoring case, then
 * by edit distance.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <cctype>

namespace tool {

namespace {

std::string lowerAscii(std::string text) {
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Optimal string alignment distance: Levenshtein's edits plus the swap of two neighbours,
// the commonest slip of a typist ("dc" for "cd").
size_t editDistance(const std::string &a, const std::string &b) {
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`;
    // against an empty string it is simply the length.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // For "dc" and "cd" two replacements would cost 2; the swap takes d[0][0] + 1 = 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

bool isCommand(const std::string &word, const std::vector<std::string> &commands) {
    return std::find(commands.begin(), commands.end(), word) != commands.end();
}

std::string commandList(const std::vector<std::string> &commands) {
    std::string list;
    for (size_t i = 0; i < commands.size(); ++i)
        list += (i == 0 ? "" : i + 1 == commands.size() ? " and " : ", ") + commands[i];
    return list;
}

} // namespace

std::string closestName(const std::string &word, const std::vector<std::string> &names) {
    for (const std::string &name : names)
        if (lowerAscii(name) == lowerAscii(word)) return name;
    std::string best;
    // Starting at 3 lets only distances of 1 or 2 become a suggestion.
    size_t bestDistance = 3;
    bool tie = false;
    for (const std::string &name : names) {
        const size_t distance = editDistance(word, name);
        if (distance < bestDistance) {
            best = name;
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    // No suggestion when two names are equally near, or when the edits would replace the whole
    // word: "xy" is at distance 2 from "cd", which tells nothing.
    if (best.empty() || tie || bestDistance >= word.size()) return std::string();
    return best;
}

CommandLine prepareCommandLine(const std::vector<std::string> &args,
                               const std::vector<std::string> &commands) {
    CommandLine line;
    // The search starts behind the program's name, and an empty list must not be stepped into.
    const auto dash = std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), "--");
    line.args.assign(args.begin(), dash);
    if (dash != args.end()) {
        line.doubleDash = true;
        line.files.assign(dash + 1, args.end());
    }
#ifdef _WIN32
    for (std::string &arg : line.args)
        if (arg == "/?") arg = "--help";
#endif
    if (line.args.size() < 2) return line;
    std::string &first = line.args[1];
    if (first == "help") {
        // `help` alone, `help COMMAND`; anything after the command is left for the parser.
        if (line.args.size() == 2) {
            first = "--help";
        } else {
            // "dar4410 help cd" becomes "dar4410 cd --help": with "help" gone the command is at 1,
            // so the option goes in at 2.
            line.args.erase(line.args.begin() + 1);
            line.args.insert(line.args.begin() + 2, "--help");
        }
    }
    if (!first.empty() && first[0] != '-' && !isCommand(first, commands)) {
        const std::string near = closestName(first, commands);
        line.error = "'" + first + "' is not a command";
        if (!near.empty()) line.error += "; did you mean '" + near + "'?";
        line.error +=
            "\nThe commands are " + commandList(commands) + "; 'dar4410 --help' tells more.";
    }
    return line;
}

} // namespace tool
