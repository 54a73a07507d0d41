/*
 * Checks how a change set is applied to a map of vitals and how two JSON numbers are added. Each
 * table row sends one vital through apply_change_set and compares both the stored value and its
 * kind, integer or real. Two further tests fix what the returned flag means, and the last calls
 * add_numbers directly at the ends of the 64-bit ranges. The calls pass empty limits, so no bound
 * alters a result.
 */
#include "physiology/change_set.h"
#include "physiology/vital_math.h"

#include <gtest/gtest.h>
#include <limits>

namespace tarn {
namespace {

struct ChangeCase {
    const char* current; // JSON of the vital's value
    const char* given;   // JSON of the change set's value
    const char* stored;  // JSON of the result
};

class ChangeSetRuleTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeSetRuleTest, StoresTheValueOfTheRule) {
    VitalState state{{"pulse", Json::parse(GetParam().current)}};
    Json changes = {{"pulse", Json::parse(GetParam().given)}};
    ASSERT_TRUE(apply_change_set(state, changes, {}));
    Json expected = Json::parse(GetParam().stored);
    EXPECT_EQ(state.at("pulse"), expected) << GetParam().current << " + " << GetParam().given;
    // JSON equality treats 94 and 94.0 as the same, so the kind needs its own check: 88 with
    // "+6.0" gives the integer 94, while 88 with the number 6.0 gives the real 94.0.
    EXPECT_EQ(state.at("pulse").is_number_float(), expected.is_number_float()) << GetParam().given;
}

// A signed text is a step and an unsigned one replaces: "-4.5" turns 88 into 83.5, "110" is stored
// as text. Signed texts that are not plain decimals, such as "+6e2", are stored as they stand. A
// boolean or a list leaves the vital alone.
INSTANTIATE_TEST_SUITE_P(
    Table, ChangeSetRuleTest,
    ::testing::Values(
        ChangeCase{"88", "6", "94"}, ChangeCase{"88", "\"+6\"", "94"},
        ChangeCase{"88", "\"+6.0\"", "94"}, ChangeCase{"88", "\"-4.5\"", "83.5"},
        ChangeCase{"88", "6.0", "94.0"}, ChangeCase{"88", "\"110\"", "\"110\""},
        ChangeCase{"88", "\"+ 6\"", "\"+ 6\""},
        ChangeCase{"\"Sinus Rhythm\"", "\"Atrial Fibrillation\"", "\"Atrial Fibrillation\""},
        ChangeCase{"\"Sinus Rhythm\"", "\"+5\"", "5"}, ChangeCase{"null", "\"+6\"", "\"+6\""},
        ChangeCase{"null", "6", "6"}, ChangeCase{"88", "null", "null"},
        ChangeCase{"97.5", "\"+1\"", "98.5"}, ChangeCase{"88", "\"  -10  \"", "78"},
        ChangeCase{"88", "\"+6e2\"", "\"+6e2\""}, ChangeCase{"88", "\"+.\"", "\"+.\""},
        ChangeCase{"88", "\"+1.2.3\"", "\"+1.2.3\""}, ChangeCase{"88", "\"+.5\"", "88.5"},
        ChangeCase{"88", "\"-\"", "\"-\""}, ChangeCase{"0", "\"+6\"", "6"},
        ChangeCase{"\"\"", "\"+6\"", "\"+6\""}, ChangeCase{"88", "true", "88"},
        ChangeCase{"88", "[1]", "88"}));

TEST(ChangeSetTest, EmptyOrNonMapChangeSetsDoNothingAtAll) {
    VitalState state{{"pulse", 88}};
    for (const char* changes : {"{}", "[]", "null", "\"+6\"", "[{\"pulse\": 6}]", "5"}) {
        EXPECT_FALSE(apply_change_set(state, Json::parse(changes), {})) << changes;
    }
    EXPECT_EQ(state.at("pulse"), 88);
}

TEST(ChangeSetTest, KeysOutsideTheStateArePassedOverButTheSetCounts) {
    VitalState state{{"pulse", 88}};
    // True says that the set was a map with entries, not that a vital changed.
    EXPECT_TRUE(apply_change_set(state, Json{{"resp_rate", 4}}, {}));
    EXPECT_EQ(state.size(), 1u);
}

TEST(VitalMathTest, IntegerSumsThatOverflowBecomeReals) {
    Json big = std::numeric_limits<std::int64_t>::max();
    // One past the signed maximum still fits the unsigned type, so the sum stays exact; only a sum
    // outside both types becomes a real.
    Json sum = add_numbers(big, Json(1));
    EXPECT_TRUE(sum.is_number_unsigned());
    EXPECT_EQ(sum.get<std::uint64_t>(), 9223372036854775808ull);
    Json huge = std::numeric_limits<std::uint64_t>::max();
    Json beyond = add_numbers(huge, Json(1));
    EXPECT_TRUE(beyond.is_number_float());
    Json low = add_numbers(Json(std::numeric_limits<std::int64_t>::min()), Json(-1));
    EXPECT_TRUE(low.is_number_float());
    EXPECT_EQ(add_numbers(Json(3), Json(-5)), -2);
    EXPECT_EQ(add_numbers(huge, Json(-1)).get<std::uint64_t>(),
              std::numeric_limits<std::uint64_t>::max() - 1);
}

} // namespace
} // namespace tarn
