/*
 * Plays timed courses of repeated treatments against one cardiac arrest document and checks
 * counting, spacing, limits and outcomes. SessionDriver moves a manual clock second by second, so
 * delayed effects fall due between givings, and it applies due changes as they appear. The
 * parameterised courses look only at the final rhythm. The two tests after them look at the
 * transcript lines, the vital signs and the recorded events.
 */
#include "session_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace tarn {
namespace {

using ::testing::ElementsAre;

// A shockable arrest: circulation returns at the second shock when the first came within
// four minutes, else at the third once epinephrine has been given.
const Json ARREST = Json::parse(R"({
    "baseline": {"pulse": 0, "systolic": 0, "etco2": 12, "ecg": "Ventricular Fibrillation"},
    "interventions": [
        {"id": "shock", "label": "Shock 200 J", "repeat": 4, "min_interval_seconds": 100,
         "changes": {"etco2": 1},
         "delayed": [{"after_seconds": 5, "changes": {"etco2": 1}}],
         "outcomes": [
            {"count": 2, "first_within_seconds": 240, "response": "He gasps.",
             "changes": {
    "ecg" : "Sinus Rhythm", "pulse" : 96, "systolic" : 88}
},
            {"count": 3, "first_after_seconds": 240, "with": "epi",
             "changes": {"ecg": "Sinus Tachycardia", "pulse": 118, "systolic": 80}}]
},
        {"id": "epi", "label": "Epinephrine 1 mg IV", "repeat": true},
        {"id": "amio", "label": "Amiodarone 300 mg IV"}
    ]
})");

// The times must ascend: run_until only moves the clock forward, so an earlier time would give the
// treatment at the current second instead.
struct ArrestCourse {
    const char* name;
    std::vector<std::pair<double, const char*>> given; // seconds after Start, id
    const char* rhythm;
};

class ArrestCourseTest : public ::testing::TestWithParam<ArrestCourse> {};

// The rhythm is read right after the last giving, with no tick in between, so an outcome has to
// take effect with the giving itself.
TEST_P(ArrestCourseTest, TheOutcomeFollowsTheCountAndTheTimeOfTheFirstShock) {
    SessionDriver driver;
    driver.start(ARREST);
    for (const auto& [seconds, id] : GetParam().given) {
        driver.run_until(seconds);
        driver.give(id);
    }
    EXPECT_EQ(driver.vital("ecg"), GetParam().rhythm) << GetParam().name;
}

// A shock at 100 comes 40 s after the one at 60, under the 100 s minimum, so the count stays at 1
// and the outcome for two is not reached. A first shock at 300 lies past 240 s, which leaves only
// the outcome for three with epinephrine. In the last course epinephrine at 560 changes nothing by
// itself; the fourth shock at 660 brings the outcome, so a count of 3 means three or more. Test
// names use the index because GoogleTest does not accept the spaces and commas in the course
// names.
INSTANTIATE_TEST_SUITE_P(
    Shocks, ArrestCourseTest,
    ::testing::Values(
        ArrestCourse{"one shock", {{60, "shock"}}, "Ventricular Fibrillation"},
        ArrestCourse{
            "early first shock, second works", {{60, "shock"}, {170, "shock"}}, "Sinus Rhythm"},
        ArrestCourse{"a shock too soon does not count",
                     {{60, "shock"}, {100, "shock"}},
                     "Ventricular Fibrillation"},
        ArrestCourse{"late first shock, second does not",
                     {{300, "shock"}, {420, "shock"}},
                     "Ventricular Fibrillation"},
        ArrestCourse{"late, third without epinephrine",
                     {{300, "shock"}, {420, "shock"}, {540, "shock"}},
                     "Ventricular Fibrillation"},
        ArrestCourse{"late, third after epinephrine",
                     {{300, "shock"}, {420, "shock"}, {450, "epi"}, {540, "shock"}},
                     "Sinus Tachycardia"},
        ArrestCourse{"late, epinephrine after the third: the fourth works",
                     {{300, "shock"}, {420, "shock"}, {540, "shock"}, {560, "epi"}, {660, "shock"}},
                     "Sinus Tachycardia"}),
    [](const auto& case_info) { return "course" + std::to_string(case_info.index); });

TEST(RepeatedInterventionsTest, EachGivingActsAgainAndIsCountedUntilTheLimit) {
    SessionDriver driver;
    driver.start(ARREST);
    driver.run_until(60);
    EXPECT_THAT(driver.give("shock"),
                ElementsAre(Append{"\nINTERVENTION: Shock 200 J (1 of 4)\n"}, RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION "
                                   "CHANGING - vitals "
                                   "progressed]\n"}));
    driver.run_until(100);
    EXPECT_THAT(
        driver.give("shock"),
        ElementsAre(Append{"\nINTERVENTION: Shock 200 J (given too soon - not applied)\n"}));
    // 12 at baseline, 1 at the shock at 60 and 1 at 65. The refused shock at 100 adds nothing.
    EXPECT_EQ(driver.vital("etco2"), 14) << "the first giving and its delayed effect";
    // 110 s after the counted shock but only 70 s after the refused one, so a refused giving does
    // not restart the minimum interval.
    driver.run_until(170);
    Effects second = driver.give("shock");
    EXPECT_EQ(second.front(), Effect{Append{"\nINTERVENTION: Shock 200 J (2 of 4)\n"}});
    EXPECT_NE(std::ranges::find(second, Effect{Speak{"He gasps.", Voice::Patient}}), second.end());
    driver.run_until(280);
    driver.give("shock");
    driver.run_until(390);
    driver.give("shock");
    // The fourth shock at 390 has its delayed effect at 395, so the clock must pass that before
    // etco2 is read: 12 + 4 x 2 = 20.
    driver.run_until(400);
    EXPECT_EQ(driver.vital("etco2"), 20) << "four givings, each with its delayed effect";
    EXPECT_EQ(driver.vital("ecg"), "Sinus Rhythm") << "an outcome comes once";
    // 110 s after the last shock, so the refusal comes from the limit of four and not from the
    // spacing.
    driver.run_until(500);
    EXPECT_THAT(
        driver.give("shock"),
        ElementsAre(Append{"\nINTERVENTION: Shock 200 J (given again - no further effect)\n"}));
    // With "repeat": true there is no limit, so the line shows a bare count. No minimum interval
    // is set either, so two givings in the same second both count.
    EXPECT_THAT(driver.give("epi"),
                ElementsAre(Append{"\nINTERVENTION: Epinephrine 1 mg IV (1)\n"}));
    EXPECT_THAT(driver.give("epi"),
                ElementsAre(Append{"\nINTERVENTION: Epinephrine 1 mg IV (2)\n"}));
    EXPECT_THAT(driver.give("amio"), ElementsAre(Append{"\nINTERVENTION: Amiodarone 300 mg IV\n"}));
}

TEST(RepeatedInterventionsTest, TheRecordKeepsTheCountAndTheGivingTooSoon) {
    SessionDriver driver;
    driver.start(ARREST);
    // Drops what Start recorded, so that only the givings and their consequences remain.
    driver.session.record_events.clear();
    driver.give("shock");
    // No time has passed since the first shock, so this one is too soon.
    driver.give("shock");
    driver.run_until(150);
    driver.give("shock");
    driver.give("amio");
    std::vector<Json> given;
    for (const Json& event : driver.session.record_events) {
        if (event.at("event") == "intervention") {
            // A copy, so that erasing the fields leaves the session's record as it was.
            Json shown = event;
            shown.erase("event");
            shown.erase("label");
            given.push_back(shown);
        }
    }
    // The refused giving carries no count, and the next shock takes number 2. An intervention
    // without "repeat" is recorded by its id alone.
    EXPECT_THAT(given,
                ElementsAre(Json{{"id", "shock"}, {"count", 1}, {"of", 4}},
                            Json{{"id", "shock"}, {"too_soon", true}},
                            Json{{"id", "shock"}, {"count", 2}, {"of", 4}}, Json{{"id", "amio"}}));
}

} // namespace
} // namespace tarn
