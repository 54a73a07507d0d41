// Every shipped scenario through the console: left alone for twenty minutes it runs without
// a fault and the trainee has done none of its critical actions; treated as its critical
// actions ask, each of them is met in time. One test each, so that they run side by side
// and a slow one cannot take the others' time.
#include "common/temp_folder.h"
#include "debrief/critical_actions.h"
#include "debrief/debrief_summary.h"
#include "record/session_record.h"
#include "rehearsal/qt_app.h"
#include "scenario/scenario_reader.h"
#include "session/control_entries.h"
#include "tools/rehearse/rehearsal.h"
#include "voice/triggers.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Outcome = CriticalActionResult::Outcome;

// Directory order is unspecified, so the names are sorted before they are compared with the
// catalogue or used to make tests. Only the last extension is cut: a.json.json gives a.json. The
// extension must be lower case, and a missing folder throws from the iterator.
std::vector<std::string> shipped_scenario_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(TARNSIM_RESOURCE_DIR) / "scenarios")) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The console on the shipped scenarios, with a data folder of its own.
struct ShippedConsole {
    // Separate folders keep tests that run side by side out of each other's sessions, and let
    // judged() take the first record it finds as the one from this run.
    test::TempFolder app_dir;
    RehearsalOptions options;

    // The Qt application is set up here, so it is there before a Rehearsal is built from these
    // options.
    ShippedConsole() {
        test::make_qt_app();
        options.resources = fs::path(TARNSIM_RESOURCE_DIR);
        options.app_dir = app_dir.path();
    }

    // The critical actions of the one session this console ran, judged from its record.
    std::vector<CriticalActionResult> judged() const {
        // Call this after the Rehearsal is gone. A missing record and an unreadable one both end
        // at the failure below. The empty list returned then gives the callers' loops nothing to
        // check, so it is ADD_FAILURE that makes the test fail.
        for (const auto& entry : fs::directory_iterator(app_dir.path() / "sessions")) {
            if (entry.path().extension() == RECORD_EXTENSION) {
                const auto record = read_session_record(entry.path());
                if (!record) {
                    break;
                }
                // The summary serves twice: it carries the critical actions as they were recorded,
                // and it is what they are judged against.
                const DebriefSummary summary = summarise_session(*record);
                return judge_critical_actions(read_critical_actions(summary.critical_actions),
                                              summary);
            }
        }
        ADD_FAILURE() << "no session record in " << app_dir.path();
        return {};
    }
};

// The console offers exactly the shipped files, so the course tests below cover each of them.
TEST(ShippedScenarioRehearsalTest, TheCatalogueListsEveryShippedFile) {
    const ShippedConsole console;
    std::ostringstream probe;
    {
        // The inner block destroys the Rehearsal before its output is read.
        Rehearsal rehearsal(console.options, probe);
        rehearsal.run_line("catalogue");
    }
    std::string catalogue = probe.str();
    // The pattern itself contains a bracket followed by a quote, which would end a plain raw
    // string, hence the `re` delimiter. Group 1 is the name without its quotes.
    std::regex name(R"re("([^"]+)")re");
    auto start = catalogue.find("CATALOGUE ");
    ASSERT_NE(start, std::string::npos);
    // Only the CATALOGUE line is searched, so quoted text elsewhere in the output is not taken for
    // a name. Without a line end, the length is so large that substr stops at the end of the text.
    std::string list = catalogue.substr(start, catalogue.find('\n', start) - start);
    std::vector<std::string> names;
    for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it) {
        names.push_back((*it)[1]);
    }
    std::sort(names.begin(), names.end());
    // Equality alone would also hold for two empty lists; the lower bound rules that out.
    EXPECT_GE(names.size(), 21u);
    EXPECT_EQ(names, shipped_scenario_names());
}

std::string outcome_text(Outcome outcome) {
    return outcome == Outcome::Met ? "met" : outcome == Outcome::Late ? "late" : "missed";
}

// The parameter is a scenario's file name without .json, which is also what `select` is given.
class ShippedScenarioCourseTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedScenarioCourseTest, RunsTwentyMinutesUntreatedWithoutAnErrorOrACriticalAction) {
    const ShippedConsole console;
    const std::string& scenario = GetParam();
    std::ostringstream out;
    // The wait is in seconds: 20 x 60 = 1200. No command here treats the patient.
    std::istringstream in("select " + scenario +
                          "\nstart\ntoggle-vitals\nwait 1200\nshow\nclose\n");
    int status = 0;
    {
        Rehearsal rehearsal(console.options, out);
        status = rehearsal.run(in);
    }
    std::string text = out.str();
    EXPECT_EQ(status, 0) << text;
    // The leading line break ties ERROR to the start of a line, so the word inside a spoken or
    // transcript line does not fail the test. CONSOLE is refused anywhere.
    EXPECT_EQ(text.find("\nERROR "), std::string::npos) << text;
    EXPECT_EQ(text.find("CONSOLE "), std::string::npos) << text;
    // The transcript is printed escaped: the doubled backslash looks for a backslash and an n, not
    // for a real line break.
    EXPECT_NE(text.find("TRANSCRIPT \"\\n[PATIENT CONDITION"), std::string::npos) << text;
    for (const CriticalActionResult& result : console.judged()) {
        EXPECT_EQ(result.outcome, Outcome::Missed)
            << scenario << ": \"" << result.action.label << "\" is " << outcome_text(result.outcome)
            << " though nobody did anything";
    }
}

// The suffix of a test name may hold only letters, digits and underscores and must be unique, so a
// scenario file called a-b.json would stop the test program at registration.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedScenarioCourseTest,
                         ::testing::ValuesIn(shipped_scenario_names()),
                         [](const auto& test_info) { return test_info.param; });

// A matching category without phrases is passed over and the search goes on; an empty text means
// that no phrase was found.
std::string first_phrase(TriggerKind kind, std::string_view category) {
    for (const TriggerCategory& trigger : TRIGGERS) {
        if (trigger.kind == kind && trigger.name == category && !trigger.phrases.empty()) {
            return std::string(trigger.phrases.front());
        }
    }
    return {};
}

// `phrases` may be one text or a list, of which the first entry is used. A question with the right
// id but no usable phrase does not end the search. Empty when nothing fits.
std::string question_phrase(const Json& scenario, const std::string& id) {
    const Json* questions = member(scenario, "questions");
    for (std::size_t i = 0; questions != nullptr && questions->is_array() && i < questions->size();
         ++i) {
        const Json& question = (*questions)[i];
        if (const std::string* named = text_member(question, "id"); named && *named == id) {
            const Json* phrases = member(question, "phrases");
            if (phrases != nullptr && phrases->is_string()) {
                return phrases->get<std::string>();
            }
            if (phrases != nullptr && phrases->is_array() && !phrases->empty() &&
                (*phrases)[0].is_string()) {
                return (*phrases)[0].get<std::string>();
            }
        }
    }
    return {};
}

// What the trainee says, or the instructor presses, to do the action; empty when nothing
// does it.
std::string commands_for(const CriticalAction& action, const Json& scenario) {
    using Kind = CriticalAction::Kind;
    std::string said;
    switch (action.kind) {
    case Kind::Intervention:
        return "give " + action.key;
    case Kind::Assessment:
        said = first_phrase(TriggerKind::Assessment, action.key);
        break;
    case Kind::Exam:
        // The action names a region while the triggers are listed by category, so the map leads
        // from one to the other. The loop has no break: if a region stood in several rows, the
        // last would decide.
        for (const ExamRegion& region : EXAM_REGION_MAP) {
            if (region.region == action.key) {
                said = first_phrase(TriggerKind::Exam, region.category);
            }
        }
        break;
    case Kind::Vital:
        // A reading is asked for aloud if a request has a phrase for it; otherwise the instructor
        // announces it, which takes two console lines, the control and then `apply`.
        for (const VitalRequestTest& request : VITAL_REQUEST_TESTS) {
            if (request.reading_key == action.key && !request.phrases.empty()) {
                return "hear " + std::string(request.phrases.front());
            }
        }
        for (const ControlEntry& entry : CONTROL_ENTRIES) {
            if (entry.kind == ControlEntry::Kind::Announce && entry.key == action.key) {
                return "control " + std::string(entry.text) + "\napply";
            }
        }
        // The readings that only the understanding file asks for.
        if (action.key == "resp_rate" || action.key == "temperature") {
            said = action.key == "resp_rate" ? "what is the breathing rate"
                                             : "what is the temperature";
        }
        break;
    case Kind::Question:
        said = question_phrase(scenario, action.key);
        break;
    }
    // An empty text stays empty instead of becoming a bare "hear ", so that the caller can tell
    // that nothing does the action.
    return said.empty() ? said : "hear " + said;
}

class ShippedScenarioTreatedTest : public ::testing::TestWithParam<std::string> {};

// Each action is done a little before it is due, in the order they fall due.
TEST_P(ShippedScenarioTreatedTest, EveryCriticalActionDoneInTimeIsMet) {
    const std::string& scenario = GetParam();
    const auto read =
        read_scenario_file(fs::path(TARNSIM_RESOURCE_DIR) / "scenarios" / (scenario + ".json"));
    ASSERT_TRUE(read.ok()) << read.error;
    const Json* list = member(read.document, "critical_actions");
    std::vector<CriticalAction> actions =
        list != nullptr ? read_critical_actions(*list) : std::vector<CriticalAction>{};
    // Actions without a time limit count as due after 1e9 seconds and so come last; the stable
    // sort keeps the file's order among equals.
    std::stable_sort(actions.begin(), actions.end(), [](const auto& a, const auto& b) {
        return a.within_seconds.value_or(1e9) < b.within_seconds.value_or(1e9);
    });
    std::ostringstream commands;
    commands << "select " << scenario << "\nstart\ntoggle-vitals\n";
    double now = 0;
    for (const CriticalAction& action : actions) {
        // Fifteen seconds before the limit, but not before the start. With limits of 10, 60, 70
        // and none, the due times are 0, 45, 55 and 30: the waits are none, 45, 10 and none, since
        // 30 is already past when `now` is 55.
        const double due = std::max(0.0, action.within_seconds.value_or(now) - 15);
        if (due > now) {
            commands << "wait " << static_cast<long>(due - now) << "\n";
            // `wait` is given whole seconds, so `now` drops the fraction too: a due time of 44.5
            // waits 44 and leaves `now` at 44. Keeping the fraction would let the two drift apart.
            now = static_cast<double>(static_cast<long>(due));
        }
        const std::string done = commands_for(action, read.document);
        // Not an ASSERT, so one run names every action that has no command.
        EXPECT_FALSE(done.empty()) << scenario << ": nothing does \"" << action.label << "\"";
        commands << done << "\n";
    }
    commands << "wait 5\nend\nclose\n";

    const ShippedConsole console;
    std::ostringstream out;
    std::istringstream in(commands.str());
    int status = 0;
    {
        Rehearsal rehearsal(console.options, out);
        status = rehearsal.run(in);
    }
    EXPECT_EQ(status, 0) << out.str();
    for (const CriticalActionResult& result : console.judged()) {
        // Late fails here as well as Missed; the commands are printed so that the run can be
        // repeated by hand.
        EXPECT_EQ(result.outcome, Outcome::Met)
            << scenario << ": \"" << result.action.label << "\" is " << outcome_text(result.outcome)
            << " after:\n"
            << commands.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedScenarioTreatedTest,
                         ::testing::ValuesIn(shipped_scenario_names()),
                         [](const auto& test_info) { return test_info.param; });

} // namespace
} // namespace tarn
