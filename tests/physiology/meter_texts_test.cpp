/*
 * Follows a glucose vital whose meter can show HI or LO in place of a number. Each case builds a
 * state, applies its changes in order within the limits 20 to 600, and passes one TrueValues map
 * to every call, which carries the number behind the text from change to change. The closing tests
 * cover a call without that map and the true values taken from a scenario's baseline.
 */
#include "physiology/change_set.h"
#include "physiology/meter_texts.h"

#include <cctype>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tarn {
namespace {

// One glucose course: the vital's value and true value before, the changes in order, and
// what the meter shows and holds after.
struct MeterCase {
    const char* name;
    Json before;
    std::optional<double> true_before;
    std::vector<Json> changes;
    Json shown;
    std::optional<double> true_after;
};

class MeterCourseTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterCourseTest, ChangesMoveTheTrueValueAndTheMeterShowsTheTextPastItsEdge) {
    const MeterCase& c = GetParam();
    VitalState state{{"bgl", c.before}};
    TrueValues true_values;
    // No entry differs from any number: a HI without one starts at the edge, so -100 gives 600 -
    // 100 = 500.
    if (c.true_before) {
        true_values["bgl"] = *c.true_before;
    }
    const VitalLimits limits{{"bgl", {20, 600}}};
    for (const Json& change : c.changes) {
        apply_change_set(state, Json{{"bgl", change}}, limits, &true_values);
    }
    EXPECT_EQ(state.at("bgl"), c.shown) << c.name;
    if (c.true_after) {
        ASSERT_TRUE(true_values.contains("bgl")) << c.name;
        EXPECT_EQ(true_values.at("bgl").get<double>(), *c.true_after) << c.name;
    } else {
        EXPECT_FALSE(true_values.contains("bgl")) << c.name;
    }
}

// Past the edge the true value is held at the edge: 600 - 60 = 540, then + 70 = 610 shows HI and
// keeps 600. A change to HI also counts from the edge, so 590, HI, -20 ends at 580, not 570. After
// "Error" the 5 is no longer a step; it replaces the text and is raised to 20.
INSTANTIATE_TEST_SUITE_P(
    Glucometer, MeterCourseTest,
    ::testing::Values(
        MeterCase{"insulin under a HI with a true value", "HI", 850, {-570}, 280, 280},
        MeterCase{"insulin under a HI at the meter's edge", "HI", 600, {"-30"}, 570, 570},
        MeterCase{"dextrose on a HI stays HI", "HI", 600, {30}, "HI", 600},
        MeterCase{"a HI without a true value stands for the edge", "HI", {}, {-100}, 500, 500},
        MeterCase{"a change to HI keeps counting", 590, {}, {"HI", -20}, 580, 580},
        MeterCase{"a metered value past the edge again shows HI", "HI", 600, {-60, 70}, "HI", 600},
        MeterCase{"LO stands for the low edge", "LO", {}, {50}, 70, 70},
        MeterCase{"a LO stays LO while the value is at or below the edge", "LO", 12, {5}, "LO", 20},
        MeterCase{"another text ends the meter", "HI", 700, {"Error", 5}, 20, {}},
        MeterCase{"null empties the vital and ends the meter", "HI", 700, {nullptr}, nullptr, {}},
        MeterCase{"a vital that never showed a text keeps the old rule", 590, {}, {30}, 600, {}}),
    [](const auto& case_info) {
        std::string name = case_info.param.name;
        for (char& c : name) {
            // GoogleTest accepts only letters, digits and underscores in these names. The cast
            // matters because isalnum is undefined for a negative char.
            c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
        }
        return name;
    });

TEST(MeterTextsTest, WithoutTrueValuesANumberReplacesTheText) {
    VitalState state{{"bgl", "HI"}};
    // Without the map, -570 is stored in place of HI and then raised to the lower limit.
    apply_change_set(state, Json{{"bgl", -570}}, {{"bgl", {20, 600}}});
    EXPECT_EQ(state.at("bgl"), 20);
}

TEST(MeterTextsTest, TrueValuesAtStartComeFromTheBaselineElseTheEdge) {
    const Json document = Json::parse(R"({"baseline": {"bgl": "HI", "spo2": "LO", "pulse": 90,
        "true_value": {"bgl": 850, "pulse": 200}}})");
    VitalState state = vital_state_from_baseline(document);
    EXPECT_FALSE(state.contains("true_value"));
    const TrueValues values = true_values_at_start(document, state);
    // Pulse shows a number, so its 200 gives no entry; spo2 shows LO but has no true value in the
    // baseline and gets none either.
    EXPECT_EQ(values, (TrueValues{{"bgl", 850}}));

    state["bgl"] = "LO";
    EXPECT_EQ(true_values_at_start(Json::parse(R"({"baseline": {"bgl": "LO"}})"), state),
              (TrueValues{{"bgl", 20}}));
}

} // namespace
} // namespace tarn
