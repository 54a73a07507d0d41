/*
 * Checks the plans made from a scenario's JSON: which texts are spoken and in which voice, which
 * lines are written, which boxes are shown, and in what order. A plan is only data, so the tests
 * compare its steps with an expected list and nothing is played or displayed. Most tests are
 * tables that pair a small document with its steps. A plan also carries an error text, which is
 * empty unless the document has a member of the wrong kind; a plan without steps is therefore not
 * a failure in itself.
 */
#include "voice/responses.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tarn {
namespace {

using Steps = std::vector<ResponseStep>;

Json scenario(const char* text) {
    return Json::parse(text);
}

// This helper and the two after it tie a text to its voice, so the right words in the wrong voice
// fail a comparison.
Speak patient(std::string text) {
    return {std::move(text), Voice::Patient};
}

Speak monitor(std::string text) {
    return {std::move(text), Voice::Monitor};
}

Speak bystander(std::string text) {
    return {std::move(text), Voice::Bystander};
}

// A row for an operation that needs only the document. Operations with a further argument are
// wrapped in a lambda that fixes it.
struct Case {
    const char* name;
    const char* document;
    Steps expected;
};

void expect_plans(const std::vector<Case>& cases,
                  const std::function<ResponsePlan(const Json&)>& operation) {
    // The checks do not stop the loop, so one run shows every row that fails, each with its name.
    for (const Case& c : cases) {
        ResponsePlan plan = operation(scenario(c.document));
        EXPECT_EQ(plan.error, "") << c.name;
        EXPECT_EQ(plan.steps, c.expected) << c.name;
    }
}

// Holds one answer instead of a list of steps, because the spoken text and the written line must
// carry the same words.
struct AnswerCase {
    const char* name;
    const char* document;
    const char* category;
    std::string answer;
};

TEST(RespondAssessment, AnswersFromTheScenarioWithItsFallBacks) {
    const std::vector<AnswerCase> cases = {
        {"own answer", R"({"assessment": {"onset": "About an hour ago."}})", "onset",
         "About an hour ago."},
        {"symptoms before chief complaint",
         R"({"assessment": {"symptoms": "My chest hurts.", "chief_complaint": "Chest pain"}})",
         "symptoms", "My chest hurts."},
        {"missing symptoms",
         R"({"assessment": {"chief_complaint": "Chest pain", "chief complaint": "Other"}})",
         "symptoms", "Chest pain"},
        {"null symptoms", R"({"assessment": {"symptoms": null, "chief_complaint": "Chest pain"}})",
         "symptoms", "Chest pain"},
        {"empty symptoms and chief_complaint",
         R"({"assessment": {"symptoms": "", "chief_complaint": "", "chief complaint": "Dizzy"}})",
         "symptoms", "Dizzy"},
        {"no complaint at all", R"({"assessment": {"symptoms": ""}})", "symptoms", "I'm not sure."},
        {"empty spaced complaint", R"({"assessment": {"chief complaint": ""}})", "symptoms",
         "I'm not sure."},
        {"complaint serves symptoms only", R"({"assessment": {"chief_complaint": "Chest pain"}})",
         "onset", "I'm not sure."},
        {"no assessment member", R"({"dispatch": "Fall at home"})", "history", "I'm not sure."},
        {"no scenario", "{}", "symptoms", "I'm not sure."},
        {"number answer", R"({"assessment": {"severity": 7}})", "severity", "7"},
        {"real answer", R"({"assessment": {"severity": 7.5}})", "severity", "7.5"},
        {"zero is not an answer", R"({"assessment": {"severity": 0}})", "severity",
         "I'm not sure."},
    };
    for (const AnswerCase& c : cases) {
        ResponsePlan plan = respond_assessment(scenario(c.document), c.category);
        EXPECT_EQ(plan.error, "") << c.name;
        EXPECT_EQ(plan.steps, (Steps{patient(c.answer), Append{"PATIENT: " + c.answer + "\n"}}))
            << c.name;
    }
}

// The order of steps depends on the outcome. With pain, the patient speaks first and the finding
// is written after it; with neither pain nor finding, the examination line is written first and
// then the patient denies pain. An empty text counts as neither.
TEST(RespondExamRegion, FourOutcomesOfPainAndFinding) {
    expect_plans(
        {
            {"pain only",
             R"({"pain_response": {"chest": "Ow, that hurts!"}})",
             {patient("Ow, that hurts!"), Append{"PATIENT: Ow, that hurts!\n"}}},
            {"finding only",
             R"({"wounds_by_region": {"chest": "Bruising over the sternum"}})",
             {Append{"[EXAM - CHEST]: Bruising over the sternum\n"}}},
            {"both",
             R"({"pain_response": {"chest": "Don't!"}, "wounds_by_region": {"chest": "Flail segment"}})",
             {patient("Don't!"), Append{"PATIENT: Don't!\n"},
              Append{"[EXAM - CHEST]: Flail segment\n"}}},
            {"neither",
             R"({"pain_response": {"head": "Ouch"}, "wounds_by_region": {}})",
             {Append{"[EXAM - CHEST]: No significant findings.\n"},
              patient("No, that doesn't hurt.")}},
            {"empty texts",
             R"({"pain_response": {"chest": ""}, "wounds_by_region": {"chest": ""}})",
             {Append{"[EXAM - CHEST]: No significant findings.\n"},
              patient("No, that doesn't hurt.")}},
        },
        [](const Json& document) { return respond_exam_region(document, "chest"); });
}

TEST(RespondExamRegion, RegionNamesAreWrittenUpperCasedWithTheirUnderscore) {
    Json document = scenario(R"({"wounds_by_region": {"right_leg": "Open fracture"}})");
    EXPECT_EQ(respond_exam_region(document, "right_leg").steps,
              (Steps{Append{"[EXAM - RIGHT_LEG]: Open fracture\n"}}));
    // The same document has no entry for this region, so the label must come from the region asked
    // for and not from the document.
    EXPECT_EQ(respond_exam_region(document, "left_arm").steps,
              (Steps{Append{"[EXAM - LEFT_ARM]: No significant findings.\n"},
                     patient("No, that doesn't hurt.")}));
}

// A region's own entry is looked up first, and "extremities" only when that entry is missing or
// null. An empty text counts as an entry, so it hides the abrasion and gives "No significant
// findings." This differs from symptoms above, where an empty text moves on to the next source.
TEST(RespondExamRegion, ExtremitiesStandInOnlyForAMissingOrNullEntry) {
    const Steps abrasion = {Append{"[EXAM - LEFT_LEG]: Abrasion\n"}};
    const Steps nothing_found = {Append{"[EXAM - LEFT_LEG]: No significant findings.\n"},
                                 patient("No, that doesn't hurt.")};
    expect_plans(
        {
            {"missing", R"({"wounds_by_region": {"extremities": {"left_leg": "Abrasion"}}})",
             abrasion},
            {"null",
             R"({"wounds_by_region": {"left_leg": null, "extremities": {"left_leg": "Abrasion"}}})",
             abrasion},
            {"empty text",
             R"({"wounds_by_region": {"left_leg": "", "extremities": {"left_leg": "Abrasion"}}})",
             nothing_found},
            {"own entry wins",
             R"({"wounds_by_region": {"left_leg": "Laceration", "extremities": {"left_leg": "Abrasion"}}})",
             {Append{"[EXAM - LEFT_LEG]: Laceration\n"}}},
            {"not under extremities either",
             R"({"wounds_by_region": {"extremities": {"right_leg": "Abrasion"}}})", nothing_found},
            {"extremities of another kind, not consulted",
             R"({"wounds_by_region": {"left_leg": "Abrasion", "extremities": "see legs"}})",
             abrasion},
        },
        [](const Json& document) { return respond_exam_region(document, "left_leg"); });

    Json head_under_extremities =
        scenario(R"({"wounds_by_region": {"extremities": {"head": "Scalp laceration"}}})");
    EXPECT_EQ(respond_exam_region(head_under_extremities, "head").steps,
              (Steps{Append{"[EXAM - HEAD]: Scalp laceration\n"}}));
}

TEST(RespondExamRegion, DoesNothingWithoutAScenario) {
    ResponsePlan plan = respond_exam_region(Json::object(), "head");
    EXPECT_FALSE(plan.failed());
    EXPECT_TRUE(plan.steps.empty());
}

// The patient's words are spoken before they are written; the dispatch and bystander plans below
// write first.
TEST(QuickPatientSpeak, SpeaksThenWrites) {
    EXPECT_EQ(quick_patient_speak("I can't breathe!").steps,
              (Steps{patient("I can't breathe!"), Append{"PATIENT: I can't breathe!\n"}}));
}

// Only a missing "dispatch" gives "No dispatch info". An empty or null one is kept as an empty
// text, so both steps are still there, with nothing after the label. A document with any other
// member, such as "type", counts as a loaded scenario and gives no warning box.
TEST(SpeakDispatch, WritesThenSpeaksInTheMonitorVoice) {
    expect_plans(
        {
            {"no scenario", "{}", {ShowBox{BoxKind::Warning, "No scenario loaded"}}},
            {"dispatch",
             R"({"dispatch": "Medic 4, chest pain"})",
             {Append{"\nDISPATCH: Medic 4, chest pain\n"}, monitor("Medic 4, chest pain")}},
            {"absent",
             R"({"type": "trauma"})",
             {Append{"\nDISPATCH: No dispatch info\n"}, monitor("No dispatch info")}},
            {"empty text", R"({"dispatch": ""})", {Append{"\nDISPATCH: \n"}, monitor("")}},
            {"null", R"({"dispatch": null})", {Append{"\nDISPATCH: \n"}, monitor("")}},
        },
        speak_dispatch);
}

// The name appears only in the written line. A missing name becomes "Bystander", while an empty
// one is kept and gives "BYSTANDER ()".
TEST(SpeakBystander, WritesTheNameAndSpeaksOnlyTheInformation) {
    // Shared by the rows where a scenario is loaded but has nothing to say: no bystander, an empty
    // one, or one whose information is missing or empty.
    const Steps no_info = {ShowBox{BoxKind::Info, "No bystander information in this scenario"}};
    expect_plans(
        {
            {"no scenario", "{}", {ShowBox{BoxKind::Warning, "No scenario loaded"}}},
            {"no bystander", R"({"dispatch": "Fall"})", no_info},
            {"empty object", R"({"bystander": {}})", no_info},
            {"empty text", R"({"bystander": ""})", no_info},
            {"no info", R"({"bystander": {"name": "Ann"}})", no_info},
            {"empty info", R"({"bystander": {"name": "Ann", "info": ""}})", no_info},
            {"named",
             R"({"bystander": {"name": "Ann", "info": "He fell off the ladder."}})",
             {Append{"\nBYSTANDER (Ann): He fell off the ladder.\n"},
              bystander("He fell off the ladder.")}},
            {"no name",
             R"({"bystander": {"info": "He fell."}})",
             {Append{"\nBYSTANDER (Bystander): He fell.\n"}, bystander("He fell.")}},
            {"empty name",
             R"({"bystander": {"name": "", "info": "He fell."}})",
             {Append{"\nBYSTANDER (): He fell.\n"}, bystander("He fell.")}},
        },
        speak_bystander);
}

// The operation is part of the row because the cases cover three different functions. `member` is
// the name that the error must mention.
struct WrongKindCase {
    const char* document;
    std::function<ResponsePlan(const Json&)> operation;
    const char* member;
};

// A missing member is allowed, but one of the wrong kind is an error, and for "assessment" that
// includes null. The rows with valid pain and bad wounds matter most: the patient's cry could
// already be planned by then, yet the plan must have no steps. So each member has to be checked
// before the first step is added.
TEST(Responses, AMemberThatMustBeAnObjectEndsTheOperationBeforeAnyEffect) {
    auto symptoms = [](const Json& document) { return respond_assessment(document, "symptoms"); };
    auto head = [](const Json& document) { return respond_exam_region(document, "head"); };
    const std::vector<WrongKindCase> cases = {
        {R"({"assessment": "I feel sick"})", symptoms, "assessment"},
        {R"({"assessment": null})", symptoms, "assessment"},
        {R"({"pain_response": ["Ouch"], "wounds_by_region": {"head": "Bump"}})", head,
         "pain_response"},
        {R"({"pain_response": {"head": "Ouch"}, "wounds_by_region": "Bump"})", head,
         "wounds_by_region"},
        {R"({"pain_response": {"head": "Ouch"}, "wounds_by_region": {"extremities": 5}})", head,
         "extremities"},
        {R"({"bystander": "Ann saw him fall"})", speak_bystander, "bystander"},
        {R"({"bystander": ["Ann"]})", speak_bystander, "bystander"},
    };
    for (const WrongKindCase& c : cases) {
        ResponsePlan plan = c.operation(scenario(c.document));
        EXPECT_TRUE(plan.failed()) << c.document;
        EXPECT_TRUE(plan.steps.empty()) << c.document;
        // Only the member's name is looked for, which leaves the wording of the error free. The
        // next check keeps the error on a single line.
        EXPECT_NE(plan.error.find(c.member), std::string::npos) << plan.error;
        EXPECT_EQ(plan.error.find('\n'), std::string::npos) << plan.error;
    }
}

} // namespace
} // namespace tarn
