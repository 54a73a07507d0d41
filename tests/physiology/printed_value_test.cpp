/*
 * Checks how numbers and texts become the strings that are displayed. The table parses each value
 * from JSON source, because 98 and 98.0 must arrive as different kinds and print differently. The
 * closing tests hand doubles straight to printed_real, which reaches computed sums and the
 * non-finite values that JSON cannot write.
 */
#include "physiology/printed_value.h"

#include <gtest/gtest.h>
#include <limits>

namespace tarn {
namespace {

struct PrintedCase {
    const char* json; // as a scenario file writes it
    const char* printed;
};

class PrintedValueTest : public ::testing::TestWithParam<PrintedCase> {};

TEST_P(PrintedValueTest, PrintsTheShortestFormThatReadsBack) {
    auto value = nlohmann::json::parse(GetParam().json);
    EXPECT_EQ(printed_value(value), GetParam().printed) << GetParam().json;
}

// The rows fix where a real changes form: 1e15 is written out with ".0" but 1e16 becomes 1e+16,
// and 0.0001 stays plain while 0.00001 becomes 1e-05. Integers print exactly up to both 64-bit
// ends, and texts print without quotes.
INSTANTIATE_TEST_SUITE_P(
    Table, PrintedValueTest,
    ::testing::Values(PrintedCase{"98", "98"}, PrintedCase{"98.0", "98.0"}, PrintedCase{"-2", "-2"},
                      PrintedCase{"0", "0"}, PrintedCase{"0.0", "0.0"}, PrintedCase{"-0.0", "-0.0"},
                      PrintedCase{"97.5", "97.5"}, PrintedCase{"731.15231", "731.15231"},
                      PrintedCase{"0.1", "0.1"}, PrintedCase{"83.5", "83.5"},
                      PrintedCase{"1e15", "1000000000000000.0"}, PrintedCase{"1e16", "1e+16"},
                      PrintedCase{"1.5e16", "1.5e+16"},
                      PrintedCase{"123456789012345678.0", "1.2345678901234568e+17"},
                      PrintedCase{"0.0001", "0.0001"}, PrintedCase{"0.00001", "1e-05"},
                      PrintedCase{"0.000012345", "1.2345e-05"}, PrintedCase{"1e-300", "1e-300"},
                      PrintedCase{"-0.5", "-0.5"}, PrintedCase{"2.5e2", "250.0"},
                      PrintedCase{"18446744073709551615", "18446744073709551615"},
                      PrintedCase{"-9223372036854775808", "-9223372036854775808"},
                      PrintedCase{"\"Sinus Tachycardia\"", "Sinus Tachycardia"},
                      PrintedCase{"\"\"", ""}, PrintedCase{"\"98.0\"", "98.0"}));

TEST(PrintedRealTest, SumsOfRealsPrintTheirShortestForm) {
    // This sum is not the double nearest to 0.3, so it takes 17 digits to read back as the same
    // value.
    EXPECT_EQ(printed_real(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(printed_real(88 + 6.0), "94.0");
}

TEST(PrintedRealTest, NonFiniteValuesHaveAName) {
    EXPECT_EQ(printed_real(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(printed_real(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(printed_real(std::numeric_limits<double>::quiet_NaN()), "nan");
}

} // namespace
} // namespace tarn
