/*
 * Checks how a scenario's stages change what the patient says, what an examination finds and how
 * much speech is left. The fixture starts one asthma scenario; the tests then enter a stage by
 * running the clock past a progression step, giving an intervention or choosing an id as the
 * instructor. Results are read from the returned effects and from the session, whose state carries
 * over between calls, so their order matters.
 */
#include "session/stages.h"
#include "session_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Stage steps count progression entries from 1: step 1 is the entry at 600 seconds and brings in
// "tiring", step 2 the one at 1200 and brings in "silent".
const Json ASTHMA = Json::parse(R"({
    "baseline": {"pulse": 124, "spo2": 90},
    "assessment": {"symptoms": "I can't catch my breath at all.", "time": "Worse and worse."},
    "pain_response": {"chest": "It feels so tight in there."},
    "wounds_by_region": {"chest": "Diffuse wheezes."},
    "progression": [{"time": 600, "changes": {"spo2": -5}}, {"time": 1200, "changes": {"spo2": -8}}],
    "stages": [
        {"id": "tiring", "step": 1, "speech": "words", "cue": "Tiring.",
         "findings": {"chest": "Faint wheeze."}, "answers": {"time": "Worse."}},
        {"id": "silent", "step": 2, "speech": "none", "findings": {"chest": "Silent chest."}},
        {"id": "better", "intervention": "neb", "answers": {"symptoms": "Easier now."}}
    ],
    "interventions": [
        {"id": "neb", "label": "Albuterol"},
        {"id": "steroid", "label": "Steroid", "answers": {"time": "A bit better since the pills."}}
    ]
})");

class StagesTest : public ::testing::Test {
protected:
    SessionDriver driver;

    void SetUp() override { driver.start(ASTHMA); }

    Effects heard(const char* words) {
        return op::heard(driver.session, words, false, nullptr, driver.clock.now());
    }
    std::string stage() const {
        const Stage* in_force = current_stage(driver.session);
        return in_force != nullptr ? in_force->id : "";
    }
};

TEST_F(StagesTest, StepsEnterStagesWhoseFindingsAnswersAndSpeechHoldSinceThen) {
    EXPECT_THAT(heard("how do you feel"),
                Contains(Append{"PATIENT: I can't catch my breath at all.\n"}));
    driver.run_until(601);
    EXPECT_EQ(stage(), "tiring");
    EXPECT_THAT(op::examine(driver.session, "chest"),
                Contains(Append{"[EXAM - CHEST]: Faint wheeze.\n"}));
    // "tiring" has no answer of its own for symptoms, so the base one is used, cut by "words"
    // speech to its first three words. The stage's "Worse." below is short enough to come out
    // whole.
    EXPECT_THAT(heard("how do you feel"), Contains(Append{"PATIENT: I can't catch...\n"}));
    EXPECT_THAT(heard("how do you feel"), Contains(Speak{"I can't catch...", Voice::Patient}));
    EXPECT_THAT(heard("is it getting worse"), Contains(Append{"PATIENT: Worse.\n"}));
    driver.run_until(1201);
    EXPECT_EQ(stage(), "silent");
    EXPECT_THAT(driver.session.record_events,
                Contains(Json{{"event", "stage"}, {"stage", "silent"}, {"cause", "step"}}));
    // ElementsAre allows exactly one effect: with speech "none" the question is still logged, but
    // no patient line or spoken reply may follow.
    const Effects silent = heard("how do you feel");
    EXPECT_THAT(silent, ElementsAre(Append{"\nHEARD: how do you feel\n"}));
    // The last stage's answer is taken back: the base one is in force again.
    EXPECT_EQ(driver.session.answer_overrides.count("time"), 0U);
}

TEST_F(StagesTest, AnInterventionOrTheInstructorEntersAStage) {
    driver.give("neb");
    EXPECT_EQ(stage(), "better");
    EXPECT_THAT(heard("how do you feel"), Contains(Append{"PATIENT: Easier now.\n"}));
    EXPECT_THAT(op::choose_stage(driver.session, "tiring"), ElementsAre(RefreshMonitor{}));
    EXPECT_EQ(stage(), "tiring");
    EXPECT_THAT(heard("how do you feel"), Not(Contains(Append{"PATIENT: Easier now.\n"})));
    EXPECT_THAT(op::choose_stage(driver.session, "asleep"),
                ElementsAre(ConsoleLine{"No stage \"asleep\" in this scenario"}));
    EXPECT_EQ(stage(), "tiring");
    // "silent" is a valid id, so the refusal below comes from the pause alone.
    op::pause(driver.session);
    EXPECT_THAT(op::choose_stage(driver.session, "silent"),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario running"}));
}

TEST_F(StagesTest, AnInterventionsAnswerGivenSinceTheStageOutlastsIt) {
    // Both "tiring" and the steroid answer "time", the steroid later. Leaving "tiring" must take
    // back only its own answer, and "better" has none for "time", so the steroid's stays.
    op::choose_stage(driver.session, "tiring");
    driver.give("steroid");
    op::choose_stage(driver.session, "better");
    EXPECT_EQ(driver.session.answer_overrides.at("time"), "A bit better since the pills.");
}

TEST(StagesTraumaTest, TheChangeOfConsciousnessEntersItsStage) {
    SessionDriver driver;
    driver.start(Json::parse(R"({
        "type": "trauma", "baseline": {"pulse": 110},
        "bleeding_sites": [{"id": "leg", "severity": "uncontrolled"}],
        "decompensation": {"enabled": true, "trigger_after_seconds": 10, "tick_seconds": 10},
        "loc_changes": {"deteriorate_after_seconds": 30},
        "stages": [{"id": "drowsy", "deteriorating": true, "speech": "none"}]})"));
    // With 30 seconds set before deterioration, no stage is in force at 20 and "drowsy" is by 40.
    driver.run_until(20);
    EXPECT_EQ(current_stage(driver.session), nullptr);
    driver.run_until(40);
    ASSERT_NE(current_stage(driver.session), nullptr);
    EXPECT_EQ(current_stage(driver.session)->id, "drowsy");
}

} // namespace
} // namespace tarn
