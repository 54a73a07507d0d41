// What the checker finds in stages, the scenario's own questions, repeated outcomes and
// routes: each fault from one patch of the clean fixture.

#include "check/check_fixtures.h"
#include "tools/check/check_file.h"
#include "tools/check/course.h"

#include <gtest/gtest.h>

namespace tarn::check {
namespace {

using test::clean;
using test::listed;

// Builds scenario documents by merging a small JSON patch into a copy of the clean fixture and
// looks at what the checker makes of them. The first test wants a warning at an exact path for
// each patch, the second wants no finding at all for a staged scenario in good order, and the
// third runs the course itself and reads the marks left on it. A merge patch replaces an array
// whole, so a patch naming interventions drops the fixture's own, while one naming only stages
// keeps them.
TEST(CourseChecksTest, EachFaultGivesItsFinding) {
    struct Case {
        const char* name;
        const char* patch;
        const char* path;
        const char* message; // a part of the warning's message
    };
    // Paths follow the way a value is written: an entry in a list carries its index, as in
    // phrases[1], and a lone string carries none. Of two clashing interventions the later one gets
    // the finding. Narcan by intravenous clashes with naloxone by IV, so drugs and routes are not
    // compared by spelling alone.
    const Case cases[] = {
        {"a step the timeline does not have", R"({"stages": [{"id": "late", "step": 9}]})",
         "stages[0].step", "names step 9 but the timeline progression has"},
        {"an unknown intervention enters a stage",
         R"({"stages": [{"id": "better", "intervention": "asprin"}]})", "stages[0].intervention",
         "\"asprin\" names no intervention of this scenario: no giving enters the stage (did you "
         "mean `aspirin`?)"},
        {"a stage answer for no category",
         R"({"stages": [{"id": "s", "answers": {"alergies": "None."}}]})",
         "stages[0].answers.alergies", "names no assessment category"},
        {"a stage finding for no region",
         R"({"stages": [{"id": "s", "findings": {"left leg": "Swollen."}}]})",
         "stages[0].findings.left leg", "names no body region"},
        {"a question the table takes first",
         R"({"questions": [{"id": "q", "phrases": ["where is the baby", "any allergies"],
             "answer": "Here."}]})",
         "questions[0].phrases[1]", "takes it first: the question is never asked"},
        {"a question nothing asks", R"({"questions": [{"id": "q", "answer": "Yes."}]})",
         "questions[0]", "has neither phrases nor patterns"},
        {"an outcome with an unknown intervention",
         R"({"interventions": [{"id": "shock", "repeat": 3,
             "outcomes": [{"count": 2, "with": "epinephirne"}]}]})",
         "interventions[0].outcomes[0].with", "\"epinephirne\" names no intervention"},
        {"a listed critical intervention that is not there",
         R"({"critical_actions": [{"intervention": ["aspirin", "heparin"]}]})",
         "critical_actions[0].intervention[1]", "\"heparin\" names no intervention"},
        {"a critical question that is not there",
         R"({"critical_actions": [{"question": "weight"}]})", "critical_actions[0].question",
         "\"weight\" names no question of this scenario"},
        {"one drug twice on one route",
         R"({"interventions": [{"id": "n1", "drug": "naloxone", "route": "IV"},
             {"id": "n2", "drug": "Narcan", "route": "intravenous"}]})",
         "interventions[1]", "gives the same drug on the same route as interventions[0]"},
        {"one drug twice on one route in a stage both are heard in",
         R"({"stages": [{"id": "awake"}], "interventions": [
             {"id": "g1", "drug": "glucose", "route": "PO", "heard_in_stages": ["", "awake"]},
             {"id": "g2", "drug": "glucose", "route": "PO", "heard_in_stages": "awake"}]})",
         "interventions[1]", "in a stage both are heard in"},
        {"words heard in a stage the scenario lacks",
         R"({"stages": [{"id": "awake"}],
             "interventions": [{"id": "juice", "heard_in_stages": ["", "awak"]}]})",
         "interventions[0].heard_in_stages[1]", "names no stage of this scenario"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one patch cannot leak into the next.
        Json document = clean();
        document.merge_patch(Json::parse(c.patch));
        const Findings findings = check_document(document, 10).findings;
        // Other findings may stand beside the wanted one, because replacing a whole array can
        // upset references elsewhere in the document.
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.path == c.path && f.severity == Severity::Warning &&
                   f.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.name << ": nothing at \"" << c.path << "\" saying \"" << c.message
                           << "\"; found:" << listed(findings);
    }
}

TEST(CourseChecksTest, AWellFormedStagedCoursePasses) {
    Json document = clean();
    // The stage and the last critical action both name aspirin, which is the fixture's own: this
    // patch leaves interventions alone.
    document.merge_patch(Json::parse(R"({
        "stages": [{"id": "better", "intervention": "aspirin", "speech": "words",
                    "answers": {"symptoms": "Easier."}, "findings": {"chest": "Clear."}}],
        "questions": [{"id": "weight", "phrases": "how much do you weigh", "answer": "90 kilos."}],
        "critical_actions": [{"question": "weight"}, {"intervention": ["aspirin"]}]
    })"));
    // One drug on one route twice, told apart by the stage in force.
    for (const char* entry :
         {R"({"id": "juice_unsafe", "drug": "glucose", "route": "PO", "heard_in_stages": [""],
              "spoken_forms": "drink this juice", "wrong": "He cannot swallow safely."})",
          R"({"id": "juice", "drug": "glucose", "route": "PO", "heard_in_stages": "better",
              "spoken_forms": "drink this juice"})"}) {
        // Appended after the merge, since a patch holding interventions would throw away the
        // fixture's aspirin. The two entries share drug and route but no stage, unlike g1 and g2
        // in the table above, which meet in awake.
        document["interventions"].push_back(Json::parse(entry));
    }
    const Findings findings = check_document(document, 10).findings;
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

// The course marks each stage where it is entered, by a step or by a treatment.
TEST(CourseChecksTest, TheCourseMarksTheStagesEntered) {
    Json document = clean();
    document.merge_patch(Json::parse(R"({
        "progression": [{"time": 30, "changes": {"pulse": 4}}],
        "stages": [{"id": "worse", "step": 1}, {"id": "better", "intervention": "aspirin"}]
    })"));
    // The length is in seconds here, where check_document takes minutes. The only progression
    // entry, at 30 s, is step 1, so steps count from one; aspirin at 90 enters the second stage.
    const Course course = run_course(document, 120, {{"aspirin", 90}});
    std::vector<std::pair<int, std::string>> stages;
    for (const CourseMark& mark : course.marks) {
        // Marks of other kinds share the list, so the label's prefix picks out the stages.
        if (mark.label.starts_with("stage ")) {
            stages.emplace_back(mark.second, mark.label);
        }
    }
    // Compares whole lists, so the order and the absence of further stage marks are tested too.
    EXPECT_EQ(stages, (std::vector<std::pair<int, std::string>>{{30, "stage worse"},
                                                                {90, "stage better"}}));
}

} // namespace
} // namespace tarn::check
