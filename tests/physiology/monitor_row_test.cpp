/*
 * Checks the path from a scenario document to the monitor's row of labels.
 * vital_state_from_baseline turns the document into a state, and monitor_labels turns that state
 * and a visibility flag into labels with a text and a colour. The tests compare labels in order,
 * so a moved label fails as surely as a changed one. The closing tests look at the state itself:
 * which baseline is used and which kinds of number it keeps.
 */
#include "physiology/monitor_row.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

std::vector<std::string> texts(const VitalState& state, bool visible) {
    std::vector<std::string> out;
    for (const auto& label : monitor_labels(state, visible)) {
        out.push_back(label.text);
    }
    return out;
}

Json document(const char* text) {
    return Json::parse(text);
}

TEST(MonitorRowTest, HiddenRowShowsPlaceholdersWhateverTheState) {
    auto state = vital_state_from_baseline(document(R"({"baseline": {"pulse": 88}})"));
    // Three hyphens mark a hidden row and two mark a vital without a value, so the two cases stay
    // distinct.
    EXPECT_EQ(texts(state, false),
              (std::vector<std::string>{"PULSE: ---", "BP: ---/---", "BGL: ---", "SPO2: ---",
                                        "ETCO2: ---", "ECG: ---"}));
}

TEST(MonitorRowTest, ShownRowWritesPrintedValuesAndTwoHyphensForEmptyOnes) {
    auto state = vital_state_from_baseline(document(
        R"({"baseline": {"pulse": 98, "systolic": 120, "diastolic": 80.0, "bgl": null,
            "spo2": 98.0, "ecg": "", "resp_rate": 22}})"));
    EXPECT_EQ(texts(state, true), (std::vector<std::string>{"PULSE: 98", "BP: 120/80.0", "BGL: --",
                                                            "SPO2: 98.0", "ETCO2: --", "ECG: --"}));
    // The state keeps the respiratory rate even though no label shows it.
    EXPECT_EQ(state.at("resp_rate"), 22);
}

TEST(MonitorRowTest, BeforeAnyStartEveryShownValueIsTwoHyphens) {
    // The map has no keys here, so a missing entry must print like a null one.
    EXPECT_EQ(texts(VitalState{}, true),
              (std::vector<std::string>{"PULSE: --", "BP: --/--", "BGL: --", "SPO2: --",
                                        "ETCO2: --", "ECG: --"}));
}

TEST(MonitorRowTest, ColoursFollowTheLabels) {
    auto labels = monitor_labels(VitalState{}, true);
    std::vector<std::string> colours;
    for (const auto& label : labels) {
        colours.emplace_back(label.colour);
    }
    EXPECT_EQ(colours,
              (std::vector<std::string>{"lime", "lime", "lime", "cyan", "cyan", "yellow"}));
}

TEST(VitalStateTest, BaselineAlternativesAndWrongKinds) {
    struct Case {
        const char* doc;
        Json expected_pulse;
    };
    // The first source wins only if it is an object with entries: {}, a text or null falls back to
    // baseline_vitals and gives 70. A boolean or a list as the pulse itself becomes null.
    const Case cases[] = {
        {R"({"baseline": {}, "baseline_vitals": {"pulse": 70}})", 70},
        {R"({"baseline": {"pulse": 60}, "baseline_vitals": {"pulse": 70}})", 60},
        {R"({"baseline": "fast", "baseline_vitals": {"pulse": 70}})", 70},
        {R"({"baseline": null, "baseline_vitals": {"pulse": 70}})", 70},
        {R"({"baseline": {"pulse": true}})", nullptr},
        {R"({"baseline": {"pulse": [1, 2]}})", nullptr},
        {R"({"baseline": [1, 2]})", nullptr},
        {R"({})", nullptr},
    };
    for (const auto& c : cases) {
        auto state = vital_state_from_baseline(document(c.doc));
        // The seven vitals are present even for an empty document, with null where no value was
        // given.
        EXPECT_EQ(state.size(), 7u) << c.doc;
        EXPECT_EQ(state.at("pulse"), c.expected_pulse) << c.doc;
    }
}

TEST(VitalStateTest, IntegersAndRealsKeepTheirKinds) {
    auto state =
        vital_state_from_baseline(document(R"({"baseline": {"pulse": 98, "spo2": 98.0}})"));
    // 98 and 98.0 compare equal as JSON, so only a check of the kind can tell them apart.
    EXPECT_TRUE(state.at("pulse").is_number_integer());
    EXPECT_TRUE(state.at("spo2").is_number_float());
}

} // namespace
} // namespace tarn
