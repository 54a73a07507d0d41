// The debrief's chart stays the same size however many values a scenario records and however
// long or strange the record's times.
#include "app/debrief_chart.h"
#include "app_fixture.h"

#include <limits>

namespace tarn::testing {
namespace {

// The smallest record with something to draw: one pulse line of two points, at the start and at
// the given duration, so that a test adds only what it is about. The duration also becomes a
// point's time, so a huge duration gives a huge time on the line too.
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
    // The extra keys go into other_values, not vitals. 5000 of them would show up in the height
    // even if each added a single pixel.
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
    // With pulse the record now has eight keys, but systolic and diastolic share a panel. That
    // makes seven panels, six more than one_panel holds, at 110 pixels each: 660 pixels more.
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
    // The step between labels grows with the duration. Ten minutes fit at a step of 1 with exactly
    // eleven labels; thirty would need 31, so the step becomes 5 and gives seven. 1e9 seconds are
    // about 16.7 million minutes, so steps of 2e6 end at 1.6e7. A negative, NaN or infinite
    // duration leaves the single label 0.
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
    // A point long before the start with an enormous value, on the same line as the ordinary ones,
    // strains both the time scale and the value scale.
    far.vitals["pulse"].emplace_back(-1e300, 1e300);
    far.progression_steps = {1e300, -1, 5};
    far.interventions.push_back({1e300, "ntg", "", ""});
    DebriefSummary near = with_pulse(60);
    near.progression_steps = {0, 1, 60}; // the same marks where they can be told apart
    near.interventions.push_back({60, "ntg", "", ""});
    EXPECT_EQ(vitals_chart(far, 1000).height(), vitals_chart(near, 1000).height());
    // However far outside the session a mark lies, its label has to stay within the 1000 pixels of
    // the picture.
    for (const ChartLabel& label : chart_layout(far, 1000).labels) {
        EXPECT_GE(label.box.left(), 0);
        EXPECT_LE(label.box.right(), 1000);
    }
}

// Compares each pair of labels once, since j starts after i. An empty list or a single label gives
// false.
bool overlapping(const std::vector<ChartLabel>& labels) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            if (labels[i].box.intersects(labels[j].box)) {
                return true;
            }
        }
    }
    return false;
}

TEST(DebriefChart, InterventionsSecondsApartGetTheirOwnNumbersAboveThePanels) {
    qt_app();
    DebriefSummary summary = with_pulse(1800);
    summary.interventions.push_back({45, "oxygen", "Oxygen 15 L NRB", ""});
    summary.interventions.push_back({48, "aspirin", "Aspirin 324 mg PO", "allergic"});
    // The stage and the first course step share the time 600, so they are expected under one
    // number. With the two interventions and the step at 1200 that makes four labels.
    summary.stages_entered.push_back({600, "worse"});
    summary.progression_steps = {600, 1200};
    const ChartLayout layout = chart_layout(summary, 1000);
    // Fatal, because the lines below index the labels up to 3.
    ASSERT_EQ(layout.labels.size(), 4U);
    const ChartLabel& first = layout.labels[0];
    const ChartLabel& second = layout.labels[1];
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(second.number, 2);
    EXPECT_FALSE(overlapping(layout.labels));
    // Three seconds of 1800, over some 830 pixels of session, are about 1.4 pixels, so the marks
    // nearly coincide and only their label boxes can be moved apart.
    EXPECT_LE(std::abs(first.x - second.x), 2); // they stand at nearly the same time
    for (const ChartLabel& label : layout.labels) {
        EXPECT_LT(label.box.bottom(), layout.panels_top) << label.number;
    }
    EXPECT_EQ(first.legend, "0:45  Oxygen 15 L NRB");
    // The second intervention differs in having a last field, "allergic", and that turns its label
    // from an ordinary one into Wrong.
    EXPECT_EQ(second.kind, ChartLabel::Kind::Wrong);
    EXPECT_EQ(layout.labels[2].legend, "10:00  Stage worse; Course step");
    EXPECT_EQ(layout.labels[2].kind, ChartLabel::Kind::Course);
    EXPECT_EQ(layout.labels[3].legend, "20:00  Course step");
    // The legend makes the picture taller, by a line a pair of entries or so.
    EXPECT_GT(vitals_chart(summary, 1000).height(), vitals_chart(with_pulse(1800), 1000).height());
}

TEST(DebriefChart, ABurstOfMarksStacksAndAStepEverySecondSharesNumbers) {
    qt_app();
    DebriefSummary summary = with_pulse(3600);
    // Forty doses from 100 to 103.9 seconds span less than one pixel of an hour-long chart, so
    // their labels cannot stand side by side at their true places.
    for (int i = 0; i < 40; ++i) {
        summary.interventions.push_back({100 + 0.1 * i, "push", "Push dose", ""});
    }
    // More than four steps fall on each pixel here, so a number for each step could never fit.
    for (int second = 1; second <= 3600; ++second) {
        summary.progression_steps.push_back(second);
    }
    const ChartLayout layout = chart_layout(summary, 1000);
    EXPECT_FALSE(overlapping(layout.labels));
    std::size_t course = 0;
    for (const ChartLabel& label : layout.labels) {
        EXPECT_LT(label.box.bottom(), layout.panels_top);
        EXPECT_GE(label.box.left(), 150);
        course += label.kind == ChartLabel::Kind::Course ? 1U : 0U;
    }
    EXPECT_LT(course, 40U); // 830 pixels a session: one number every 24 or so
    for (const ChartLabel& label : layout.labels) {
        EXPECT_LE(label.box.right(), 1000);
    }
    EXPECT_LT(layout.panels_top, 200);
}

} // namespace
} // namespace tarn::testing
