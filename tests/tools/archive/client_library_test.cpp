// The client libraries loaded at the first archive: one that is missing, or lacks a function,
// is named with its Debian package; one that is there gives its functions.
#include "archive/client_library.h"

#include <gtest/gtest.h>

namespace {

using namespace tool;

TEST(ClientLibrary, NamesWhatIsMissingAndFindsWhatIsThere) {
    std::string error;
    EXPECT_EQ(nullptr, loadClientLibrary("libdar4410-absent.so.9", "libdar4410-absent9", error));
    EXPECT_NE(std::string::npos, error.find("libdar4410-absent.so.9 cannot be loaded"));
    EXPECT_NE(std::string::npos, error.find("Debian's package libdar4410-absent9"));

    error.clear();
    void *libc = loadClientLibrary("libc.so.6", "libc6", error);
    ASSERT_NE(nullptr, libc) << error;
    size_t (*length)(const char *) = nullptr;
    ASSERT_TRUE(findFunction(libc, "libc.so.6", "strlen", length, error)) << error;
    EXPECT_EQ(5u, length("fibre"));
    EXPECT_FALSE(findFunction(libc, "libc.so.6", "dar4410_no_such_function", length, error));
    EXPECT_EQ(nullptr, length);
    EXPECT_EQ(0u, error.find("libc.so.6 has no dar4410_no_such_function"));
}

} // namespace
