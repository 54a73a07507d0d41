// The debrief's chart stays the same size however many values a scenario records and however
// long or strange the record's times.
#include "app/debrief_chart.h"
#include "app_fixture.h"

#include <limits>

namespace tarn::testing {
namespace {

DebriefSummary with_pulse(double duration) {
    DebriefSummary summary;
    summary.duration_seconds = duration;
    summary.vitals["pulse"] = {{0, 80}, {duration, 90}};
    return summary;
}

TEST(DebriefChart, ExtraKeysGetNoPanelAndThePressuresShareOne) {
    qt_app();
    const int one_panel = vitals_chart(with_pulse(600), 1000).height();
    DebriefSummary many = with_pulse(600);
    for (int i = 0; i < 5000; ++i) {
        many.other_values["extra_" + std::to_string(i)] = {Json(i), 0, Json(i), 0, 0};
    }
    EXPECT_EQ(vitals_chart(many, 1000).height(), one_panel);

    DebriefSummary monitor = with_pulse(600);
    for (const char* key :
         {"systolic", "diastolic", "spo2", "etco2", "bgl", "resp_rate", "temperature"}) {
        monitor.vitals[key] = {{0, 1}};
    }
    const int panel = vitals_chart(with_pulse(600), 1000).height() -
                      vitals_chart(DebriefSummary{}, 1000).height();
    EXPECT_EQ(panel, 0); // an empty chart keeps room for one panel
    EXPECT_EQ(vitals_chart(monitor, 1000).height(), one_panel + 6 * 110);
}

TEST(DebriefChart, TheTimeAxisHasElevenLabelsAtMost) {
    qt_app();
    struct Case {
        double seconds;
        std::vector<double> minutes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {60, {0, 1}},
        {600, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {1800, {0, 5, 10, 15, 20, 25, 30}},
        {3600, {0, 10, 20, 30, 40, 50, 60}},
        {7200, {0, 20, 40, 60, 80, 100, 120}},
        {1e9, {0, 2e6, 4e6, 6e6, 8e6, 1e7, 1.2e7, 1.4e7, 1.6e7}},
        {-5, {0}},
        {nan, {0}},
        {inf, {0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(time_axis_minutes(c.seconds), c.minutes) << c.seconds;
    }
    EXPECT_LE(time_axis_minutes(1e300).size(), 11U);
    // A record line at a huge or negative time draws, no larger than any other chart.
    DebriefSummary far = with_pulse(1e300);
    far.vitals["pulse"].emplace_back(-1e300, 1e300);
    far.progression_steps = {1e300, -1, 5};
    far.interventions.push_back({1e300, "ntg", "", ""});
    EXPECT_EQ(vitals_chart(far, 1000).height(), vitals_chart(with_pulse(60), 1000).height());
}

} // namespace
} // namespace tarn::testing
