// Number formats of the interface in the one fixed culture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/kits/NumberFormat.h"

using engine::FormatNumber;

// Ties go to the even digit at the last kept place. 0.125 and 0.375 are exact in binary, so they
// are real ties: 12.5 hundredths become 12, and 37.5 become 38. Rounding comes before grouping and
// before the sign is written, which is why 999.5 gains a comma and -0.4 loses its minus.
TEST(NumberFormat, FormatsInTheFixedCulture) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    } cases[] = {
        {0, "N0", "0"},
        {999, "N0", "999"},
        {1000, "N0", "1,000"},
        {1234567, "N0", "1,234,567"},
        {50000000, "N0", "50,000,000"},
        {-25000, "N0", "-25,000"},
        {1234.5, "N2", "1,234.50"},
        {2.5, "N0", "2"},        // half to even
        {3.5, "N0", "4"},
        {999.5, "N0", "1,000"},  // the carry reaches a new group
        {-0.4, "N0", "0"},       // no negative zero
        {0.125, "F2", "0.12"},
        {0.375, "F2", "0.38"},
        {3.14159, "F1", "3.1"},
        {29.96, "F1", "30.0"},
        {-0.04, "F1", "0.0"},
        {60, "f1", "60.0"},
        {1e15, "F0", "1000000000000000"},
        {7, "D4", "0007"},
        {12345, "D4", "12345"},
        {-7, "D4", "-0007"},
        {0, "D4", "0000"},
        {12.5, "D4", "0012"},  // a fraction is rounded first (logged)
    };
    for (auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;
}

// INT64_MIN has no positive counterpart in int64_t, so its digits cannot be had by simply negating
// the value.
TEST(NumberFormat, WholeNumbersAndOddValues) {
    struct Case {
        int64_t value;
        const char* format;
        const char* expected;
    } cases[] = {
        {100000, "n0", "100,000"},
        {-1, "N0", "-1"},
        {INT64_MIN, "N0", "-9,223,372,036,854,775,808"},
        {42, "F1", "42.0"},
        {42, "N2", "42.00"},
        {5, "D1", "5"},
        {5, "D", "5"},
    };
    for (auto& c : cases) EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " " << c.format;

    EXPECT_EQ(FormatNumber(std::nan(""), "N0"), "NaN");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "F1"), "-Infinity");
    // 1234.5 is exact in a float as well, so this is a tie and goes to the even 1,234, not to
    // 1,235.
    EXPECT_EQ(FormatNumber(1234.5f, "N0"), "1,234") << "a float goes through as its exact value";
    // A plain int must compile without a cast and without an ambiguous overload.
    EXPECT_EQ(FormatNumber(2, "N0"), "2");

    // Both bad formats fall back to the plain number and log one warning each. "Nx" begins with a
    // known letter, but what follows is not a digit count.
    engine::LogCapture log;
    EXPECT_EQ(FormatNumber(1234.5, "X4"), "1234.5") << "unknown: the shortest form";
    EXPECT_EQ(FormatNumber(int64_t(12), "Nx"), "12");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}
