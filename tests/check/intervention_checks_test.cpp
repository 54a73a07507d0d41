// What the checker finds in interventions and critical actions beyond the kinds of their
// keys: each fault from one patch of the clean fixture.

#include "check/check_fixtures.h"
#include "tools/check/check_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarn::check {
namespace {

using test::clean;
using test::listed;

// Merges one patch at a time into the clean fixture and searches the checker's findings for what
// it should say about interventions and critical actions. Most cases in the table give a path and
// a piece of message to be found; one gives an empty path and wants both sections free of
// findings. The second test runs the fixture unpatched and wants silence, which is what lets a
// finding in the table be put down to its patch.
TEST(InterventionChecksTest, EachFaultGivesItsFinding) {
    struct Case {
        const char* name;
        const char* patch;
        const char* path;
        const char* message; // a part of the warning's message
    };
    // A repeated id is reported where it recurs, at interventions[2], and the message names the
    // first holder. Site ids match by type as well as text, so the string "1" does not find the
    // number 1. In critical actions an empty intervention is passed over and exam becomes the
    // action, so the vital beside it draws no finding. In the last case spo2 comes to 96 + 8 =
    // 104, reached 60 s after a giving at Start, hence 1:00.
    const Case cases[] = {
        {"repeated id", R"({"interventions": [{"id": "o2"}, {"id": "asa"}, {"id": "o2"}]})",
         "interventions[2].id", "\"o2\" is already the id of interventions[0]"},
        {"no id", R"({"interventions": [{"label": "Oxygen"}]})", "interventions[0]",
         "has no id: the program leaves the intervention out"},
        {"unknown bleeding site",
         R"({"bleeding_sites": [{"id": "left_arm", "severity": "uncontrolled"}],
             "interventions": [{"id": "tq", "controls_bleeding": ["left_arm", "left_amr"]}]})",
         "interventions[0].controls_bleeding[1]",
         "\"left_amr\" names no bleeding site of this scenario (did you mean `left_arm`?)"},
        {"a site id of the other kind",
         R"({"bleeding_sites": [{"id": 1}], "interventions": [{"id": "tq",
             "controls_bleeding": "1"}]})",
         "interventions[0].controls_bleeding", "\"1\" names no bleeding site"},
        {"unknown intervention",
         R"({"critical_actions": [{"intervention": "asprin", "within_seconds": 60}]})",
         "critical_actions[0].intervention",
         "names no intervention of this scenario: the debrief counts it missed (did you mean "
         "`aspirin`?)"},
        {"unknown category", R"({"critical_actions": [{"assessment": "alergies"}]})",
         "critical_actions[0].assessment", "names no assessment category"},
        {"unknown region", R"({"critical_actions": [{"exam": "left leg"}]})",
         "critical_actions[0].exam", "names no body region"},
        {"unknown reading", R"({"critical_actions": [{"vital": "blood_pressure"}]})",
         "critical_actions[0].vital", "names no reading"},
        {"the first set key is the action",
         R"({"critical_actions": [{"intervention": "", "exam": "chest", "vital": "pressure"}]})",
         "", ""},
        {"empty reason", R"({"interventions": [{"id": "nitro", "wrong": " "}]})",
         "interventions[0].wrong", "is empty: the program does not count the treatment wrong"},
        {"one word",
         R"({"interventions": [{"id": "asa", "spoken_forms": ["I'm giving you aspirin",
             "aspirin"]}]})",
         "interventions[0].spoken_forms[1]",
         "one word: a question that names it (\"are you allergic to aspirin?\")"},
        {"held by a question's phrase",
         R"({"interventions": [{"id": "o2", "spoken_forms": "oxygen saturation"}]})",
         "interventions[0].spoken_forms", "a question holding \"oxygen saturation\""},
        {"a replacing progression run as a course",
         R"({"interventions": [{"id": "epi", "progression": [{"time": 60, "changes":
             {"spo2": "+8"}}]}]})",
         "interventions[0].progression[0].changes.spo2",
         "given at Start: spo2 104 % cannot be shown by any device, at 1:00"},
    };
    for (const Case& c : cases) {
        Json document = clean();
        document.merge_patch(Json::parse(c.patch));
        const Findings findings = check_document(document, 10).findings;
        // A prefix test, so findings on nested keys such as interventions[0].wrong count as well.
        const auto about_interventions = [](const Finding& f) {
            return f.path.starts_with("interventions") || f.path.starts_with("critical_actions");
        };
        if (std::string(c.path).empty()) {
            EXPECT_TRUE(std::none_of(findings.begin(), findings.end(), about_interventions))
                << c.name << listed(findings);
            // Without this the search below would go on to want a finding at the empty path, where
            // an empty message matches any text.
            continue;
        }
        // Any severity but a note will do, so the table fixes where and what is said, not how
        // gravely.
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.path == c.path && f.severity != Severity::Note &&
                   f.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.name << ": nothing at \"" << c.path << "\" saying \"" << c.message
                           << "\"; found:" << listed(findings);
    }
}

TEST(InterventionChecksTest, TheCleanFixturesInterventionsPass) {
    // The whole document must be free of findings, notes included, not just its interventions.
    const Findings findings = check_document(clean(), 10).findings;
    EXPECT_TRUE(findings.empty()) << listed(findings);
}

} // namespace
} // namespace tarn::check
