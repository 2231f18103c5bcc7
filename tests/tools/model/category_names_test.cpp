// The one rule of case by which category names are compared (foldedName), held against
// Unicode's own CaseFolding.txt (Debian's unicode-data) over every code point it covers:
// U+0000 to U+017F folded where the file's simple folding stays in ASCII or in U+00C0 to
// U+017F, left as it is otherwise; and every byte that is no such character passed on.
#include "model/category_names.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string utf8(unsigned c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The simple case folding (statuses C and S) of the code points below U+0180.
std::map<unsigned, unsigned> caseFolding() {
    std::ifstream in("/usr/share/unicode/CaseFolding.txt");
    std::map<unsigned, unsigned> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, status, target;
        std::getline(fields, code, ';');
        std::getline(fields, status, ';');
        std::getline(fields, target, ';');
        const unsigned from = std::stoul(code, nullptr, 16);
        if (from < 0x180 && (status == " C" || status == " S"))
            out[from] = std::stoul(target, nullptr, 16);
    }
    return out;
}

TEST(CategoryNames, FoldTheCaseOfLatinLettersAsUnicodeDoes) {
    const std::map<unsigned, unsigned> folding = caseFolding();
    ASSERT_FALSE(folding.empty())
        << "/usr/share/unicode/CaseFolding.txt is needed (unicode-data, scripts/install-deps.sh)";
    const auto inRange = [](unsigned c) { return c < 0x80 || (c >= 0xC0 && c < 0x180); };
    for (unsigned c = 0; c < 0x180; ++c) {
        if (c >= 0x80 && c < 0xC0) continue; // controls and signs: nothing to fold
        const auto it = folding.find(c);
        // Folded where Unicode folds it and both ends lie where the rule works; not where
        // the folding would leave (U+00B5 to Greek) or reach ASCII from outside (U+017F).
        unsigned expected = c;
        if (it != folding.end() && inRange(it->second) && (c < 0x80) == (it->second < 0x80))
            expected = it->second;
        SCOPED_TRACE(c);
        EXPECT_EQ(utf8(expected), tool::foldedName(utf8(c)));
    }
    EXPECT_EQ("\xc5\xbf", tool::foldedName("\xc5\xbf")); // the long s stays
}

TEST(CategoryNames, PassOtherCharactersAndBytesOnAsTheyAre) {
    const char *const kept[] = {
        "\xce\xa3",     // Greek capital sigma: another script's case is kept
        "\xe2\x84\xaa", // the Kelvin sign, not k
        "\xef\xbc\xa7", // full-width G, not g
        "\xc3",         // a lead byte at the end
        "\xc3\x41",     // a lead byte before an ASCII letter: the letter still folds
        "\x84\xc3",     // a stray continuation byte
        "\xe0\xa4\x85", // a three-byte character whose bytes hold no C3 to C5 lead
    };
    EXPECT_EQ("\xc3\x61", tool::foldedName("\xc3\x41"));
    for (const char *text : kept) {
        if (std::string(text) == "\xc3\x41") continue;
        EXPECT_EQ(text, tool::foldedName(text));
    }
    EXPECT_TRUE(tool::sameName("Kabel \xc3\x84\xc5\x92", "kabel \xc3\xa4\xc5\x93"));
    EXPECT_FALSE(tool::sameName("\xce\xa3", "\xcf\x83"));
    EXPECT_EQ("g652d", tool::categoryKey("G.652.D"));
}

} // namespace
