/*
 * Checks how the "interventions" list of a scenario document becomes Intervention entries plus a
 * list of fault texts. Each test parses a JSON literal, hands it to read_interventions and
 * compares both halves of the result: what was kept and what was complained of. Together they fix
 * the reader's tolerance: a bad value is reported by its path and dropped, while the entry around
 * it survives if its id can be used. The tests share no state and touch no files.
 */
#include "scenario/interventions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tarn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One entry uses many keys at once, with the top-level moment and a delayed one side by side:
// "Okay." belongs to the giving, "Easier." to 300 seconds later.
TEST(InterventionsReadTest, ReadsEveryKeyOfAnEntry) {
    InterventionsRead read = read_interventions(Json::parse(R"({"interventions": [{
        "id": "neb", "label": "Albuterol 2.5 mg neb",
        "spoken_forms": ["I'm starting a breathing treatment", "here's your neb"],
        "changes": {"spo2": 1}, "response": "Okay.",
        "answers": {"time": "Better."}, "findings": {"chest": "Fewer wheezes."},
        "delayed": [{"after_seconds": 300, "changes": {"spo2": "+2"}, "response": "Easier."}],
        "progression": "stop", "decompensation": "halt", "controls_bleeding": ["a", 2],
        "wrong": "not for him"}]})"));
    // Fault-free also means that a relative change written as text, "+2", and a list mixing a text
    // with a number are both accepted.
    EXPECT_THAT(read.faults, IsEmpty());
    // The size is asserted first because indexing an empty vector is undefined.
    ASSERT_EQ(read.interventions.size(), 1U);
    const Intervention& neb = read.interventions[0];
    EXPECT_EQ(neb.label, "Albuterol 2.5 mg neb");
    EXPECT_THAT(neb.spoken_forms,
                ElementsAre("I'm starting a breathing treatment", "here's your neb"));
    // The changes are compared as JSON, so the reader has to hand them on as an object with the
    // number still a number.
    EXPECT_EQ(neb.given.changes, Json::parse(R"({"spo2": 1})"));
    EXPECT_EQ(neb.given.answers.at("time"), "Better.");
    EXPECT_EQ(neb.given.findings.at("chest"), "Fewer wheezes.");
    ASSERT_EQ(neb.delayed.size(), 1U);
    EXPECT_EQ(neb.delayed[0].after_seconds, 300.0);
    EXPECT_EQ(neb.delayed[0].moment.response, "Easier.");
    EXPECT_EQ(neb.progression, Intervention::ProgressionAction::Stop);
    EXPECT_EQ(neb.decompensation, Intervention::DecompensationAction::Halt);
    // Site ids keep their kind: the number 2 must come back as a number, not as the text "2".
    EXPECT_THAT(neb.controls_bleeding, ElementsAre(Json("a"), Json(2)));
    EXPECT_EQ(neb.wrong, "not for him");
}

// A value of a wrong kind costs that value alone, with one fault naming its path; an entry
// is left out only when it has no usable id.
TEST(InterventionsReadTest, WrongKindsAreReportedAndIgnoredOneByOne) {
    // `entry` is the JSON text of one list element and need not be an object; `read` is 0 or 1, as
    // each case holds a single element.
    struct Case {
        const char* entry;
        const char* fault; // nullptr: none
        std::size_t read;  // entries kept
    };
    // The first three cases have no usable id and keep nothing. The others keep the entry: in
    // ["x", 3] only the element at index 1 is faulted. The last case shows that null for these
    // keys counts as absent, without a fault.
    const Case cases[] = {
        {R"("aspirin")", "interventions[0] is not an object", 0},
        {R"({"label": "x"})",
         "interventions[0].id is not a set text: the intervention is passed over", 0},
        {R"({"id": 5})", "interventions[0].id is not a set text: the intervention is passed over",
         0},
        {R"({"id": "a", "label": 3})", "interventions[0].label is not a text", 1},
        {R"({"id": "a", "spoken_forms": 3})",
         "interventions[0].spoken_forms is neither a list nor a text", 1},
        {R"({"id": "a", "spoken_forms": ["x", 3]})",
         "interventions[0].spoken_forms[1] is not a text", 1},
        {R"({"id": "a", "changes": [1]})", "interventions[0].changes is not an object", 1},
        {R"({"id": "a", "response": {}})", "interventions[0].response is not a text", 1},
        {R"({"id": "a", "answers": "better"})", "interventions[0].answers is not an object", 1},
        {R"({"id": "a", "findings": {"chest": 1}})",
         "interventions[0].findings.chest is not a text", 1},
        {R"({"id": "a", "delayed": {}})", "interventions[0].delayed is not a list", 1},
        {R"({"id": "a", "delayed": [3]})", "interventions[0].delayed[0] is not an object", 1},
        {R"({"id": "a", "delayed": [{"after_seconds": "60"}]})",
         "interventions[0].delayed[0].after_seconds is not a number", 1},
        {R"({"id": "a", "progression": "pause"})",
         "interventions[0].progression is neither \"stop\" nor a progression", 1},
        {R"({"id": "a", "decompensation": true})",
         "interventions[0].decompensation is neither \"halt\" nor \"restart\"", 1},
        {R"({"id": "a", "controls_bleeding": {}})",
         "interventions[0].controls_bleeding is neither a list nor a site id", 1},
        {R"({"id": "a", "controls_bleeding": [null]})",
         "interventions[0].controls_bleeding[0] is neither a text nor a number", 1},
        {R"({"id": "a", "wrong": true})", "interventions[0].wrong is not a text", 1},
        {R"({"id": "a", "label": null, "response": null, "wrong": null, "delayed": null})", nullptr,
         1},
    };
    for (const Case& c : cases) {
        // The element is wrapped into a document of its own, which is why every expected path
        // starts with interventions[0].
        InterventionsRead read =
            read_interventions(Json::parse(std::string(R"({"interventions": [)") + c.entry + "]}"));
        EXPECT_EQ(read.interventions.size(), c.read) << c.entry;
        if (c.fault == nullptr) {
            EXPECT_THAT(read.faults, IsEmpty()) << c.entry;
        } else {
            // ElementsAre asks for exactly one fault, so a second one following from the same bad
            // value would fail the case.
            EXPECT_THAT(read.faults, ElementsAre(c.fault)) << c.entry;
        }
    }
    // The same rule holds for the list itself: an object in its place is one fault, while null is
    // taken as no interventions.
    EXPECT_THAT(read_interventions(Json::parse(R"({"interventions": {}})")).faults,
                ElementsAre("interventions is not a list"));
    EXPECT_THAT(read_interventions(Json::parse(R"({"interventions": null})")).faults, IsEmpty());
    EXPECT_THAT(read_interventions(Json::parse(R"({})")).interventions, IsEmpty());
}

// The first entry with an id wins, and the later one is dropped whole, with its label "again".
// Fault paths count places in the document, not in the result: the repeat is interventions[1]
// there, while "asa", third in the document, becomes the second entry kept.
TEST(InterventionsReadTest, ARepeatedIdIsLeftOutAndTheLabelDefaultsToTheId) {
    InterventionsRead read = read_interventions(Json::parse(
        R"({"interventions": [{"id": "o2"}, {"id": "o2", "label": "again"}, {"id": "asa"}]})"));
    ASSERT_EQ(read.interventions.size(), 2U);
    EXPECT_EQ(read.interventions[0].label, "o2");
    EXPECT_EQ(read.interventions[1].id, "asa");
    EXPECT_THAT(
        read.faults,
        ElementsAre("interventions[1].id repeats an earlier id: the intervention is passed over"));
}

} // namespace
} // namespace tarn
