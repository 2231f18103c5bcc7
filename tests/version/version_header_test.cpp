// dar4410_version.h, as a program that includes dar4410.h sees it.
#include "dar4410.h"

#include <gtest/gtest.h>

#include <string>

TEST(VersionHeader, NumbersAndStringAreTheProjectVersion) {
    const std::string numbers = std::to_string(DAR4410_VERSION_MAJOR) + "." +
                                std::to_string(DAR4410_VERSION_MINOR) + "." +
                                std::to_string(DAR4410_VERSION_PATCH);
    EXPECT_EQ(numbers, DAR4410_VERSION_STRING);
    EXPECT_STREQ(DAR4410_VERSION_STRING, DAR_PROJECT_VERSION);
}
