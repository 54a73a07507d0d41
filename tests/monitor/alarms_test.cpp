/*
 * Checks which alarms a set of monitor values raises, in which order, and when they flash and
 * sound. Limits come from a preset for adults or for a child's age, which the scenario can
 * override in part; active_alarms then compares the values with them. The tests change a calm
 * adult one step at a time and compare the whole list of messages, so an extra alarm fails as
 * surely as an absent one. The tone keeps state between calls, so the order of calls in its test
 * matters.
 */
#include "monitor/alarms.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Keeps the order in which the alarms come, so a comparison with a list also checks their
// priority.
std::vector<std::string> messages(const AlarmInputs& inputs, const AlarmLimits& limits) {
    std::vector<std::string> out;
    for (const Alarm& alarm : active_alarms(inputs, limits)) {
        out.push_back(alarm.message);
    }
    return out;
}

// Every value lies inside the adult limits. A test that changes one of them can therefore put any
// alarm down to that change.
AlarmInputs calm_adult() {
    AlarmInputs in;
    in.rhythm_text = "Normal Sinus Rhythm";
    in.pulse = 80;
    in.spo2 = 97;
    in.systolic = 120;
    in.diastolic = 80;
    in.map = 93;
    in.resp_rate = 16;
    in.etco2 = 38;
    in.temperature = 98.6;
    return in;
}

using Strings = std::vector<std::string>;

TEST(Alarms, EachVitalAlarmsOnlyPastItsAdultLimit) {
    struct Case {
        const char* what;
        void (*change)(AlarmInputs&);
        Strings expected;
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        {"calm", [](AlarmInputs&) {}, {}},
        {"at the limits",
         [](AlarmInputs& in) {
             // A value equal to its limit is still fine: 50, 90 and 30 stay quiet, while 49 and 89
             // in the cases below alarm.
             in.pulse = 50;
             in.spo2 = 90;
             in.resp_rate = 30;
         },
         {}},
        {"slow", [](AlarmInputs& in) { in.pulse = 49; }, {"HR LOW"}},
        {"fast", [](AlarmInputs& in) { in.pulse = 121; }, {"HR HIGH"}},
        {"hypoxic", [](AlarmInputs& in) { in.spo2 = 89; }, {"SpO2 LOW"}},
        {"full saturation", [](AlarmInputs& in) { in.spo2 = 100; }, {}},
        {"hypotensive",
         [](AlarmInputs& in) {
             // The mean pressure is an input of its own, so it is set to fit: (80 + 2 x 45) / 3 is
             // about 57. Left at 93, it would not alarm.
             in.systolic = 80;
             in.diastolic = 45;
             in.map = 57;
         },
         {"NIBP SYS LOW", "NIBP DIA LOW", "NIBP MAP LOW"}},
        {"hypertensive", [](AlarmInputs& in) { in.systolic = 170; }, {"NIBP SYS HIGH"}},
        {"bradypnoeic", [](AlarmInputs& in) { in.resp_rate = 6; }, {"RR LOW"}},
        {"hypercapnic", [](AlarmInputs& in) { in.etco2 = 55; }, {"EtCO2 HIGH"}},
        {"febrile in F", [](AlarmInputs& in) { in.temperature = 101.5; }, {"TEMP HIGH"}},
        {"febrile in C", [](AlarmInputs& in) { in.temperature = 38.6; }, {"TEMP HIGH"}},
        {"hypothermic in F", [](AlarmInputs& in) { in.temperature = 93.0; }, {"TEMP LOW"}},
        {"absent values raise nothing", [](AlarmInputs& in) { in = AlarmInputs{}; }, {}},
        {"in order",
         [](AlarmInputs& in) {
             // Set in the reverse of the expected order, to show that the order of messages is
             // fixed.
             in.etco2 = 20;
             in.spo2 = 85;
             in.pulse = 130;
         },
         {"HR HIGH", "SpO2 LOW", "EtCO2 LOW"}},
    };
    for (const Case& c : cases) {
        AlarmInputs in = calm_adult();
        c.change(in);
        EXPECT_EQ(messages(in, adult_alarm_limits()), c.expected) << c.what;
    }
}

// With a pulse of 0 the arrest message stands alone, since a low heart rate would only repeat it.
// Rhythm text that is not recognised raises nothing itself and leaves the rate to alarm as usual.
TEST(Alarms, ArrestRhythmsLeadAndSpeakForTheHeartRate) {
    struct Case {
        const char* rhythm;
        double pulse;
        Strings expected;
    };
    const Case cases[] = {
        {"Ventricular Fibrillation", 0, {"VF"}},
        {"Coarse VF", 0, {"VF"}},
        {"Asystole", 0, {"ASYSTOLE"}},
        {"PEA", 0, {"PEA"}},
        {"Pulseless Electrical Activity (sinus complexes)", 0, {"PEA"}},
        // Ventricular tachycardia may perfuse: its rate alarms as well.
        {"Ventricular Tachycardia", 170, {"VTACH", "HR HIGH"}},
        {"Sinus Bradycardia", 40, {"HR LOW"}},
        {"something the monitor cannot read", 40, {"HR LOW"}},
        {"", 80, {}},
    };
    for (const Case& c : cases) {
        AlarmInputs in = calm_adult();
        in.rhythm_text = c.rhythm;
        in.pulse = c.pulse;
        EXPECT_EQ(messages(in, adult_alarm_limits()), c.expected) << c.rhythm;
    }
}

TEST(Alarms, AChildUnderTwelveGetsLimitsForTheAge) {
    struct Case {
        const char* scenario;
        double pulse;
        double systolic;
        double resp_rate;
        Strings expected;
    };
    // An age of 12 and an age given as text both get the adult limits. For the child of eleven the
    // formula gives 70 + 2 x 11 = 92, but the cap of 90 applies; 89 is below either.
    const Case cases[] = {
        // Adult limits: a rate of 140 alarms, 110/34 not yet past 30.
        {R"({})", 140, 120, 24, {"HR HIGH"}},
        {R"({"patient": {"age": 12}})", 140, 120, 24, {"HR HIGH"}},
        {R"({"patient": {"age": "4"}})", 140, 120, 24, {"HR HIGH"}},
        // An infant's 150 and 40 breaths are normal; a systolic of 65 is hypotension.
        {R"({"patient": {"age": 0.5}})", 150, 65, 40, {"NIBP SYS LOW"}},
        // A four-year-old: 130 is fast, 30 breaths too, and 76 below 70 + 2 x 4.
        {R"({"patient": {"age": 4}})", 130, 76, 30, {"HR HIGH", "NIBP SYS LOW", "RR HIGH"}},
        {R"({"patient": {"age": 4}})", 100, 100, 24, {}},
        // At eleven the hypotension limit stops at 90.
        {R"({"patient": {"age": 11}})", 90, 89, 20, {"NIBP SYS LOW"}},
    };
    for (const Case& c : cases) {
        AlarmInputs in = calm_adult();
        in.pulse = c.pulse;
        in.systolic = c.systolic;
        // The calm adult's diastolic and mean pressures do not belong to these systolic values, so
        // they are removed to keep them from raising alarms of their own.
        in.diastolic = std::nullopt;
        in.map = std::nullopt;
        in.resp_rate = c.resp_rate;
        EXPECT_EQ(messages(in, alarm_limits_for(Json::parse(c.scenario))), c.expected)
            << c.scenario << " pulse " << c.pulse;
    }
}

// Each side of a limit is overridden separately. A null removes that side, an absent side keeps
// the preset, and the unknown key heart_rate changes nothing.
TEST(Alarms, TheScenarioOverridesSomeLimitsAndLeavesTheRest) {
    const AlarmLimits limits = alarm_limits_for(Json::parse(R"({
      "patient": {"age": 70},
      "alarm_limits": {
        "spo2": {"low": 85},
        "pulse": {"low": 40, "high": null},
        "temperature": {"high": 100.4},
        "etco2": {"low": "20"},
        "heart_rate": {"low": 10},
        "resp_rate": 12
      }
    })"));
    EXPECT_EQ(limits[AlarmVital::Spo2], (AlarmLimit{85, std::nullopt}));
    EXPECT_EQ(limits[AlarmVital::Pulse], (AlarmLimit{40, std::nullopt}));
    // Limits are held in Celsius: (100.4 - 32) / 1.8 is 38.0, compared with a tolerance because of
    // the floating-point conversion.
    EXPECT_NEAR(*limits[AlarmVital::Temperature].high, 38.0, 1e-9);
    EXPECT_EQ(limits[AlarmVital::Temperature].low, 35.0);
    // Values of the wrong kind keep the preset.
    EXPECT_EQ(limits[AlarmVital::Etco2], adult_alarm_limits()[AlarmVital::Etco2]);
    EXPECT_EQ(limits[AlarmVital::RespRate], adult_alarm_limits()[AlarmVital::RespRate]);
    EXPECT_EQ(alarm_limits_for(Json::parse(R"({"alarm_limits": [1]})")), adult_alarm_limits());

    AlarmInputs in = calm_adult();
    in.spo2 = 88;
    in.pulse = 200;
    // 88 is above the lowered limit of 85, and a pulse of 200 has no upper limit left to pass.
    EXPECT_EQ(messages(in, limits), Strings{});
}

// A text that names its own unit, or holds no number, gets an empty unit, so the unit is never
// shown twice.
TEST(Alarms, TemperatureUnitsFollowTheNumberUnlessTheTextNamesOne) {
    EXPECT_EQ(temperature_unit(Json(98.6)), "\u00b0F");
    EXPECT_EQ(temperature_unit(Json(37.2)), "\u00b0C");
    EXPECT_EQ(temperature_unit(Json("101.2")), "\u00b0F");
    EXPECT_EQ(temperature_unit(Json("98.6 F")), "");
    EXPECT_EQ(temperature_unit(Json("37 \u00b0C")), "");
    EXPECT_EQ(temperature_unit(Json("warm to touch")), "");
    EXPECT_EQ(temperature_unit(Json()), "");
}

TEST(Alarms, FlashAndToneRunOnTheClockAndASilenceLastsTwoMinutes) {
    EXPECT_TRUE(alarm_lit(100.0));
    EXPECT_TRUE(alarm_lit(100.49));
    EXPECT_FALSE(alarm_lit(100.5));
    EXPECT_FALSE(alarm_lit(100.99));

    AlarmTone tone;
    EXPECT_FALSE(tone.beep_due(0.0, true)); // off until switched on
    tone.set_enabled(true);
    // A call without an active alarm does not use up the beep: the next call, at the same moment,
    // sounds.
    EXPECT_FALSE(tone.beep_due(0.0, false));
    EXPECT_TRUE(tone.beep_due(0.0, true));
    EXPECT_FALSE(tone.beep_due(1.9, true));
    EXPECT_TRUE(tone.beep_due(2.0, true));

    tone.silence(10.0);
    EXPECT_EQ(tone.silence_left(10.0), 120);
    EXPECT_FALSE(tone.beep_due(10.0, true));
    EXPECT_FALSE(tone.beep_due(129.9, true));
    // Half a second remains and is rounded up, so the countdown reaches 0 only when the silence is
    // over.
    EXPECT_EQ(tone.silence_left(129.5), 1);
    EXPECT_TRUE(tone.beep_due(130.0, true)); // two minutes on, it sounds again at once
    EXPECT_EQ(tone.silence_left(130.0), 0);
}

TEST(Alarms, TheLineJoinsTheMessages) {
    EXPECT_EQ(alarm_line({}), "");
    // Only the message text is joined, with two spaces between; kind and vital do not appear.
    EXPECT_EQ(alarm_line({{Alarm::Kind::Arrest, std::nullopt, "VF"},
                          {Alarm::Kind::Low, AlarmVital::Spo2, "SpO2 LOW"}}),
              "VF  SpO2 LOW");
}

} // namespace
} // namespace tarn
