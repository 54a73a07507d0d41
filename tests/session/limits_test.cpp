// The scenario's limits hold for every kind of change of a vital: progression steps on
// the timeline and the interval, forced progression, trauma drift and the instructor's
// adjustments; without limits the vitals go wherever the changes take them.
#include "session/operations.h"
#include "support/clock.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Timeline and Interval take the same path in run_change. They differ in the scenario: a list of
// timed steps, or one object whose changes repeat.
enum class Change { Timeline, Interval, Force, Drift, Control };

// The const char* members do not own their text, so it has to outlive the table. String literals
// do, and so do the namespace-scope strings below.
struct LimitsCase {
    const char* name;
    Change change;
    const char* scenario; // JSON: the scenario's own keys; the baseline below is added
    const char* control;  // the Vitals Control entry, for Change::Control
    int repeats;          // seconds of ticks, or presses of the entry
    const char* vital;
    const char* expected; // JSON of the vital afterwards
};

// The bgl is a text on purpose of one case below: arithmetic has nothing to act on there.
const Json BASELINE = Json::parse(
    R"({"pulse": 100, "systolic": 120, "diastolic": 80, "spo2": 96, "bgl": "HI", "ecg": "Sinus"})");

// Trigger and tick are both 1 s, so ten seconds of ticks make ten drifts.
const Json TRAUMA_DRIFT = Json::parse(R"({
    "type": "trauma",
    "bleeding_sites": [{"id": "leg", "severity": "uncontrolled", "controlled_by": ["tourniquet"]}],
    "decompensation": {"enabled": true, "trigger_after_seconds": 1, "tick_seconds": 1,
                       "vitals_drift_per_tick": {"systolic": -10, "pulse": 8, "bgl": 5}}})");

// Makes the case's kind of change once per simulated second and collects the effects in order. The
// clock moves before the call, so the first call falls at second 1, when the first timeline step
// is due.
Effects run_change(Session& session, ManualClock& clock, const LimitsCase& c) {
    Effects effects;
    for (int i = 0; i < c.repeats; ++i) {
        clock.advance(1);
        Effects more;
        switch (c.change) {
        case Change::Timeline:
        case Change::Interval:
            // A tick only hands back what is due; the vitals move in apply_due_changes. std::get
            // throws on any other kind of effect, so the scenarios used here must not cause a
            // fault line.
            for (const Effect& due : op::progression_tick(session, clock.now())) {
                more = op::apply_due_changes(session, std::get<ApplyDueChanges>(due));
            }
            break;
        case Change::Force:
            // Each call takes the next step without waiting for its time, so two calls use up both
            // steps of a timeline.
            more = op::force_progression(session, clock.now());
            break;
        case Change::Drift:
            more = op::decompensation_tick(session, clock.now());
            break;
        case Change::Control:
            more = op::apply_control(session, c.control);
            break;
        }
        effects.insert(effects.end(), more.begin(), more.end());
    }
    return effects;
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// LimitsCase. Without it, a parameter would be printed as raw bytes.
void PrintTo(const LimitsCase& c, std::ostream* out) {
    *out << c.name;
}

class LimitsTest : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(LimitsTest, EveryChangeStopsAtTheBound) {
    const LimitsCase& c = GetParam();
    Json document = c.change == Change::Drift ? TRAUMA_DRIFT : Json::object();
    // update() works on top-level members, so the limits of a drift case join the bleeding sites
    // and the decompensation instead of replacing them.
    document.update(Json::parse(c.scenario));
    // Set last, so that every case starts from the same vitals whatever its scenario text holds.
    document["baseline"] = BASELINE;
    ManualClock clock;
    Session session;
    op::StartRequest request{"limits", "limits.json", true, {document, ""}};
    op::start(session, std::move(request), clock.now());

    const Effects effects = run_change(session, clock, c);
    EXPECT_EQ(session.state.at(c.vital), Json::parse(c.expected)) << c.name;
    // A change held at its bound still refreshes the monitor as any change does.
    EXPECT_NE(std::find(effects.begin(), effects.end(), Effect{RefreshMonitor{}}), effects.end())
        << c.name;
}

// One step is a number and the other a signed text, and the bound has to hold for both forms. The
// pulse goes 100, 70 and then 40, or 50 where the limit holds it.
constexpr const char* TIMELINE_DOWN =
    R"("progression": [{"time": 1, "changes": {"pulse": -30}}, {"time": 2, "changes": {"pulse": "-30"}}])";
// Without limits the SpO2 goes 96, 99, 102. An upper bound of 100 stops the second step, and one
// of 98 already stops the first.
constexpr const char* TIMELINE_UP =
    R"("progression": [{"time": 1, "changes": {"spo2": 3}}, {"time": 2, "changes": {"spo2": "+3"}}])";

// Puts braces around a progression member and, if given, adds the limits behind it. The pieces are
// joined as plain text, so each must already be valid JSON.
std::string with(const char* progression, const char* limits = nullptr) {
    std::string text = std::string("{") + progression;
    if (limits != nullptr) {
        text += std::string(", \"limits\": ") + limits;
    }
    return text + "}";
}

// Stored texts: the case table keeps const char* members.
const std::string DOWN_LIMITED = with(TIMELINE_DOWN, R"({"pulse": [50, 150]})");
const std::string DOWN_FREE = with(TIMELINE_DOWN);
const std::string UP_LIMITED = with(TIMELINE_UP, R"({"spo2": [70, 100]})");
const std::string INTERVAL_LIMITED =
    R"({"progression": {"interval": 2, "changes": {"systolic": -15}}, "limits": {"systolic": [90.5, 200]}})";
// Six seconds hold three steps of 15: 120, 105, 90, 75.
const std::string INTERVAL_FREE =
    R"({"progression": {"interval": 2, "changes": {"systolic": -15}}})";
const std::string FORCE_LIMITED = with(TIMELINE_UP, R"({"spo2": [0, 98]})");
const std::string FORCE_FREE = with(TIMELINE_UP);
// The systolic loses 10 a drift and reaches 70 at the fifth. The pulse goes 108, 116 and would be
// 124 at the third, so it is held at 120. The rest of the ten drifts push against the bounds and
// must change nothing.
const std::string DRIFT_LIMITED =
    R"({"limits": {"systolic": [70, 250], "pulse": [20, 120], "bgl": [20, 600]}})";
// With three presses each, the SpO2 reaches 97 at the first and stays there, while the systolic
// goes 110, 100 and is held at the third.
const std::string ADJUST_LIMITED = R"({"limits": {"spo2": [85, 97], "systolic": [100, 130]}})";

INSTANTIATE_TEST_SUITE_P(
    Table, LimitsTest,
    ::testing::Values(LimitsCase{"timeline, lower bound", Change::Timeline, DOWN_LIMITED.c_str(),
                                 "", 3, "pulse", "50"},
                      LimitsCase{"timeline, no limits", Change::Timeline, DOWN_FREE.c_str(), "", 3,
                                 "pulse", "40"},
                      LimitsCase{"timeline, upper bound", Change::Timeline, UP_LIMITED.c_str(), "",
                                 3, "spo2", "100"},
                      // 120, 105, then 90 held at the whole number inside 90.5.
                      LimitsCase{"interval, lower bound", Change::Interval,
                                 INTERVAL_LIMITED.c_str(), "", 6, "systolic", "91"},
                      LimitsCase{"interval, no limits", Change::Interval, INTERVAL_FREE.c_str(), "",
                                 6, "systolic", "75"},
                      LimitsCase{"forced, upper bound", Change::Force, FORCE_LIMITED.c_str(), "", 2,
                                 "spo2", "98"},
                      LimitsCase{"forced, no limits", Change::Force, FORCE_FREE.c_str(), "", 2,
                                 "spo2", "102"},
                      LimitsCase{"drift, lower bound", Change::Drift, DRIFT_LIMITED.c_str(), "", 10,
                                 "systolic", "70"},
                      LimitsCase{"drift, upper bound", Change::Drift, DRIFT_LIMITED.c_str(), "", 10,
                                 "pulse", "120"},
                      LimitsCase{"drift, no limits", Change::Drift, "{}", "", 10, "systolic", "20"},
                      LimitsCase{"drift leaves a text vital alone", Change::Drift,
                                 DRIFT_LIMITED.c_str(), "", 3, "bgl", "\"HI\""},
                      LimitsCase{"adjustment, upper bound", Change::Control, ADJUST_LIMITED.c_str(),
                                 "Increase SpO2", 3, "spo2", "97"},
                      LimitsCase{"adjustment, lower bound", Change::Control, ADJUST_LIMITED.c_str(),
                                 "Decrease BP", 3, "systolic", "100"},
                      LimitsCase{"adjustment, no limits", Change::Control, "{}", "Increase SpO2", 6,
                                 "spo2", "102"}));

TEST(LimitsStartTest, MalformedEntriesAreReportedOnceAndLeaveTheVitalFree) {
    Session session;
    const Json document = Json::parse(R"({"baseline": {"pulse": 100},
        "limits": {"pulse": [150, 50]},
        "progression": [{"time": 1, "changes": {"pulse": 80}}]})");
    // The console line goes through the session's fault report, once per Start.
    session.start(document, "bad", 0);
    // The pair stands highest first. The entry is dropped as a whole, not put in order and used.
    EXPECT_TRUE(session.limits.empty());
    EXPECT_TRUE(session.reported_faults.contains(
        "limits.pulse is not a list of two numbers, lowest first"));
    ManualClock clock;
    clock.advance(1);
    std::vector<std::string> lines;
    // The fault is known from the start, but its console line comes out with the first operation
    // afterwards. This one tick therefore returns both the line and the due step.
    for (const Effect& effect : op::progression_tick(session, clock.now())) {
        if (const auto* due = std::get_if<ApplyDueChanges>(&effect)) {
            op::apply_due_changes(session, *due);
        } else if (const auto* line = std::get_if<ConsoleLine>(&effect)) {
            lines.push_back(line->text);
        }
    }
    // 100 + 80 lies above both numbers of the refused entry, so neither of them served as a bound.
    EXPECT_EQ(session.state.at("pulse"), 180);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Scenario value ignored: limits.pulse is not a list of two numbers, "
                         "lowest first"});
}

} // namespace
} // namespace tarn
