// Shared test fixture: a freshly reset stand-in data library and its call log.
#ifndef DAR_TESTS_SIM_FIXTURE_H
#define DAR_TESTS_SIM_FIXTURE_H

#include "vudu4410_sim.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ios>
#include <string>
#include <vector>

class SimTest : public ::testing::Test {
  protected:
    // The tests read the call log's text, which the stand-in keeps only when asked.
    void SetUp() override {
        vsim_log_enable(1);
        vsim_reset();
    }

    VsimState &sim() { return *vsim_state(); }

    // The calls made since the last clear, in order.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (int32_t i = 0; i < vsim_log_count(); ++i)
            out.emplace_back(vsim_log_entry(i));
        return out;
    }

    // Number of logged calls whose text starts with `name`.
    static int callsTo(const std::string &name) {
        int count = 0;
        for (const std::string &c : calls())
            count += c.rfind(name + "(", 0) == 0;
        return count;
    }
};

// Bitwise equality of doubles, NaN payloads and the sign of zero included.
inline bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

#define EXPECT_BITS(expected, actual)                                                              \
    EXPECT_PRED2(sameBits, expected, actual)                                                       \
        << std::hexfloat << (expected) << " vs " << (actual) << std::defaultfloat

#define ASSERT_BITS(expected, actual)                                                              \
    ASSERT_PRED2(sameBits, expected, actual)                                                       \
        << std::hexfloat << (expected) << " vs " << (actual) << std::defaultfloat

#endif
