/*
 * Drives scripted sessions through their interventions and compares the effects that each
 * operation returns. The tests start a session from one of two JSON scenarios, give an
 * intervention by id, move the simulated clock and then read the vitals, the pending moments or
 * the list of given interventions. The order of effects matters: ElementsAre fixes content and
 * sequence, while Contains is used where other effects may stand beside the expected one. Times
 * passed to run_until count from the latest start, so a test can start again and use small numbers
 * once more. The last two tests compare with a second session that has no interventions.
 */
#include "session/interventions.h"
#include "session_driver.h"
#include "voice/understanding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The expected values count from a systolic of 96: the fluids make it 100, the step at 60 s alone
// makes it 91 and the nitro makes it 76. The delayed entries of the fluids stand with the later
// one first, so working through them in list order would fail the time-order test. A change may be
// a number or a signed text such as "+6", and both are added to the vital.
const Json MEDICAL = Json::parse(R"({
    "dispatch": "Chest pain",
    "baseline": {"pulse": 50, "systolic": 96, "diastolic": 60, "spo2": 94, "ecg": "Sinus Brady"},
    "assessment": {"symptoms": "I feel awful.", "time": "Getting worse."},
    "wounds_by_region": {"chest": "Lungs clear."},
    "progression": [{"time": 60, "changes": {"systolic": -5}},
                    {"time": 120, "changes": {"systolic": -5}}],
    "interventions": [
        {"id": "aspirin", "label": "Aspirin 324 mg", "spoken_forms": ["I'm giving you aspirin"],
         "response": "Okay."},
        {"id": "fluids", "label": "Fluid bolus", "changes": {"systolic": 4},
         "delayed": [{"after_seconds": 120, "changes": {"systolic": "+6"},
                      "response": "Less dizzy.", "answers": {"time": "Bit better."}},
                     {"after_seconds": 30, "changes": {"pulse": 2}}]},
        {"id": "nitro", "label": "Nitroglycerin", "wrong": "RV infarct: hypotension",
         "spoken_forms": "put this nitro under your tongue",
         "changes": {"systolic": -20}, "findings": {"chest": "Still clear; he is grey."}},
        {"id": "pci", "label": "Reperfusion", "progression": "stop"},
        {"id": "recover", "label": "Recovery",
         "progression": [{"time": 10, "changes": {"pulse": 10}}, {"time": 20, "changes": {"pulse": 5}}]}
    ]
})");

// The pelvis has an empty controlled_by list, so the binder reaches it through controls_bleeding
// instead. The id "nowhere" matches no site, and giving the binder must still work without a line
// about it. Each drift adds 5 to a pulse of 110, so the number of drifts can be read off the
// pulse.
const Json TRAUMA = Json::parse(R"({
    "type": "trauma",
    "baseline": {"pulse": 110, "systolic": 100},
    "bleeding_sites": [
        {"id": "pelvis", "location": "pelvis", "severity": "uncontrolled", "controlled_by": [],
         "on_controlled_response": "That's tight."},
        {"id": "leg", "location": "left thigh", "severity": "uncontrolled",
         "controlled_by": ["tourniquet"]}],
    "decompensation": {"enabled": true, "trigger_after_seconds": 10, "tick_seconds": 10,
                       "vitals_drift_per_tick": {"pulse": 5}},
    "interventions": [
        {"id": "binder", "label": "Pelvic binder", "controls_bleeding": ["pelvis", "nowhere"]},
        {"id": "txa", "label": "TXA", "decompensation": "halt"},
        {"id": "clot_off", "label": "Fluids wide open", "decompensation": "restart"}
    ]
})");

class InterventionsTest : public ::testing::Test, protected SessionDriver {};

const Append CHANGED{"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"};

// Aspirin has a response and no changes, the fluids have changes and no response at once, so
// RefreshMonitor is expected for the fluids only. The systolic goes from 96 to 100; a second dose
// would make it 104.
TEST_F(InterventionsTest, GivingWritesTheLabelThenTheReactionThenTheChange) {
    start(MEDICAL);
    EXPECT_THAT(give("aspirin"),
                ElementsAre(Append{"\nINTERVENTION: Aspirin 324 mg\n"},
                            Speak{"Okay.", Voice::Patient}, Append{"PATIENT: Okay.\n"}));
    EXPECT_THAT(give("fluids"),
                ElementsAre(Append{"\nINTERVENTION: Fluid bolus\n"}, RefreshMonitor{}, CHANGED));
    EXPECT_EQ(vital("systolic"), 100);
    // A second time: its line, and no second dose.
    EXPECT_THAT(
        give("fluids"),
        ElementsAre(Append{"\nINTERVENTION: Fluid bolus (given again - no further effect)\n"}));
    EXPECT_EQ(vital("systolic"), 100);
    // One moment for each delayed entry of the first dose. Scheduling again would leave four.
    EXPECT_EQ(session.pending_moments.size(), 2U) << "the repeat scheduled nothing";
}

// The refusal covers three states: before a start, paused and ended. An unknown id in a running
// scenario is a different matter and gets a console line instead of a box.
TEST_F(InterventionsTest, RefusedUnlessRunningAndAnUnknownIdChangesNothing) {
    EXPECT_THAT(op::give(session, "aspirin", clock.now()),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario running"}));
    start(MEDICAL);
    EXPECT_THAT(op::give(session, "morphine", clock.now()),
                ElementsAre(ConsoleLine{"No intervention \"morphine\" in this scenario"}));
    op::pause(session);
    EXPECT_THAT(op::give(session, "aspirin", clock.now()),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario running"}));
    start(MEDICAL);
    op::end(session, clock.now());
    EXPECT_THAT(op::give(session, "aspirin", clock.now()),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario running"}));
    EXPECT_THAT(session.given_interventions, IsEmpty());
}

TEST_F(InterventionsTest, DelayedEffectsComeInTimeOrderOnTheSimulatedClock) {
    Json document = MEDICAL;
    // The scenario's own steps at 60 s and 120 s would add refreshes and lower the systolic.
    // Without them, each effect seen below belongs to the fluids.
    document.erase("progression");
    start(document);
    run_until(5);
    give("fluids");
    // Given at 5 s, the two entries fall due at 35 s and 125 s. Looking one second earlier each
    // time pins down the exact second.
    EXPECT_THAT(run_until(34), IsEmpty());
    EXPECT_THAT(run_until(35), ElementsAre(RefreshMonitor{}, CHANGED)) << "30 s after the bolus";
    EXPECT_EQ(vital("pulse"), 52);
    EXPECT_THAT(run_until(124), IsEmpty());
    EXPECT_THAT(run_until(125),
                ElementsAre(Speak{"Less dizzy.", Voice::Patient}, Append{"PATIENT: Less dizzy.\n"},
                            RefreshMonitor{}, CHANGED));
    // 96, plus 4 at once, plus 6 from the entry two minutes later.
    EXPECT_EQ(vital("systolic"), 106);
    EXPECT_THAT(session.pending_moments, IsEmpty());
}

TEST_F(InterventionsTest, PauseHoldsDelayedEffectsBackAndEndDropsThem) {
    start(MEDICAL);
    give("fluids");
    op::pause(session);
    // Both due times have long passed by now, yet the moments must stay queued while the session
    // is paused.
    EXPECT_THAT(run_until(200), IsEmpty());
    EXPECT_EQ(session.pending_moments.size(), 2U);
    op::end(session, clock.now());
    EXPECT_THAT(session.pending_moments, IsEmpty());
    start(MEDICAL); // a new Start begins with nothing given and nothing to come
    EXPECT_THAT(session.given_interventions, IsEmpty());
    // The scenario's own steps still change the systolic in this stretch, so the pulse is the
    // vital to look at: a leftover moment from the fluids would raise it to 52.
    run_until(400);
    EXPECT_EQ(vital("pulse"), 50) << "no delayed pulse change after the new Start";
}

TEST_F(InterventionsTest, StopAndReplaceTheProgression) {
    start(MEDICAL);
    run_until(70);
    EXPECT_EQ(vital("systolic"), 91);
    give("pci");
    run_until(300);
    EXPECT_EQ(vital("systolic"), 91) << "stopped: the 120 s step never comes";
    // Stopping takes the whole progression away, so the answer is the one for a scenario that has
    // none, not the one for steps already used up.
    EXPECT_THAT(op::force_progression(session, clock.now()),
                ElementsAre(ShowBox{BoxKind::Info, "This scenario has no progression"}));

    start(MEDICAL);
    run_until(70);
    // Given at 70 s, its steps at 10 and 20 fall due at 80 s and 90 s and take the pulse from 50
    // to 60 and then to 65.
    give("recover"); // its times count from here
    run_until(79);
    EXPECT_EQ(vital("pulse"), 50);
    run_until(80);
    EXPECT_EQ(vital("pulse"), 60);
    run_until(270);
    EXPECT_EQ(vital("pulse"), 65);
    EXPECT_EQ(vital("systolic"), 91) << "the scenario's own second step is gone";
    // A replaced progression still counts as one. Both of its steps are spent, hence a different
    // answer from the one after "pci".
    EXPECT_THAT(
        op::force_progression(session, clock.now()),
        ElementsAre(ShowBox{BoxKind::Info, "All progression steps have already been applied"}));
}

TEST_F(InterventionsTest, ControlsBleedingSitesByIdAsTheButtonsDo) {
    start(TRAUMA);
    // The decompensation triggers at 10 s. Its timer has to be running before the binder is given,
    // or the check that the binder leaves it running would prove nothing.
    run_until(10);
    EXPECT_TRUE(session.decomp_timer_running);
    EXPECT_THAT(give("binder"),
                ElementsAre(Append{"\nINTERVENTION: Pelvic binder\n"},
                            Append{"\n[PELVIC BINDER APPLIED to pelvis - BLEEDING CONTROLLED]\n"},
                            Speak{"That's tight.", Voice::Patient},
                            Append{"PATIENT: That's tight.\n"}));
    EXPECT_TRUE(session.decomp_timer_running) << "the thigh still bleeds";
    // The button controls the other site and halts, as it always did.
    EXPECT_THAT(op::bleed_control(session, "tourniquet"),
                ElementsAre(Append{"\n[TOURNIQUET APPLIED to left thigh - BLEEDING CONTROLLED]\n"},
                            Append{"\n[DECOMPENSATION HALTED - bleeding controlled]\n"}));
    // Kept as read, because the point is only that a further minute of possible ticks leaves it
    // alone.
    const Json pulse = vital("pulse");
    EXPECT_THAT(run_until(70), IsEmpty());
    EXPECT_EQ(vital("pulse"), pulse);
}

// A halt by an intervention names that intervention's label in its line, while a halt by the last
// controlled site says that bleeding is controlled.
TEST_F(InterventionsTest, HaltsAndRestartsTheDecompensation) {
    start(TRAUMA);
    run_until(10);
    EXPECT_EQ(vital("pulse"), 115);
    EXPECT_THAT(give("txa"), ElementsAre(Append{"\nINTERVENTION: TXA\n"},
                                         Append{"\n[DECOMPENSATION HALTED - TXA]\n"}));
    EXPECT_THAT(run_until(60), IsEmpty()) << "bleeding on, but halted";
    EXPECT_EQ(vital("pulse"), 115);

    // Restarted, it drifts at the next tick; the tourniquet's status check halts it again.
    give("clot_off");
    run_until(61);
    // One drift up from 115. The ticks passed over during the halt, from 20 s to 60 s, are not
    // made up; five more drifts would already have given 140.
    EXPECT_EQ(vital("pulse"), 120);
    // The tourniquet reaches only the thigh, and the halt needs every site controlled, so the
    // pelvis has to be dealt with first.
    give("binder");
    EXPECT_THAT(
        op::bleed_control(session, "tourniquet"),
        ::testing::Contains(Effect{Append{"\n[DECOMPENSATION HALTED - bleeding controlled]\n"}}));
    EXPECT_THAT(run_until(120), IsEmpty());

    // Restarted with every site controlled, it drifts all the same.
    start(TRAUMA);
    give("binder");
    op::bleed_control(session, "tourniquet");
    // The restart has to come after the tourniquet, whose status check would otherwise halt the
    // drift again.
    give("clot_off");
    run_until(30);
    EXPECT_EQ(vital("pulse"), 125) << "drift at 10, 20 and 30 s";
}

TEST_F(InterventionsTest, OverridesAnswerQuestionsAndExaminationsFromThenOn) {
    start(MEDICAL);
    // No understanding is passed, so the replies have to be found from the words alone.
    auto answers = [&](const char* words) {
        return op::heard(session, words, false, nullptr, clock.now());
    };
    EXPECT_THAT(answers("is it getting worse"),
                ::testing::Contains(Effect{Append{"PATIENT: Getting worse.\n"}}));
    give("fluids");
    // The new "time" answer belongs to the entry due 120 s after the fluids, so the clock has to
    // pass that point before the question is asked again.
    run_until(130);
    EXPECT_THAT(answers("is it getting worse"),
                ::testing::Contains(Effect{Append{"PATIENT: Bit better.\n"}}));
    EXPECT_THAT(answers("what's wrong"),
                ::testing::Contains(Effect{Append{"PATIENT: I feel awful.\n"}}))
        << "other answers stay";
    give("nitro");
    EXPECT_THAT(op::examine(session, "chest"),
                ::testing::Contains(Effect{Append{"[EXAM - CHEST]: Still clear; he is grey.\n"}}));
    // The replaced finding is kept apart from the scenario, which still holds the text it was
    // started with.
    EXPECT_EQ(session.scenario["wounds_by_region"]["chest"], "Lungs clear.")
        << "the document itself never changes";
}

TEST_F(InterventionsTest, AWrongTreatmentIsKeptForTheDebriefAndNotShown) {
    start(MEDICAL);
    run_until(42);
    Effects effects = give("nitro");
    // The reason must not turn up in any text that giving the treatment writes. The full text is
    // printed on failure.
    for (const Effect& effect : effects) {
        if (const auto* append = std::get_if<Append>(&effect)) {
            EXPECT_EQ(append->text.find("RV infarct"), std::string::npos) << append->text;
        }
    }
    // 96 - 20. At 42 s the scenario's first step, due at 60 s, has not lowered it yet.
    EXPECT_EQ(vital("systolic"), 76);
    give("aspirin");
    ASSERT_EQ(session.given_interventions.size(), 2U);
    EXPECT_EQ(session.given_interventions[0].id, "nitro");
    EXPECT_DOUBLE_EQ(session.given_interventions[0].seconds, 42.0);
    EXPECT_EQ(session.given_interventions[0].wrong, "RV infarct: hypotension");
    EXPECT_EQ(session.given_interventions[1].wrong, std::nullopt);
}

// Loads the file on the first call only. The static pointer keeps the object alive, so a raw
// pointer taken with get() stays valid after the returned copy is gone.
std::shared_ptr<const Understanding> shipped_understanding() {
    static auto understanding =
        load_understanding(std::string(TARNSIM_RESOURCE_DIR) + "/" + UNDERSTANDING_FILE_NAME)
            .understanding;
    return understanding;
}

TEST_F(InterventionsTest, SpokenFormsGiveAndAreNeverAnsweredAsQuestions) {
    ASSERT_NE(shipped_understanding(), nullptr);
    struct Case {
        const char* words;
        const char* given; // nullptr: handled as before
    };
    // The accepted sentences show what matching tolerates: "i am" for "i'm", filler words inside
    // the form and other words around it. The refused ones show where it ends: a form cut short or
    // out of order does not count, nor does a question that merely mentions aspirin.
    const Case cases[] = {
        {"i'm giving you aspirin", "aspirin"},
        {"i am giving you aspirin", "aspirin"},
        {"okay sir i'm giving you aspirin now", "aspirin"},
        {"um i'm uh giving you aspirin", "aspirin"},
        {"put this nitro under your tongue", "nitro"},
        {"are you allergic to aspirin", nullptr},
        {"i'm giving you", nullptr},
        {"giving you aspirin i'm", nullptr},
        {"what's wrong today", nullptr},
    };
    for (const Case& c : cases) {
        start(MEDICAL);
        // What a session without interventions replies to the same words is the yardstick for the
        // sentences that must give nothing.
        Effects before;
        {
            Session plain;
            op::StartRequest request{"case", "case.json", true, {MEDICAL, ""}};
            op::start(plain, std::move(request), clock.now());
            // Cleared after the start, so both sessions are started from the same document and at
            // the same time.
            plain.interventions.clear();
            before = op::heard(plain, c.words, false, shipped_understanding().get(), clock.now());
        }
        Effects heard =
            op::heard(session, c.words, false, shipped_understanding().get(), clock.now());
        if (c.given == nullptr) {
            EXPECT_EQ(heard, before) << c.words;
            EXPECT_THAT(session.given_interventions, IsEmpty()) << c.words;
            continue;
        }
        // A fatal check, because the next line reads the first element. The size check on the
        // heard effects guards the indexing below it in the same way.
        ASSERT_EQ(session.given_interventions.size(), 1U) << c.words;
        EXPECT_EQ(session.given_interventions[0].id, c.given) << c.words;
        ASSERT_GE(heard.size(), 2U) << c.words;
        EXPECT_EQ(heard[0], Effect{Append{"\nHEARD: " + std::string(c.words) + "\n"}});
        // With position 0, rfind can match only at the very beginning, so this tests for a prefix.
        EXPECT_EQ(std::get<Append>(heard[1]).text.rfind("\nINTERVENTION: ", 0), 0U) << c.words;
        // A line in the monitor's voice would mean that the sentence had been answered as a
        // question too.
        for (const Effect& effect : heard) {
            EXPECT_FALSE(std::holds_alternative<Speak>(effect) &&
                         std::get<Speak>(effect).voice == Voice::Monitor)
                << c.words;
        }
    }
}

// A scenario that carries interventions behaves as one without them until one is given.
TEST_F(InterventionsTest, UngivenInterventionsChangeNothing) {
    Json without = MEDICAL;
    // Here the member is missing from the document itself, so the comparison also covers what the
    // start makes of it.
    without.erase("interventions");
    Session plain;
    op::StartRequest request{"case", "case.json", true, {without, ""}};
    op::start(plain, std::move(request), clock.now());
    start(MEDICAL);
    // The last entry, "nitro", is a single word of a spoken form and must not give the treatment.
    for (const char* words : {"what's wrong", "check your chest", "check your pulse", "nitro"}) {
        EXPECT_EQ(op::heard(session, words, false, shipped_understanding().get(), clock.now()),
                  op::heard(plain, words, false, shipped_understanding().get(), clock.now()))
            << words;
    }
    // The clock stands still and t is passed in, so both sessions get the same 299 ticks. Due
    // steps are only handed back here and never applied, so the ticks themselves move no vital.
    for (double t = clock.now() + 1; t < clock.now() + 300; t += 1) {
        ASSERT_EQ(op::progression_tick(session, t), op::progression_tick(plain, t)) << t;
    }
    EXPECT_EQ(op::force_progression(session, clock.now()),
              op::force_progression(plain, clock.now()));
    EXPECT_EQ(session.state, plain.state);
}

} // namespace
} // namespace tarn
