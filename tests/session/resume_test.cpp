#include "session/operations.h"
#include "support/clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::ElementsAre;

// A timeline, an intervention with a delayed effect and one that replaces the timeline
// (a second origin), so that every stored time point is in play.
const Json MEDICAL = Json::parse(R"({
    "dispatch": "Chest pain",
    "baseline": {"pulse": 50, "systolic": 96, "spo2": 94},
    "progression": [{"time": 60, "changes": {"systolic": -5}},
                    {"time": 120, "changes": {"systolic": -5}}],
    "interventions": [
        {"id": "fluids", "label": "Fluid bolus",
         "delayed": [{"after_seconds": 50, "changes": {"pulse": 7}}]},
        {"id": "recover", "label": "Recovery",
         "progression": [{"time": 40, "changes": {"spo2": 3}}]}
    ]
})");

const Json INTERVAL = Json::parse(R"({
    "baseline": {"pulse": 80},
    "progression": {"interval": 30, "changes": {"pulse": 2}}
})");

const Json TRAUMA = Json::parse(R"({
    "type": "trauma",
    "baseline": {"pulse": 110},
    "bleeding_sites": [{"id": "leg", "location": "left thigh", "severity": "uncontrolled",
                        "controlled_by": ["tourniquet"]}],
    "decompensation": {"enabled": true, "trigger_after_seconds": 20, "tick_seconds": 15,
                       "vitals_drift_per_tick": {"pulse": 5}},
    "loc_changes": {"deteriorate_after_seconds": 45, "stages": {"deteriorating": "So tired"}}
})");

// One exercise driven second by second as the workers and the shell drive it.
struct Exercise {
    ManualClock clock;
    Session session;
    std::vector<std::string> lines; // every transcript line, in order

    explicit Exercise(const Json& document) {
        op::StartRequest request{"case", "case.json", true, {document, ""}};
        op::start(session, std::move(request), clock.now());
        session.record_events.clear();
    }

    void keep(const Effects& effects) {
        for (const Effect& effect : effects) {
            if (const auto* due = std::get_if<ApplyDueChanges>(&effect)) {
                keep(op::apply_due_changes(session, *due));
            } else if (const auto* append = std::get_if<Append>(&effect)) {
                lines.push_back(append->text);
            }
        }
    }

    void seconds(int count) {
        for (int i = 0; i < count; ++i) {
            clock.advance(1.0);
            keep(op::progression_tick(session, clock.now()));
            keep(op::decompensation_tick(session, clock.now()));
        }
    }

    void give(const char* id) { keep(op::give(session, id, clock.now())); }
    void pause() { keep(op::pause(session, clock.now())); }
    void resume() { keep(op::resume(session, clock.now())); }
};

// A paused and resumed exercise follows, on the scenario clock, exactly the course of one
// that never paused: the paused span does not count anywhere.
TEST(Resume, GoesOnAsIfThePausedSpanHadNotPassed) {
    struct Case {
        const char* name;
        const Json& document;
        std::vector<const char*> given_at_25; // before the pause
    };
    const Case cases[] = {
        {"timeline and delayed effect", MEDICAL, {"fluids"}},
        {"replacing timeline", MEDICAL, {"recover"}},
        {"interval progression", INTERVAL, {}},
        {"decompensation and altered speech", TRAUMA, {}},
    };
    for (const Case& c : cases) {
        Exercise steady(c.document);
        Exercise paused(c.document);
        for (Exercise* run : {&steady, &paused}) {
            run->seconds(25);
            for (const char* id : c.given_at_25) {
                run->give(id);
            }
            run->seconds(10);
        }
        paused.pause();
        paused.seconds(500); // long enough for every change to fall due, were it counted
        EXPECT_EQ(paused.session.state, steady.session.state) << c.name;
        paused.resume();
        for (int step = 0; step < 20; ++step) {
            steady.seconds(7);
            paused.seconds(7);
            ASSERT_EQ(paused.session.state, steady.session.state) << c.name << " step " << step;
            ASSERT_EQ(scenario_clock(paused.session, paused.clock.now()),
                      scenario_clock(steady.session, steady.clock.now()))
                << c.name;
        }
        auto without_marks = [](std::vector<std::string> lines) {
            std::erase_if(lines, [](const std::string& line) {
                return line == "\n[SCENARIO PAUSED]\n" || line == "\n[SCENARIO RESUMED]\n";
            });
            return lines;
        };
        EXPECT_EQ(without_marks(paused.lines), steady.lines) << c.name;
    }
}

TEST(Resume, NotesPauseAndResumeAndEndCountsOnlyTheRunningTime) {
    Exercise run(INTERVAL);
    run.seconds(40);
    run.session.record_events.clear(); // the step at 30 s
    run.pause();
    run.seconds(100);
    run.resume();
    ASSERT_EQ(run.session.record_events.size(), 2U);
    EXPECT_EQ(run.session.record_events[0], (Json{{"event", "pause"}}));
    EXPECT_EQ(run.session.record_events[1], (Json{{"event", "resume"}, {"paused_seconds", 100.0}}));
    EXPECT_EQ(run.lines.back(), "\n[SCENARIO RESUMED]\n");
    run.seconds(20);
    EXPECT_THAT(op::end(run.session, run.clock.now()),
                ElementsAre(UsageRecord{UsageRecord::Kind::ScenarioEnded, "case", 60},
                            Append{"\n========== SCENARIO END ==========\n"}));
}

// Resume changes nothing unless a started scenario is paused: not while running, not after
// End, not before any Start, and a second Resume is not a second shift.
TEST(Resume, WithoutAPausedScenarioOnlySaysSo) {
    const Effects nothing{Append{"\n[NOTHING TO RESUME - no paused scenario]\n"}};
    Session empty;
    EXPECT_EQ(op::resume(empty, 5.0), nothing);
    EXPECT_FALSE(empty.running);

    Exercise run(INTERVAL);
    run.seconds(10);
    EXPECT_EQ(op::resume(run.session, run.clock.now()), nothing);
    run.pause();
    run.seconds(10);
    run.resume();
    const Session resumed = run.session;
    EXPECT_EQ(op::resume(run.session, run.clock.now() + 30), nothing);
    EXPECT_EQ(run.session.scenario_start_time, resumed.scenario_start_time);

    run.pause();
    op::end(run.session, run.clock.now());
    EXPECT_EQ(op::resume(run.session, run.clock.now()), nothing);
    EXPECT_FALSE(run.session.running);
    EXPECT_EQ(run.session.record_events.back()["event"], "end");

    // Start after a pause begins again from the baseline, with nothing left to resume.
    Exercise restarted(INTERVAL);
    restarted.seconds(61);
    restarted.pause();
    op::start(restarted.session, {"case", "case.json", true, {INTERVAL, ""}},
              restarted.clock.now());
    EXPECT_EQ(restarted.session.state.at("pulse"), 80);
    EXPECT_EQ(op::resume(restarted.session, restarted.clock.now()), nothing);
}

} // namespace
} // namespace tarn
