/*
 * Passes spoken words to op::heard and checks which treatment they give or who answers them. The
 * same words can lead to different results, because the drug and route named, the stage in force,
 * the patient's ability to speak and a pause all take part. Results are read from the returned
 * effects, from given_interventions and from the last recorded event. Stages change through ticks,
 * treatments or the instructor's choice, so the order of steps within a test matters. The final
 * test calls the route and drug name lookups directly.
 */
#include "scenario/routes_and_drugs.h"
#include "session/asking.h"
#include "session/stages.h"
#include "session_driver.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::ElementsAre;

// The two naloxone entries write drug and route in different styles, so matching depends on both
// being brought to common names. Albuterol has neither a route nor spoken forms and is reached
// through its drug name. The phrase of "pain" is one that the built-in assessment triggers also
// know.
const Json OVERDOSE = Json::parse(R"({
    "baseline": {"pulse": 58, "spo2": 84},
    "bystander": {"name": "Roommate", "info": "Found him like this."},
    "interventions": [
        {"id": "naloxone_iv", "label": "Naloxone 0.4 mg IV", "drug": "naloxone", "route": "IV",
         "spoken_forms": ["i'm giving narcan", "push narcan"]},
        {"id": "naloxone_in", "label": "Naloxone 4 mg IN", "drug": "Narcan", "route": "intranasal",
         "spoken_forms": "narcan in the nose"},
        {"id": "epi_neb", "label": "Nebulised epinephrine", "drug": "epinephrine", "route": "NEB",
         "spoken_forms": "breathing treatment"},
        {"id": "albuterol", "label": "Albuterol 2.5 mg neb", "drug": "albuterol"},
        {"id": "oxygen", "label": "Oxygen", "spoken_forms": "i'm putting you on oxygen"}
    ],
    "questions": [
        {"id": "weight", "phrases": ["how much does he weigh"], "answer": "About 80 kilos.",
         "speaker": "bystander"},
        {"id": "pupils", "patterns": "check ... pupils|eyes", "answer": "Ow, that's bright."},
        {"id": "pain", "phrases": "what does it feel like", "answer": "Never asked."}
    ]
})");

// What the words bring after the HEARD line.
Effects answered(SessionDriver& driver, const char* words) {
    Effects effects = op::heard(driver.session, words, false, nullptr, driver.clock.now());
    // op::heard must return at least the HEARD line, even when nothing else follows: erasing from
    // an empty vector is undefined.
    effects.erase(effects.begin());
    return effects;
}

struct SpokenCase {
    const char* words;
    const char* given;         // the intervention given, or "" for none
    const char* not_available; // the transcript's note, or ""
};

class SpokenRouteTest : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenRouteTest, TheDrugAndTheRouteTheWordsNamePickTheIntervention) {
    const SpokenCase& c = GetParam();
    SessionDriver driver;
    driver.start(OVERDOSE);
    Effects effects = op::heard(driver.session, c.words, false, nullptr, driver.clock.now());
    const auto& given = driver.session.given_interventions;
    if (*c.given != '\0') {
        // Stops the test here when nothing was given, since given[0] would then read past the end.
        ASSERT_EQ(given.size(), 1U) << c.words;
        EXPECT_EQ(given[0].id, c.given) << c.words;
    } else {
        EXPECT_TRUE(given.empty()) << c.words;
    }
    if (*c.not_available != '\0') {
        // The whole list is compared: a treatment whose route is missing leaves the HEARD line and
        // the note, and no other effect.
        EXPECT_THAT(effects, ElementsAre(Append{std::string("\nHEARD: ") + c.words + "\n"},
                                         Append{std::string("(route not available: ") +
                                                c.not_available + ")\n"}));
        EXPECT_EQ(driver.session.record_events.back().at("understood"),
                  (Json{{"not_available", c.not_available}}));
    }
}

// Without a route, the spoken form picks the IV entry; a route in the words, even as the separate
// letters "i v", overrides it. Intraosseous naloxone is not in the scenario, so nothing is given
// instead of falling back to IV. "Breathing treatment" belongs to epi_neb, but a drug named with
// it takes precedence, and one the scenario lacks, ipratropium, is reported as not available.
// Oxygen has no drug or route to compare, so "intranasal" does not block it.
INSTANTIATE_TEST_SUITE_P(
    Words, SpokenRouteTest,
    ::testing::Values(
        SpokenCase{"i'm giving narcan", "naloxone_iv", ""},
        SpokenCase{"i'm giving narcan four milligrams intranasal", "naloxone_in", ""},
        SpokenCase{"push narcan i v", "naloxone_iv", ""},
        SpokenCase{"i'm giving narcan in the nose", "naloxone_in", ""},
        SpokenCase{"i'm giving narcan io", "", "naloxone intraosseous"},
        SpokenCase{"a breathing treatment with albuterol", "albuterol", ""},
        SpokenCase{"a breathing treatment with ventolin", "albuterol", ""},
        SpokenCase{"a breathing treatment with atrovent", "", "ipratropium nebulised"},
        SpokenCase{"a breathing treatment of epi", "epi_neb", ""},
        SpokenCase{"i'm putting you on oxygen by nasal cannula intranasal", "oxygen", ""}));

// The same words give the harmful treatment while she is altered and the right one once a
// stage has woken her; the instructor's button gives either in any stage.
TEST(HeardInStagesTest, TheStageInForceDecidesWhichTreatmentTheWordsGive) {
    // Both juice entries share one phrase, so only heard_in_stages separates them. They need
    // "repeat" because each is given twice below. Giving dextrose is what brings the "awake" stage
    // into force.
    const Json hypoglycaemia = Json::parse(R"({
        "baseline": {"pulse": 96, "bgl": 38},
        "stages": [{"id": "awake", "intervention": "dextrose"}, {"id": "relapse"}],
        "interventions": [
            {"id": "dextrose", "label": "D10 IV", "drug": "dextrose", "route": "IV",
             "spoken_forms": "give d10"},
            {"id": "juice_altered", "label": "Juice while altered", "heard_in_stages": ["", "relapse"],
             "spoken_forms": "drink this juice", "wrong": "aspiration risk", "repeat": true},
            {"id": "juice", "label": "Juice once awake", "heard_in_stages": "awake",
             "spoken_forms": "drink this juice", "repeat": true},
            {"id": "gel", "label": "Oral glucose gel", "heard_in_stages": ["awake"],
             "drug": "oral glucose", "route": "PO", "spoken_forms": "squeeze this gel"}
        ]
    })");
    SessionDriver driver;
    driver.start(hypoglycaemia);
    // Compares the number of givings before and after. Looking only at the last entry would report
    // the previous treatment when the words gave nothing.
    auto given_by = [&](const char* words) {
        const std::size_t before = driver.session.given_interventions.size();
        op::heard(driver.session, words, false, nullptr, driver.clock.now());
        const auto& given = driver.session.given_interventions;
        return given.size() > before ? given.back().id : std::string("(none)");
    };
    EXPECT_EQ(given_by("drink this juice for me"), "juice_altered");
    // The gel is heard only in "awake", which has not begun yet.
    EXPECT_EQ(given_by("squeeze this gel"), "(none)");
    EXPECT_EQ(given_by("ok give d10"), "dextrose");
    EXPECT_EQ(given_by("drink this juice for me"), "juice");
    EXPECT_EQ(given_by("squeeze this gel"), "gel");
    // Sets the stage directly, without a treatment or any passing of time.
    op::choose_stage(driver.session, "relapse");
    EXPECT_EQ(given_by("drink this juice for me"), "juice_altered");
    // "juice" is not heard in "relapse", but giving it by id skips that check.
    driver.give("juice");
    EXPECT_EQ(driver.session.given_interventions.back().id, "juice");
}

// While the patient cannot speak, the friend answers the categories she knows, in her own
// voice; the others get no answer, and a patient who can speak answers for himself.
TEST(BystanderAnswersTest, TheBystanderAnswersWhileThePatientCannot) {
    // The progression step changes no vital sign. It is there because the "unresponsive" stage
    // begins with step 1, which falls due at 5 s.
    const Json overdose = Json::parse(R"({
        "baseline": {"pulse": 58, "spo2": 84},
        "assessment": {"events": "Mmmh...", "allergies": "Mmmh..."},
        "bystander": {"name": "Friend", "sex": "female",
                      "answers": {"events": "I found her on the bathroom floor."}},
        "progression": [{"time": 5, "changes": {}}],
        "stages": [{"id": "unresponsive", "step": 1, "speech": "none"},
                   {"id": "awake", "intervention": "naloxone"}],
        "interventions": [{"id": "naloxone", "label": "Naloxone"}]
    })");
    SessionDriver driver;
    driver.start(overdose);
    auto heard = [&](const char* words) { return answered(driver, words); };
    // A patient's answer is spoken first and written second, while a bystander's is written first.
    // The exact comparisons below rely on both orders.
    const Effects patient_answers = {Speak{"Mmmh...", Voice::Patient},
                                     Append{"PATIENT: Mmmh...\n"}};
    EXPECT_EQ(heard("what happened"), patient_answers);
    // One second past the step at 5 s, so the stage without speech is in force.
    driver.run_until(6);
    EXPECT_THAT(heard("what happened"),
                ElementsAre(Append{"\nBYSTANDER (Friend): I found her on the bathroom floor.\n"},
                            Speak{"I found her on the bathroom floor.", Voice::Bystander}));
    EXPECT_EQ(driver.session.record_events.back().at("understood"),
              (Json{{"assessment", "events"}}));
    // The friend has no answer for allergies. The patient's own "Mmmh..." is not used in its
    // place, so nothing follows the HEARD line.
    EXPECT_TRUE(heard("any allergies").empty());
    // The instructor's question finds its answer the same way as spoken words; only the first line
    // differs.
    EXPECT_THAT(op::ask(driver.session, "events", "Events"),
                ElementsAre(Append{"\nINSTRUCTOR ASKED: Events\n"},
                            Append{"\nBYSTANDER (Friend): I found her on the bathroom floor.\n"},
                            Speak{"I found her on the bathroom floor.", Voice::Bystander}));
    // Giving naloxone starts "awake". That stage sets no speech of its own, and the "none" of the
    // stage before it does not carry over, so the patient answers again.
    driver.give("naloxone");
    EXPECT_EQ(heard("what happened"), patient_answers);

    // A stage's own account takes the place of the bystander's, and a treatment's response
    // can be the bystander's.
    Json staged = overdose;
    staged["stages"][0]["bystander_answers"] = {{"events", "She's been like this an hour."}};
    staged["interventions"][0]["response_by"] = "bystander";
    staged["interventions"][0]["response"] = "Is she waking up?";
    // A new Start on the same driver also resets t0, so the 6 s below count from here and the step
    // at 5 s falls due again.
    driver.start(staged);
    driver.run_until(6);
    EXPECT_THAT(heard("what happened"),
                ElementsAre(Append{"\nBYSTANDER (Friend): She's been like this an hour.\n"},
                            Speak{"She's been like this an hour.", Voice::Bystander}));
    // Only the response is looked for, because the giving also brings effects of its own, such as
    // its transcript line.
    EXPECT_THAT(driver.give("naloxone"),
                ::testing::Contains(Speak{"Is she waking up?", Voice::Bystander}));

    // Found unresponsive: in force from Start, before the first second.
    Json found = overdose;
    // Replaces the whole stage, so it no longer depends on step 1. No tick runs before the
    // question below, so the bystander's answer shows that the stage holds from Start itself.
    found["stages"][0] =
        Json::parse(R"({"id": "unresponsive", "at_start": true, "speech": "none"})");
    driver.start(found);
    EXPECT_THAT(heard("what happened"),
                ElementsAre(Append{"\nBYSTANDER (Friend): I found her on the bathroom floor.\n"},
                            Speak{"I found her on the bathroom floor.", Voice::Bystander}));
    const auto& events = driver.session.record_events;
    // Searched for rather than taken from the end, because the question just heard is recorded
    // after it.
    EXPECT_NE(std::find(events.begin(), events.end(),
                        Json{{"event", "stage"}, {"stage", "unresponsive"}, {"cause", "start"}}),
              events.end());
}

TEST(ScenarioQuestionsTest, AnsweredAfterTheTableByPatientOrBystanderAndRecorded) {
    SessionDriver driver;
    driver.start(OVERDOSE);
    auto heard = [&](const char* words) { return answered(driver, words); };
    // The phrase is found inside a longer sentence: the leading "so" does not matter.
    EXPECT_THAT(heard("so how much does he weigh"),
                ElementsAre(Append{"\nBYSTANDER (Roommate): About 80 kilos.\n"},
                            Speak{"About 80 kilos.", Voice::Bystander}));
    EXPECT_EQ(driver.session.record_events.back().at("understood"), (Json{{"question", "weight"}}));
    // The pattern allows other words in its gap, here "your", and either of the two last words. An
    // entry without a speaker is answered by the patient.
    EXPECT_THAT(heard("let me check your pupils"),
                ElementsAre(Speak{"Ow, that's bright.", Voice::Patient},
                            Append{"PATIENT: Ow, that's bright.\n"}));
    // The trigger table takes "what does it feel like" first.
    heard("what does it feel like");
    // The record names the assessment category and not the question "pain", so the scenario's own
    // entry is passed over when both match.
    EXPECT_EQ(driver.session.record_events.back().at("understood"),
              (Json{{"assessment", "quality"}}));
    // While paused the words are still written down as heard, but they get no answer.
    op::pause(driver.session);
    EXPECT_THAT(heard("how much does he weigh"), ::testing::IsEmpty());
}

TEST(ScenarioQuestionsTest, FaultyEntriesAreReportedAndPassedOver) {
    SessionDriver driver;
    // Each of the five entries causes one fault: no answer, no id, an unknown speaker, a repeated
    // id and a value that is not an object.
    driver.start(Json::parse(R"({"questions": [
        {"id": "a", "phrases": ["x y"]}, {"phrases": ["y"], "answer": "no id"},
        {"id": "b", "phrases": "z", "answer": "B", "speaker": "nurse"},
        {"id": "b", "phrases": "w", "answer": "again"}, 5]})"));
    // Only the first "b" is kept. Its unknown speaker is reported but does not drop it, and the
    // answer falls to the patient. Had it been dropped, the second "b" would not be a duplicate
    // and the faults would number four.
    ASSERT_EQ(driver.session.questions.size(), 1U);
    EXPECT_EQ(driver.session.questions[0].id, "b");
    EXPECT_FALSE(driver.session.questions[0].bystander);
    EXPECT_EQ(driver.session.reported_faults.size(), 5U);
}

TEST(RoutesAndDrugsTest, NamesFromWordsAndFromTheScenario) {
    EXPECT_EQ(route_name("intranasal"), "IN");
    EXPECT_EQ(route_name("Iv"), "IV");
    // An unknown route gives no value, whereas an unfamiliar drug name is still returned in lower
    // case, as the drug checks below show.
    EXPECT_EQ(route_name("by the ear"), std::nullopt);
    EXPECT_EQ(drug_name("Narcan"), "naloxone");
    EXPECT_EQ(drug_name("Hydroxocobalamin"), "hydroxocobalamin");
    // A route may take several words: "under the tongue" becomes SL. The names come back in the
    // order in which they were spoken.
    EXPECT_EQ(routes_named({"give", "it", "under", "the", "tongue", "or", "iv"}),
              (std::vector<std::string>{"SL", "IV"}));
    // The second list passes in a further drug name to look for in the words. A trade name such as
    // "versed" comes back as its generic name.
    EXPECT_EQ(drugs_named({"hydroxocobalamin", "then", "versed"}, {"hydroxocobalamin"}),
              (std::vector<std::string>{"hydroxocobalamin", "midazolam"}));
}

} // namespace
} // namespace tarn
