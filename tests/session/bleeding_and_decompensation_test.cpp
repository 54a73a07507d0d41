/*
 * Steps trauma sessions through simulated seconds to check when vitals drift, when consciousness
 * worsens and how controlling a bleed ends both. A scenario document is built and started, ticks
 * advance it, and a recorded control method marks the sites that it stops. Halting is a separate
 * call made after the control is recorded. The session carries the progress between these calls,
 * and time is passed in, so no test waits on a real clock.
 */
#include "session/bleeding.h"
#include "session/decompensation.h"
#include "support/ascii_case.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Starting away from zero exposes any mix-up of absolute and elapsed time: with a 60 second
// trigger, a tick at 1001 must count as one second in.
constexpr double T0 = 1000.0;

Session started(const Json& document) {
    Session session;
    session.start(document, "test", T0);
    return session;
}

// The lower-case type matters, since "Trauma" gets no drift. The baseline mixes whole numbers, a
// fraction and a text so that drift can be checked on each kind.
Json trauma(Json settings, Json sites, Json loc_changes = Json::object()) {
    return {{"type", "trauma"},
            {"baseline", {{"pulse", 100}, {"systolic", 110}, {"spo2", 95.0}, {"ecg", "Sinus"}}},
            {"decompensation", std::move(settings)},
            {"bleeding_sites", std::move(sites)},
            {"loc_changes", std::move(loc_changes)}};
}

// Being "uncontrolled" is what lets decompensation run, and a tourniquet is the one method listed
// that ends it.
Json arm_site() {
    return {{"id", "arm"},
            {"location", "right forearm"},
            {"severity", "uncontrolled"},
            {"controlled_by", {"tourniquet"}},
            {"on_controlled_response", "That's tight!"}};
}

// Ticks once per whole second, both ends included, and returns the seconds in which a drift step
// happened. Progress stays in the session, so a later call should carry on from where the last
// range ended, as 1 to 30 and then 31 to 200 do.
std::vector<int> drift_seconds(Session& session, int from, int to) {
    std::vector<int> seconds;
    for (int second = from; second <= to; ++second) {
        if (decompensation_tick(session, T0 + second).drifted) {
            seconds.push_back(second);
        }
    }
    return seconds;
}

TEST(DecompensationTest, DriftsFromTheTriggerAtThePace) {
    auto session = started(trauma({{"enabled", true},
                                   {"trigger_after_seconds", 60},
                                   {"tick_seconds", 30},
                                   {"vitals_drift_per_tick", {{"pulse", 5}, {"spo2", -1}}}},
                                  {arm_site()}));
    // The first step falls on the trigger itself and the next ones 30 seconds apart; 150 lies
    // beyond the range. Three steps take the pulse from 100 to 115 and spo2 from 95 to 92.
    EXPECT_EQ(drift_seconds(session, 1, 130), (std::vector<int>{60, 90, 120}));
    EXPECT_EQ(session.state.at("pulse"), 115);
    EXPECT_EQ(session.state.at("spo2"), 92.0);
    EXPECT_TRUE(session.decomp_timer_running);
}

TEST(DecompensationTest, ZeroPaceDriftsEveryTickAndEmptyDriftStillSteps) {
    auto session = started(trauma(
        {{"enabled", true}, {"trigger_after_seconds", 2}, {"tick_seconds", 0}}, {arm_site()}));
    // A pace of 0 means a step at each tick from the trigger on. With no drift amounts given the
    // steps are still reported, though the pulse stays at 100.
    EXPECT_EQ(drift_seconds(session, 1, 5), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(session.state.at("pulse"), 100);
}

TEST(DecompensationTest, SettingsDecideWhetherAnythingHappens) {
    Json settings = {{"enabled", true},
                     {"trigger_after_seconds", 1},
                     {"tick_seconds", 1},
                     {"vitals_drift_per_tick", {{"pulse", 1}}}};
    struct Case {
        const char* why;
        Json document;
        bool drifts;
    };
    // Still a trauma document in all but the capital letter of its type, which is enough to switch
    // the drift off.
    Json medical = trauma(settings, {arm_site()});
    medical["type"] = "Trauma";
    Json disabled = trauma({{"enabled", false}, {"trigger_after_seconds", 1}}, {arm_site()});
    Json no_enabled = trauma({{"trigger_after_seconds", 1}}, {arm_site()});
    // The enabled "decomposition" settings win over the disabled "decompensation" ones, so this
    // case drifts. In the next document an empty object is passed over and the second key is used.
    Json both = trauma({{"enabled", false}}, {arm_site()});
    both["decomposition"] = settings;
    Json empty_first = trauma(settings, {arm_site()});
    empty_first["decomposition"] = Json::object();
    Json moderate = trauma(settings, {{{"id", 1}, {"severity", "moderate"}}});
    const Case cases[] = {
        {"trauma with enabled settings", trauma(settings, {arm_site()}), true},
        {"type Trauma is medical", medical, false},
        {"enabled false", disabled, false},
        {"enabled missing", no_enabled, false},
        {"decomposition before decompensation", both, true},
        {"empty decomposition passes over", empty_first, true},
        {"no uncontrolled site", moderate, false},
        {"no sites", trauma(settings, Json::array()), false},
    };
    for (const auto& c : cases) {
        // Three seconds are enough, because the settings that may drift have a trigger of 1.
        auto session = started(c.document);
        EXPECT_EQ(!drift_seconds(session, 1, 3).empty(), c.drifts) << c.why;
    }
}

TEST(DecompensationTest, ConsciousnessWorsensOnceWithItsLine) {
    auto session = started(trauma(
        {{"enabled", true}}, {arm_site()},
        {{"deteriorate_after_seconds", 5}, {"stages", {{"deteriorating", "Where... am I?"}}}}));
    std::vector<std::string> lines;
    // Ticking on well past second 5 shows that the line comes in one step only, and that
    // consciousness can worsen while the vitals have not begun to drift.
    for (int second = 1; second <= 30; ++second) {
        auto step = decompensation_tick(session, T0 + second);
        EXPECT_FALSE(step.drifted);
        if (step.altered_line) {
            EXPECT_EQ(second, 5);
            lines.push_back(*step.altered_line);
        }
    }
    EXPECT_EQ(lines, std::vector<std::string>{"Where... am I?"});
    EXPECT_EQ(session.loc_stage, "deteriorating");
}

TEST(DecompensationTest, ControlBeforeTheTriggerMeansNoDriftAndNoHalt) {
    auto session = started(
        trauma({{"enabled", true}, {"trigger_after_seconds", 60}}, {arm_site()},
               {{"deteriorate_after_seconds", 90}, {"stages", {{"deteriorating", "..."}}}}));
    drift_seconds(session, 1, 30);
    auto outcome = record_bleed_control(session, "tourniquet");
    ASSERT_EQ(outcome.controlled.size(), 1u);
    // The bleed was stopped at second 30, ahead of the trigger at 60, so there is no running drift
    // to halt and the answer is false. The change of consciousness due at 90 is cancelled as well.
    EXPECT_FALSE(halt_decompensation_if_controlled(session));
    EXPECT_TRUE(drift_seconds(session, 31, 200).empty());
    EXPECT_EQ(session.loc_stage, "initial");
}

TEST(DecompensationTest, HaltComesOnceAfterDriftBegan) {
    auto session = started(trauma({{"enabled", true}, {"trigger_after_seconds", 1}}, {arm_site()}));
    drift_seconds(session, 1, 2);
    record_bleed_control(session, "tourniquet");
    // True reports the moment of halting, not a lasting condition: the second call finds nothing
    // left to halt. Control has to be recorded first, as the halt depends on no site still
    // bleeding.
    EXPECT_TRUE(halt_decompensation_if_controlled(session));
    EXPECT_FALSE(halt_decompensation_if_controlled(session));
    EXPECT_TRUE(drift_seconds(session, 3, 100).empty());
}

TEST(DecompensationTest, DriftLeavesTextsAndEmptiesAlone) {
    // Drift applies only where both the current value and the amount are numbers. The text amount
    // "+5" leaves the pulse alone, the null bgl stays null, and an unknown key is not created.
    // Systolic shows that a whole number may become a fraction: 110 - 2.5 = 107.5.
    auto session = started(
        trauma({{"enabled", true},
                {"trigger_after_seconds", 1},
                {"vitals_drift_per_tick",
                 {{"ecg", 1}, {"pulse", "+5"}, {"bgl", 3}, {"nope", 1}, {"systolic", -2.5}}}},
               {arm_site()}));
    drift_seconds(session, 1, 1);
    EXPECT_EQ(session.state.at("ecg"), "Sinus");
    EXPECT_EQ(session.state.at("pulse"), 100);
    EXPECT_TRUE(session.state.at("bgl").is_null());
    EXPECT_EQ(session.state.count("nope"), 0u);
    EXPECT_EQ(session.state.at("systolic"), 107.5);
}

TEST(DecompensationTest, WrongKindsNeverStopTheTicks) {
    // Each malformed site list is combined with each setting and each consciousness entry, 4 x 3 x
    // 3 = 36 sessions, so a bad value in one part is also met alongside bad values in the others.
    const Json sites[] = {Json(5), Json("x"), Json::array({1, "a", nullptr}),
                          Json::array({{{"severity", "uncontrolled"}, {"controlled_by", 5}}})};
    const Json settings[] = {
        Json{{"enabled", true}, {"trigger_after_seconds", "soon"}, {"tick_seconds", nullptr}},
        Json{{"enabled", true}, {"trigger_after_seconds", 0}, {"vitals_drift_per_tick", "fast"}},
        Json{{"enabled", true},
             {"trigger_after_seconds", 0},
             {"vitals_drift_per_tick", {{"pulse", {1}}}}}};
    const Json loc[] = {
        Json(3), Json{{"deteriorate_after_seconds", "x"}, {"stages", 5}},
        Json{{"deteriorate_after_seconds", 0}, {"stages", {{"deteriorating", 42}}}}};
    for (const auto& site_list : sites) {
        for (const auto& setting : settings) {
            for (const auto& consciousness : loc) {
                auto session = started(trauma(setting, site_list, consciousness));
                // Begins at second 0 because some of these triggers and delays are 0 and fall due
                // at once.
                EXPECT_NO_THROW(drift_seconds(session, 0, 40));
                EXPECT_NO_THROW(record_bleed_control(session, "tourniquet"));
            }
        }
    }
}

TEST(BleedingControlTest, MarksByIdAndMatchesMethodsExactly) {
    // Entries in a list must equal the method, case included, so id 7 with "Tourniquet" never
    // matches. A plain text matches when it names the method within it, as the scalp's does. The
    // two sites with id "a" share one mark, so the tourniquet on the first also settles the
    // second, which lists only a pressure dressing.
    Json sites = {
        {{"id", "a"},
         {"location", "left thigh"},
         {"severity", "uncontrolled"},
         {"controlled_by", {"tourniquet"}},
         {"on_controlled_response", "Ow!"}},
        {{"id", "a"},
         {"location", "left thigh again"},
         {"severity", "uncontrolled"},
         {"controlled_by", {"pressure dressing"}}},
        {{"location", "scalp"}, {"controlled_by", "tourniquet or pressure dressing"}},
        {{"controlled_by", {"pressure dressing"}}, {"severity", "uncontrolled"}},
        {{"id", 7}, {"controlled_by", {"Tourniquet"}}},
        {{"id", 8}, {"controlled_by", "pressure dressing"}},
    };
    auto session = started(trauma(Json::object(), sites));
    auto first = record_bleed_control(session, "tourniquet");
    ASSERT_EQ(first.kind, BleedControlOutcome::Kind::Recorded);
    ASSERT_EQ(first.controlled.size(), 2u);
    EXPECT_EQ(first.controlled[0].location, "left thigh");
    EXPECT_EQ(first.controlled[0].response, "Ow!");
    EXPECT_EQ(first.controlled[1].location, "scalp");
    // The scalp has no "on_controlled_response", so its response is left unset.
    EXPECT_FALSE(first.controlled[1].response);
    // The unnamed site without an id shares the scalp's mark; the id-less site is 4th.
    auto second = record_bleed_control(session, "pressure dressing");
    ASSERT_EQ(second.controlled.size(), 1u);
    // Without a location the id serves as the name, here the number 8 turned into text.
    EXPECT_EQ(second.controlled[0].location, "8");
    EXPECT_TRUE(record_bleed_control(session, "tourniquet").controlled.empty());
    // Id 7 was never controlled, but it has no "uncontrolled" severity and so does not count here.
    EXPECT_FALSE(has_uncontrolled_site(session));
}

TEST(BleedingControlTest, NoScenarioNoSitesAndUnnamedSites) {
    Session empty;
    // No scenario and a scenario without sites are reported as different kinds, so a caller can
    // tell them apart.
    EXPECT_EQ(record_bleed_control(empty, "tourniquet").kind,
              BleedControlOutcome::Kind::NoScenario);
    auto no_sites = started(Json{{"dispatch", "x"}});
    EXPECT_EQ(record_bleed_control(no_sites, "tourniquet").kind,
              BleedControlOutcome::Kind::NoSites);
    auto unnamed = started(Json{{"bleeding_sites", {{{"controlled_by", {"tourniquet"}}}}}});
    auto outcome = record_bleed_control(unnamed, "tourniquet");
    ASSERT_EQ(outcome.controlled.size(), 1u);
    // With neither location nor id, the site is named by its position, counted from 1.
    EXPECT_EQ(outcome.controlled[0].location, "bleeding site 1");
    EXPECT_EQ(upper_case("pressure dressing"), "PRESSURE DRESSING");
}

} // namespace
} // namespace tarn
