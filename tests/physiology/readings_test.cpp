/*
 * Checks the announcement made for a vital and the adjustment of a vital by a step. reading_text
 * looks a key up in the state and returns an optional text, which is empty for a key that has no
 * announcement. adjust_vital_value changes the state in place and returns whether it did so.
 */
#include "physiology/readings.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(ReadingsTest, AnnouncementsUsePrintedValuesAndAFixedWordForMissingOnes) {
    VitalState state{{"pulse", 112},   {"systolic", 90}, {"diastolic", 60.0},
                     {"bgl", nullptr}, {"spo2", 94.0},   {"ecg", "Sinus Tachycardia"}};
    struct Case {
        const char* key;
        const char* spoken;
    };
    // The key bp names no single vital; it joins systolic and diastolic. A null vital (bgl) and an
    // absent one (etco2) get the same words.
    const Case cases[] = {
        {"pulse", "Pulse 112"},
        {"bp", "Blood pressure 90 over 60.0"},
        {"bgl", "Blood sugar not available"},
        {"spo2", "SpO2 94.0"},
        {"etco2", "End tidal CO2 not available"},
        {"ecg", "Rhythm Sinus Tachycardia"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reading_text(state, c.key), c.spoken) << c.key;
    }
    // Keys must match exactly, and systolic has no announcement of its own although the state
    // holds it.
    for (const char* other : {"systolic", "diastolic", "PULSE", "", "resp", "temp"}) {
        EXPECT_FALSE(reading_text(state, other).has_value()) << other;
    }
    EXPECT_EQ(reading_text(VitalState{}, "bp"), "Blood pressure not available over not available");
}

// A scenario's baseline may add a respiratory rate and a temperature; without them the
// announcement says the value is not available, like any other missing vital.
TEST(ReadingsTest, RespiratoryRateAndTemperatureFromTheBaselineExtension) {
    VitalState state{{"resp_rate", 28}, {"temperature", 38.9}};
    EXPECT_EQ(reading_text(state, "resp_rate"), "Respiratory rate 28");
    EXPECT_EQ(reading_text(state, "temperature"), "Temperature 38.9");
    EXPECT_EQ(reading_text(VitalState{{"temperature", "101.8 F"}}, "temperature"),
              "Temperature 101.8 F");
    EXPECT_EQ(reading_text(VitalState{}, "resp_rate"), "Respiratory rate not available");
    EXPECT_EQ(reading_text(VitalState{}, "temperature"), "Temperature not available");
}

TEST(ReadingsTest, AdjustmentsChangeNumbersOnly) {
    VitalState state{{"pulse", 3},   {"spo2", 97.5},   {"systolic", 120},
                     {"ecg", "NSR"}, {"bgl", nullptr}, {"etco2", 0}};
    // With empty limits nothing stops the result at zero: 3 - 5 = -2.
    EXPECT_TRUE(adjust_vital_value(state, "pulse", -5, {}));
    EXPECT_EQ(state.at("pulse"), -2);
    EXPECT_TRUE(adjust_vital_value(state, "spo2", 1, {}));
    EXPECT_EQ(state.at("spo2"), 98.5);
    // Zero is a value, not a missing one, so it can be adjusted.
    EXPECT_TRUE(adjust_vital_value(state, "etco2", 1, {}));
    EXPECT_EQ(state.at("etco2"), 1);
    EXPECT_FALSE(adjust_vital_value(state, "ecg", 5, {}));
    // Unlike a change set, which stores a number over null, an adjustment leaves an empty vital
    // empty.
    EXPECT_FALSE(adjust_vital_value(state, "bgl", 10, {}));
    EXPECT_FALSE(adjust_vital_value(state, "missing", 10, {}));
    EXPECT_EQ(state.at("ecg"), "NSR");
    EXPECT_TRUE(state.at("bgl").is_null());
}

} // namespace
} // namespace tarn
