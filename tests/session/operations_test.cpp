/*
 * Calls the session operations directly and checks the effects they return, such as log text,
 * speech, boxes and monitor refreshes, together with the state they leave in the session.
 * Operations that depend on time take it as an argument from a manual clock, so a test decides
 * exactly which second each call sees. A test usually starts the trauma scenario or a variant of
 * it, advances the clock and calls one operation at a time. A start begins afresh, which lets a
 * single test go through several scenarios with the same session. A timed progression takes two
 * calls: the tick returns what is due, and a second operation applies it.
 */
#include "session/control_entries.h"
#include "session/operations.h"
#include "support/clock.h"
#include "voice/understanding.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The document carries a progression although its type is trauma, and a trauma patient does not
// progress. Tests that need the progression erase the type first.
const Json TRAUMA = Json::parse(R"({
    "type": "trauma",
    "dispatch": "Fall from a ladder",
    "instructor_notes": "Watch the left leg",
    "baseline": {"pulse": 110, "systolic": 100, "diastolic": 60, "spo2": 95, "ecg": "Sinus tach"},
    "assessment": {"chief_complaint": "My leg hurts"},
    "pain_response": {"left_leg": "Ow, that's my leg!"},
    "wounds_by_region": {"left_leg": "Open femur fracture, bleeding heavily"},
    "bystander": {"name": "Sam", "info": "He fell about ten feet"},
    "bleeding_sites": [{"id": "leg", "location": "left thigh", "severity": "uncontrolled",
                        "controlled_by": ["tourniquet"], "on_controlled_response": "That's tight!"}],
    "decompensation": {"enabled": true, "trigger_after_seconds": 10, "tick_seconds": 5,
                       "vitals_drift_per_tick": {"pulse": 4}},
    "loc_changes": {"deteriorate_after_seconds": 20, "stages": {"deteriorating": "I feel sleepy"}},
    "progression": {"interval": 30, "changes": {"spo2": -1}}
})");

// Each test gets its own clock and a session that has not been started, so the replies given
// before a start can be checked first.
class OperationsTest : public ::testing::Test {
protected:
    ManualClock clock;
    Session session;

    // Builds the request of a successful load: a name is chosen, the file is found and the error
    // text stays empty. The clock is not set back, so a later start in the same test begins at the
    // time already reached.
    Effects start(const Json& document = TRAUMA, std::string name = "trauma") {
        op::StartRequest request;
        request.name = std::move(name);
        request.path = "scenarios/trauma.json";
        request.file_found = true;
        request.read.document = document;
        return op::start(session, std::move(request), clock.now());
    }
};

// The monitor refresh and the usage record come before any text, and the dispatch is spoken last,
// after the notes are written.
TEST_F(OperationsTest, StartWritesTheDispatchAndNotesAndRecordsTheStart) {
    EXPECT_THAT(start(), ElementsAre(RefreshMonitor{},
                                     UsageRecord{UsageRecord::Kind::ScenarioStarted, "trauma", 0},
                                     Append{"\n========== SCENARIO START ==========\n"},
                                     Append{"DISPATCH: Fall from a ladder\n"},
                                     Append{"[INSTRUCTOR NOTES]: Watch the left leg\n"},
                                     Speak{"Fall from a ladder", Voice::Monitor}));
    EXPECT_TRUE(session.running);
    EXPECT_EQ(session.state.at("pulse"), 110);

    // Without notes there is no notes line; a dispatch that is not a text is spoken empty.
    Session other;
    // The dispatch is the number 7. The start still goes through, with an empty text both in the
    // log and in the speech.
    op::StartRequest request{"bare", "bare.json", true, {Json{{"dispatch", 7}}, ""}};
    EXPECT_THAT(op::start(other, std::move(request), clock.now()),
                ElementsAre(RefreshMonitor{},
                            UsageRecord{UsageRecord::Kind::ScenarioStarted, "bare", 0},
                            Append{"\n========== SCENARIO START ==========\n"},
                            Append{"DISPATCH: \n"}, Speak{"", Voice::Monitor}));
}

// The three requests fail at successive points: no name chosen, a name whose file is not there,
// and a file that was found but could not be read.
TEST_F(OperationsTest, StartRefusalsShowABoxAndLeaveTheSessionAlone) {
    struct Case {
        const char* name;
        op::StartRequest request;
        Effect box;
    };
    const Case cases[] = {
        {"none chosen", {"", "", false, {}}, ShowBox{BoxKind::Warning, "Select a scenario first"}},
        {"no file",
         {"gone", "scenarios/gone.json", false, {}},
         // The path as the system writes it: backslashes on Windows.
         ShowBox{BoxKind::Error,
                 "Scenario file not found:\n" +
                     std::filesystem::path("scenarios/gone.json").make_preferred().string()}},
        {"unreadable",
         {"bad", "bad.json", true, {Json(), "line 1: not JSON"}},
         ShowBox{BoxKind::Error, "Could not load scenario:\nline 1: not JSON"}},
    };
    for (const Case& c : cases) {
        // A new session for each case, so a start that wrongly went through could not hide behind
        // an earlier one.
        Session fresh;
        // The single box is the whole result: no refresh, no usage record and no start banner.
        EXPECT_THAT(op::start(fresh, c.request, clock.now()), ElementsAre(c.box)) << c.name;
        EXPECT_FALSE(fresh.running) << c.name;
        EXPECT_FALSE(fresh.has_scenario()) << c.name;
    }
}

TEST_F(OperationsTest, PauseAndEndWriteTheirLinesAndEndRecordsWholeSeconds) {
    start();
    EXPECT_THAT(op::pause(session), ElementsAre(Append{"\n[SCENARIO PAUSED]\n"}));
    EXPECT_FALSE(session.running);
    // The clock moves after the pause, and the record still counts these seconds: its time runs
    // from the start to the end, pauses included. The fraction is cut off, not rounded, so 75.9
    // becomes 75.
    clock.advance(75.9);
    EXPECT_THAT(op::end(session, clock.now()),
                ElementsAre(UsageRecord{UsageRecord::Kind::ScenarioEnded, "trauma", 75},
                            Append{"\n========== SCENARIO END ==========\n"}));
    // A second End has no start time left: no record.
    EXPECT_THAT(op::end(session, clock.now()),
                ElementsAre(Append{"\n========== SCENARIO END ==========\n"}));
}

// These operations take no session, so the lines appear whether or not a scenario is running. For
// the microphone, true means muted.
TEST_F(OperationsTest, DisplaySwitchesWriteTheirLines) {
    EXPECT_THAT(op::vitals_display_toggled(true),
                ElementsAre(RefreshMonitor{}, Append{"\n[VITALS DISPLAY: VISIBLE]\n"}));
    EXPECT_THAT(op::vitals_display_toggled(false),
                ElementsAre(RefreshMonitor{}, Append{"\n[VITALS DISPLAY: HIDDEN]\n"}));
    EXPECT_THAT(op::mic_toggled(true), ElementsAre(Append{"\n[MIC MUTED]\n"}));
    EXPECT_THAT(op::mic_toggled(false), ElementsAre(Append{"\n[MIC LIVE]\n"}));
}

TEST_F(OperationsTest, EveryVitalsControlEntryAdjustsOrAnnounces) {
    struct Case {
        const char* entry;
        const char* vital; // changed vital, or nullptr for an announcement
        std::int64_t value;
        const char* spoken;
    };
    // The rows stand in the order of CONTROL_ENTRIES, since the loop compares them by index. The
    // values follow from the baseline: a press moves the pulse and the diastolic by 5, the
    // systolic and the glucose by 10, the respiratory rate by 2, and SpO2 and ETCO2 by 1.
    const Case cases[] = {
        {"Increase Pulse", "pulse", 115, nullptr},
        {"Decrease Pulse", "pulse", 105, nullptr},
        {"Increase BP", "systolic", 110, nullptr},
        {"Decrease BP", "systolic", 90, nullptr},
        {"Increase BGL", "bgl", 110, nullptr},
        {"Decrease BGL", "bgl", 90, nullptr},
        {"Increase SpO2", "spo2", 96, nullptr},
        {"Decrease SpO2", "spo2", 94, nullptr},
        {"Increase ETCO2", "etco2", 36, nullptr},
        {"Decrease ETCO2", "etco2", 34, nullptr},
        {"Speak Pulse", nullptr, 0, "Pulse 110"},
        {"Speak BP", nullptr, 0, "Blood pressure 100 over 60"},
        {"Speak BGL", nullptr, 0, "Blood sugar 100"},
        {"Speak SpO2", nullptr, 0, "SpO2 95"},
        {"Speak ETCO2", nullptr, 0, "End tidal CO2 35"},
        {"Speak ECG", nullptr, 0, "Rhythm Sinus tach"},
        {"Increase Resp Rate", "resp_rate", 22, nullptr},
        {"Decrease Resp Rate", "resp_rate", 18, nullptr},
        {"Increase Diastolic", "diastolic", 65, nullptr},
        {"Decrease Diastolic", "diastolic", 55, nullptr},
    };
    // Fatal on a mismatch, because the loop indexes both lists with the same i. It also makes a
    // new control entry fail here until a row is added for it.
    ASSERT_EQ(std::size(cases), CONTROL_ENTRIES.size());
    Json document = TRAUMA;
    // The shared scenario has no baseline for these three vitals, and the expected values need a
    // known one.
    document["baseline"]["bgl"] = 100;
    document["baseline"]["etco2"] = 35;
    document["baseline"]["resp_rate"] = 20;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(CONTROL_ENTRIES[i].text, c.entry);
        // Starting again for every entry puts the vitals back, so no row depends on the one before
        // it. It also clears the measured glucose, which the rows after "Speak BGL" rely on.
        start(document);
        Effects effects = op::apply_control(session, c.entry);
        if (c.vital != nullptr) {
            EXPECT_THAT(effects, ElementsAre(RefreshMonitor{})) << c.entry;
            EXPECT_EQ(session.state.at(c.vital), c.value) << c.entry;
        } else if (std::string(c.entry) == "Speak BGL") {
            // A glucose reading is also the measurement the patient monitor shows.
            EXPECT_THAT(effects, ElementsAre(Speak{c.spoken, Voice::Monitor}, RefreshMonitor{}));
            EXPECT_EQ(session.measured_glucose, Json(100));
        } else if (std::string(c.entry) == "Speak BP") {
            // So is a blood pressure: the monitor's cuff takes a reading for each.
            const std::int64_t asked = session.pressures_asked;
            EXPECT_THAT(effects, ElementsAre(Speak{c.spoken, Voice::Monitor}, RefreshMonitor{}));
            EXPECT_THAT(op::apply_control(session, c.entry), Contains(RefreshMonitor{}));
            EXPECT_EQ(session.pressures_asked, asked + 1);
        } else {
            EXPECT_THAT(effects, ElementsAre(Speak{c.spoken, Voice::Monitor})) << c.entry;
            EXPECT_FALSE(session.measured_glucose) << c.entry;
        }
    }
    // The prompt is the text of the list before a choice is made and adjusts nothing. Entries are
    // matched exactly, so the lower-case form on the next line has no effect either.
    EXPECT_THAT(op::apply_control(session, std::string(CONTROL_PROMPT)), IsEmpty());
    EXPECT_THAT(op::apply_control(session, "increase pulse"), IsEmpty());
    // A text vital is not adjusted and nothing refreshes.
    EXPECT_THAT(op::adjust(session, "ecg", 5), IsEmpty());
}

TEST_F(OperationsTest, ProgressionTickDefersTheChangesAndForcedStepRestartsTheInterval) {
    // Without its type the patient progresses by the interval: every 30 s the SpO2 falls by 1.
    Json medical = TRAUMA; // a trauma patient does not progress
    medical.erase("type");
    start(medical);
    clock.advance(29);
    EXPECT_THAT(op::progression_tick(session, clock.now()), IsEmpty());
    clock.advance(1);
    Effects due = op::progression_tick(session, clock.now());
    // Fatal, because the first element is read below. For an interval the effect carries no
    // changes of its own, unlike a timeline step, whose changes travel inside it.
    ASSERT_THAT(due, ElementsAre(ApplyDueChanges{}));
    EXPECT_EQ(session.state.at("spo2"), 95); // not yet: on the GUI thread
    EXPECT_THAT(op::apply_due_changes(session, std::get<ApplyDueChanges>(due[0])),
                ElementsAre(RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"}));
    EXPECT_EQ(session.state.at("spo2"), 94);

    clock.advance(20);
    // At 50 s, 20 s after the last step, the forced step takes effect at once, with no
    // ApplyDueChanges in between.
    EXPECT_THAT(op::force_progression(session, clock.now()),
                ElementsAre(RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"}));
    EXPECT_EQ(session.state.at("spo2"), 93);
    // The interval counts again from the forced step.
    clock.advance(29);
    // This is 79 s. Had the forced step left the count alone, a step would have been due since 60
    // s; instead the next one comes at 80 s.
    EXPECT_THAT(op::progression_tick(session, clock.now()), IsEmpty());
    clock.advance(1);
    EXPECT_THAT(op::progression_tick(session, clock.now()), ElementsAre(ApplyDueChanges{}));
}

// Three different refusals: nothing running, a scenario without a progression, and a progression
// with no step left.
TEST_F(OperationsTest, ForcedProgressionRefusals) {
    EXPECT_THAT(op::force_progression(session, clock.now()),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario running"}));
    start(Json{{"dispatch", "x"}});
    EXPECT_THAT(op::force_progression(session, clock.now()),
                ElementsAre(ShowBox{BoxKind::Info, "This scenario has no progression"}));
    // The step is meant for 5 s, but the clock has not moved since the start. Forcing takes it
    // early, and the second attempt finds the list used up.
    start(Json::parse(R"({"progression": [{"time": 5, "changes": {"pulse": 1}}]})"));
    EXPECT_THAT(op::force_progression(session, clock.now()),
                ElementsAre(RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"}));
    EXPECT_THAT(
        op::force_progression(session, clock.now()),
        ElementsAre(ShowBox{BoxKind::Info, "All progression steps have already been applied"}));
}

TEST_F(OperationsTest, BleedingControlNamesTheSiteLetsThePatientSpeakAndHaltsDecompensation) {
    EXPECT_THAT(op::bleed_control(session, "tourniquet"),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario loaded"}));
    start();
    // Lets the decompensation begin first, so that there is something for the tourniquet to halt.
    clock.advance(10);
    EXPECT_THAT(op::decompensation_tick(session, clock.now()),
                ElementsAre(RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION DETERIORATING - vitals drifting]\n"}));
    // No site lists this method in its controlled_by, so the site stays uncontrolled and the drift
    // goes on. The method's name is written in capitals.
    EXPECT_THAT(op::bleed_control(session, "pressure dressing"),
                ElementsAre(Append{"\n[PRESSURE DRESSING applied - no matching uncontrolled site "
                                   "found]\n"}));
    // The order matters to the reader of the log: the site is reported first, then the patient
    // reacts, and the halt comes last, once no uncontrolled site is left.
    EXPECT_THAT(op::bleed_control(session, "tourniquet"),
                ElementsAre(Append{"\n[TOURNIQUET APPLIED to left thigh - BLEEDING CONTROLLED]\n"},
                            Speak{"That's tight!", Voice::Patient},
                            Append{"PATIENT: That's tight!\n"},
                            Append{"\n[DECOMPENSATION HALTED - bleeding controlled]\n"}));
    // Thirty seconds would hold six more drifts at the pace of 5 s.
    clock.advance(30);
    EXPECT_THAT(op::decompensation_tick(session, clock.now()), IsEmpty());

    // A scenario without sites gets a line of its own, different from the one for a method that
    // matches none.
    start(Json{{"dispatch", "x"}});
    EXPECT_THAT(op::bleed_control(session, "tourniquet"),
                ElementsAre(Append{"\n[No bleeding sites defined in this scenario]\n"}));
}

TEST_F(OperationsTest, DecompensationDriftsAtItsPaceAndTheAlteredLineComesOnce) {
    start();
    std::vector<std::pair<int, Effects>> seen;
    // Ticks once a second and keeps only the seconds at which something happened, so the
    // comparison shows both when the effects came and that the seconds between were silent.
    for (int second = 1; second <= 25; ++second) {
        clock.advance(1);
        Effects effects = op::decompensation_tick(session, clock.now());
        if (!effects.empty()) {
            seen.emplace_back(second, effects);
        }
    }
    const Effects drift{RefreshMonitor{},
                        Append{"\n[PATIENT CONDITION DETERIORATING - vitals drifting]\n"}};
    // Drift begins at the trigger of 10 s and then comes every 5 s: 10, 15, 20 and 25. A fatal
    // check, since the four entries are read by index.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::pair<int, Effects>{10, drift}));
    EXPECT_EQ(seen[1], (std::pair<int, Effects>{15, drift}));
    // The altered line is due 20 s after the start, not 20 s after the drift began, which would be
    // 30 s. It follows the drift of the same tick and does not come back at 25 s.
    Effects at_twenty = drift;
    at_twenty.push_back(Speak{"I feel sleepy", Voice::Patient});
    at_twenty.push_back(Append{"PATIENT (ALTERED): I feel sleepy\n"});
    EXPECT_EQ(seen[2], (std::pair<int, Effects>{20, at_twenty}));
    EXPECT_EQ(seen[3], (std::pair<int, Effects>{25, drift}));
    // 110 plus four drifts of 4.
    EXPECT_EQ(session.state.at("pulse"), 126);
}

// Each faulty value is said once per Start, ahead of the effects of the operation that
// met it; a fresh Start says it again.
TEST_F(OperationsTest, FaultyValuesAreSaidOnceAheadOfTheirOperationsEffects) {
    // Each bad value sits beside usable ones: the first site is still valid, and so is the trigger
    // time. An operation must report the bad value and carry on with the rest.
    Json faulty = TRAUMA;
    faulty["bleeding_sites"].push_back("a plain text");
    faulty["decompensation"]["tick_seconds"] = "soon";
    Json medical = faulty;
    medical.erase("type");
    // The step at time 0 is due on the first tick, with no need to move the clock. The 7 before it
    // is skipped and must not stop the step behind it.
    medical["progression"] = Json::parse(R"([7, {"time": 0, "changes": {"spo2": -1}}])");
    const ConsoleLine progression_fault{"Scenario value ignored: progression[0] is not an object"};
    const ConsoleLine pace_fault{
        "Scenario value ignored: decompensation.tick_seconds is not a number"};
    const ConsoleLine site_fault{"Scenario value ignored: bleeding_sites[1] is not an object"};

    start(medical);
    // This scenario also holds the bad pace and the bad site, but only the progression fault is
    // said, because a tick of the progression does not read the others.
    EXPECT_THAT(op::progression_tick(session, clock.now()),
                ElementsAre(progression_fault, ApplyDueChanges{Json{{"spo2", -1}}}));
    // Neither the fault nor the step comes a second time.
    EXPECT_THAT(op::progression_tick(session, clock.now()), IsEmpty());

    start(faulty);
    // Reaches the trigger, the point at which the pace is first reported.
    clock.advance(10);
    EXPECT_THAT(op::decompensation_tick(session, clock.now()),
                ElementsAre(pace_fault, RefreshMonitor{},
                            Append{"\n[PATIENT CONDITION DETERIORATING - vitals drifting]\n"}));
    // The unusable pace must not turn into a drift on every tick: one second later nothing
    // happens, and the fault is not repeated.
    clock.advance(1);
    EXPECT_THAT(op::decompensation_tick(session, clock.now()), IsEmpty());
    const Append no_site{"\n[PRESSURE DRESSING applied - no matching uncontrolled site found]\n"};
    // The bad site is met only when the sites are searched for a match, so its line comes out here
    // and not with the drift above.
    EXPECT_THAT(op::bleed_control(session, "pressure dressing"), ElementsAre(site_fault, no_site));
    EXPECT_THAT(op::bleed_control(session, "pressure dressing"), ElementsAre(no_site));

    start(faulty);
    EXPECT_THAT(op::bleed_control(session, "pressure dressing"), ElementsAre(site_fault, no_site));
}

TEST_F(OperationsTest, PanelAnnouncementsAndExaminations) {
    EXPECT_THAT(op::announce_dispatch(session),
                ElementsAre(ShowBox{BoxKind::Warning, "No scenario loaded"}));
    // Unlike the dispatch, an examination without a scenario is silent and shows no box.
    EXPECT_THAT(op::examine(session, "head"), IsEmpty());
    start();
    EXPECT_THAT(op::announce_dispatch(session),
                ElementsAre(Append{"\nDISPATCH: Fall from a ladder\n"},
                            Speak{"Fall from a ladder", Voice::Monitor}));
    EXPECT_THAT(op::announce_bystander(session),
                ElementsAre(Append{"\nBYSTANDER (Sam): He fell about ten feet\n"},
                            Speak{"He fell about ten feet", Voice::Bystander}));
    // The patient's pain response comes before the finding. The region's key goes into the line in
    // capitals with its underscore kept.
    EXPECT_THAT(op::examine(session, "left_leg"),
                ElementsAre(Speak{"Ow, that's my leg!", Voice::Patient},
                            Append{"PATIENT: Ow, that's my leg!\n"},
                            Append{"[EXAM - LEFT_LEG]: Open femur fracture, bleeding heavily\n"}));
    // Takes no session, so the words are spoken and written as they are given.
    EXPECT_THAT(op::quick_response("Yes."),
                ElementsAre(Speak{"Yes.", Voice::Patient}, Append{"PATIENT: Yes.\n"}));

    // A member of the wrong kind: a console line, nothing said or written.
    start(Json{{"dispatch", "x"}, {"pain_response", 3}});
    EXPECT_THAT(op::examine(session, "head"),
                ElementsAre(ConsoleLine{"scenario member \"pain_response\" is not an object"}));
}

TEST_F(OperationsTest, HeardWritesTheWordsThenAnswersWhileRunning) {
    // Only a final result has a "text" member. A partial one yields an empty string, which heard()
    // ignores, while input that is not JSON throws.
    EXPECT_EQ(op::recognised_words(R"({"text": "what is your pulse"})"), "what is your pulse");
    EXPECT_EQ(op::recognised_words(R"({"partial": "x"})"), "");
    EXPECT_THROW(op::recognised_words("not json"), std::exception);

    EXPECT_THAT(op::heard(session, "", false, nullptr, clock.now()), IsEmpty());
    // Nothing has been started yet: the words are written down, but nobody answers.
    EXPECT_THAT(op::heard(session, "what's your pulse", false, nullptr, clock.now()),
                ElementsAre(Append{"\nHEARD: what's your pulse\n"}));
    start();
    // With the flag set to true the words are dropped altogether, without even the HEARD line.
    EXPECT_THAT(op::heard(session, "what's your pulse", true, nullptr, clock.now()), IsEmpty());
    EXPECT_THAT(
        op::heard(session, "check your pulse", false, nullptr, clock.now()),
        ElementsAre(Append{"\nHEARD: check your pulse\n"}, Speak{"Pulse 110", Voice::Monitor}));
    // The reply is the chief complaint of the assessment, in the patient's voice; the pulse above
    // was read out by the monitor instead.
    EXPECT_THAT(op::heard(session, "what's going on today", false, nullptr, clock.now()),
                ElementsAre(Append{"\nHEARD: what's going on today\n"},
                            Speak{"My leg hurts", Voice::Patient},
                            Append{"PATIENT: My leg hurts\n"}));
    // A pause behaves like the time before a start: the question is written and left unanswered.
    op::pause(session);
    EXPECT_THAT(op::heard(session, "check your pulse", false, nullptr, clock.now()),
                ElementsAre(Append{"\nHEARD: check your pulse\n"}));

    // The error ends the utterance, behind the listen worker's prefix.
    start(Json{{"dispatch", "x"}, {"wounds_by_region", "none"}});
    // The HEARD line is kept, since it was written before the examination met the wrong member.
    // The exception does not leave heard() but becomes a console line.
    EXPECT_THAT(op::heard(session, "check your head", false, nullptr, clock.now()),
                ElementsAre(Append{"\nHEARD: check your head\n"},
                            ConsoleLine{"LISTEN LOOP ERROR: scenario member \"wounds_by_region\" "
                                        "is not an object"}));
    EXPECT_THAT(op::listen_error("bad"), ElementsAre(ConsoleLine{"LISTEN LOOP ERROR: bad"}));
}

} // namespace
} // namespace tarn
