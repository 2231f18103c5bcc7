// The progress line's cut of a name to the terminal's columns: its end kept, escapes whole,
// a character outside ASCII taken as two columns, never wider than asked.
#include "text/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, TailKeepsTheEndInTheColumnsGiven) {
    const struct {
        std::string text;
        size_t columns;
        std::string shown;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abcdef", 5, "...ef"},
        {"abcdef", 3, "..."},
        {"abcdef", 2, ""},
        // \xc3\xa9 (e acute) two columns: "a" and it fill three, not two after "...".
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"xyz\xc3\xa9", 4, "..."},
        {"xyz\xc3\xa9", 5, "xyz\xc3\xa9"},
        {"wxyz\xc3\xa9", 5, "...\xc3\xa9"},
        // A control character's escape, four columns, is kept whole or left out.
        {"abcdefgh\x01", 7, "...\\x01"},
        {"abcdefgh\x01", 6, "..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
        EXPECT_EQ(c.shown, tool::printableTail(c.text, c.columns));
    }
}

} // namespace
