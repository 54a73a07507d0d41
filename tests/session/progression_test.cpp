/*
 * Builds sessions from JSON literals and calls the progression functions with invented times, so
 * no real clock is involved. run_ticks gathers what each tick reports: a flag for an interval
 * progression, a list of change sets for a timeline. The later tests mix ticks with
 * force_progression_step on the same session. Both read and update that session's record of
 * applied steps, so the order of calls within a test decides the result.
 */
#include "session/progression.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Not zero, so that due times are tested as seconds since Start rather than as absolute clock
// values.
constexpr double T0 = 1000.0;

Session started(const char* document) {
    Session session;
    session.start(Json::parse(document), "test", T0);
    return session;
}

// The seconds after Start at which ticks, one a second, found something due, and the
// change sets they found.
struct Run {
    std::vector<int> interval_seconds;
    std::vector<std::pair<int, Json>> timeline;
};

// Both ends are included. The session is changed in place, so a second call goes on from what the
// first applied, and a range may start late, as in 10 to 125.
Run run_ticks(Session& session, int from, int to) {
    Run run;
    for (int second = from; second <= to; ++second) {
        auto due = progression_tick(session, T0 + second);
        if (due.apply_interval) {
            run.interval_seconds.push_back(second);
        }
        // One tick can report several change sets. Each becomes its own entry under the same
        // second, in the order returned, so two steps at 5 s give two entries for 5.
        for (auto& changes : due.timeline_changes) {
            run.timeline.emplace_back(second, changes);
        }
    }
    return run;
}

TEST(ProgressionTest, IntervalFiresAtEachFullIntervalAndDefaultsTo120) {
    auto session = started(R"({"progression": {"interval": 30, "changes": {"pulse": 5}}})");
    EXPECT_EQ(run_ticks(session, 1, 95).interval_seconds, (std::vector<int>{30, 60, 90}));

    // Without an interval 120 s applies: 250 ticks reach 120 and 240, but not 360.
    auto fallback = started(R"({"progression": {"changes": {"pulse": 5}}})");
    EXPECT_EQ(run_ticks(fallback, 1, 250).interval_seconds, (std::vector<int>{120, 240}));

    // Zero is kept as given and does not fall back to 120: it makes the changes due at each tick.
    auto every_tick = started(R"({"progression": {"interval": 0, "changes": {"pulse": 5}}})");
    EXPECT_EQ(run_ticks(every_tick, 1, 3).interval_seconds, (std::vector<int>{1, 2, 3}));
}

TEST(ProgressionTest, TimelineAppliesEachStepOnceInListOrder) {
    // The step without a time is due at the first tick, second 1. The step at 9.5 s is found at
    // 10, the first whole second past it.
    auto session = started(R"({"progression": [
        {"changes": {"pulse": 1}}, {"time": 5, "changes": {"pulse": 2}},
        {"time": 5, "changes": {"pulse": 3}}, {"time": 9.5, "changes": {"pulse": 4}}]})");
    auto run = run_ticks(session, 1, 20);
    ASSERT_EQ(run.timeline.size(), 4u);
    EXPECT_EQ(run.timeline[0], (std::pair<int, Json>{1, {{"pulse", 1}}}));
    EXPECT_EQ(run.timeline[1], (std::pair<int, Json>{5, {{"pulse", 2}}}));
    EXPECT_EQ(run.timeline[2], (std::pair<int, Json>{5, {{"pulse", 3}}}));
    EXPECT_EQ(run.timeline[3], (std::pair<int, Json>{10, {{"pulse", 4}}}));
    // The index ends one past the last of the four steps.
    EXPECT_EQ(session.progression_index, 4);
}

TEST(ProgressionTest, WorkerIdlesUnlessAMedicalScenarioRuns) {
    const char* trauma =
        R"({"type": "trauma", "progression": {"interval": 1, "changes": {"pulse": 1}}})";
    auto trauma_session = started(trauma);
    EXPECT_TRUE(run_ticks(trauma_session, 1, 5).interval_seconds.empty());

    // The type is compared with its case: "Trauma" is not "trauma", so this scenario still ticks
    // and fires at 1 and 2.
    auto capital =
        started(R"({"type": "Trauma", "progression": {"interval": 1, "changes": {"a": 1}}})");
    EXPECT_EQ(run_ticks(capital, 1, 2).interval_seconds.size(), 2u);

    auto paused = started(R"({"progression": {"interval": 1, "changes": {"pulse": 1}}})");
    paused.running = false;
    EXPECT_TRUE(run_ticks(paused, 1, 5).interval_seconds.empty());

    Session never_started;
    EXPECT_TRUE(run_ticks(never_started, 1, 5).interval_seconds.empty());
}

TEST(ProgressionTest, WrongKindsNeverStopTheTicks) {
    const char* documents[] = {
        R"({"progression": 5})",
        R"({"progression": "fast"})",
        R"({"progression": {"interval": "30", "changes": {"pulse": 1}}})",
        R"({"progression": [3, "x", null, {"time": "soon", "changes": {}}, {"time": 2, "changes": 7}]})",
        R"({"progression": {"interval": 1, "changes": [1]}})",
    };
    // 200 ticks go past the default interval of 120, so a document that falls back to it also
    // reaches the point where its changes are due.
    for (const char* document : documents) {
        auto session = started(document);
        EXPECT_NO_THROW(run_ticks(session, 1, 200)) << document;
    }
    // The text "30" is not converted to a number. The default of 120 applies, which gives one
    // firing in 125 ticks.
    auto text_interval = started(R"({"progression": {"interval": "30", "changes": {"pulse": 1}}})");
    EXPECT_EQ(run_ticks(text_interval, 1, 125).interval_seconds, (std::vector<int>{120}));
    auto odd_steps =
        started(R"({"progression": [3, {"time": "soon"}, {"time": 2, "changes": {"a": 1}}]})");
    // The two unusable entries do not hold back the valid step after them. Five ticks leave two
    // faults, not more at each tick.
    auto run = run_ticks(odd_steps, 1, 5);
    ASSERT_EQ(run.timeline.size(), 1u);
    EXPECT_EQ(run.timeline[0].first, 2);
    EXPECT_EQ(odd_steps.reported_faults.size(), 2u);
}

TEST(ForceProgressionTest, ForcingAndTheWorkerShareTheBookkeeping) {
    using Kind = ForcedProgression::Kind;
    auto session = started(R"({"progression": [
        {"time": 60, "changes": {"pulse": 1}}, {"time": 120, "changes": {"pulse": 2}},
        {"time": 300, "changes": {"pulse": 3}}]})");
    auto forced = force_progression_step(session);
    EXPECT_EQ(forced.kind, Kind::ApplyStep);
    EXPECT_EQ(forced.changes, (Json{{"pulse", 1}}));
    // The ticks pass 60 s without reporting the first step again, because forcing has already
    // marked it as applied. Only the step at 120 is found.
    auto run = run_ticks(session, 10, 125);
    ASSERT_EQ(run.timeline.size(), 1u);
    EXPECT_EQ(run.timeline[0], (std::pair<int, Json>{120, {{"pulse", 2}}}));
    // Forced at 125 s, well ahead of its time of 300. The ticks up to 400 below then find nothing
    // left.
    EXPECT_EQ(force_progression_step(session).changes, (Json{{"pulse", 3}}));
    EXPECT_EQ(force_progression_step(session).kind, Kind::AllApplied);
    EXPECT_TRUE(run_ticks(session, 126, 400).timeline.empty());
}

TEST(ForceProgressionTest, DecreasingTimelinesNeverSkipAStep) {
    using Kind = ForcedProgression::Kind;
    auto session = started(R"({"progression": [
        {"time": 100, "changes": {"pulse": 1}}, {"time": 10, "changes": {"pulse": 2}},
        {"time": 200, "changes": {"pulse": 3}}]})");
    run_ticks(session, 1, 10); // the worker applies the second step
    // The index stands one past the second step although the first, due at 100, is still waiting.
    EXPECT_EQ(session.progression_index, 2);
    // Forcing takes the first step in list order not yet applied. Going by the index alone would
    // give pulse 3 and lose pulse 1.
    EXPECT_EQ(force_progression_step(session).changes, (Json{{"pulse", 1}}));
    EXPECT_EQ(force_progression_step(session).changes, (Json{{"pulse", 3}}));
    EXPECT_EQ(force_progression_step(session).kind, Kind::AllApplied);
}

TEST(ForceProgressionTest, BoxesAndKinds) {
    using Kind = ForcedProgression::Kind;
    Session never_started;
    EXPECT_EQ(force_progression_step(never_started).kind, Kind::NotRunning);
    auto paused = started(R"({"progression": {"interval": 5}})");
    paused.running = false;
    EXPECT_EQ(force_progression_step(paused).kind, Kind::NotRunning);
    // Start was called here, yet an empty document still counts as not running.
    auto empty_document = started("{}");
    EXPECT_EQ(force_progression_step(empty_document).kind, Kind::NotRunning);
    for (const char* document : {R"({"a": 1})", R"({"progression": []})", R"({"progression": {}})",
                                 R"({"progression": null})"}) {
        auto session = started(document);
        EXPECT_EQ(force_progression_step(session).kind, Kind::NoProgression) << document;
    }
    // Forcing works for a trauma scenario, although ticks leave its progression alone.
    auto interval = started(R"({"type": "trauma", "progression": {"interval": 5}})");
    EXPECT_EQ(force_progression_step(interval).kind, Kind::ApplyInterval);
    auto number = started(R"({"progression": 7})");
    EXPECT_EQ(force_progression_step(number).kind, Kind::Nothing);
    // An interval progression without changes yields an empty object, while a timeline yields a
    // result that tests false, so callers can tell the two apart.
    EXPECT_EQ(interval_changes(Json::parse(R"({"progression": {"interval": 5}})")), Json::object());
    EXPECT_FALSE(interval_changes(Json::parse(R"({"progression": [1]})")));
}

} // namespace
} // namespace tarn
