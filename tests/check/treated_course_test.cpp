// The course with treatments given: through the session's own give and ticks, the keys
// that set each value, and the findings only the treated course shows.

#include "tools/check/check_file.h"
#include "tools/check/treatments.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace tarn::check {
namespace {

// Gives treatments to a scenario's course and reads the result second by second. The document is
// the clean fixture with its interventions swapped for three with known effects: one acting at
// once and later, one replacing the progression, and one marked wrong. Some tests call run_course,
// whose length is in seconds; others go through check_document, whose length is in minutes, to see
// the findings as well. The rest cover where treatments come from: critical actions with time
// limits, and text of the form id@seconds.
Json treatable() {
    std::ifstream in(std::filesystem::path(TARNSIM_SOURCE_DIR) / "tests/check/fixtures/clean.json");
    Json document = Json::parse(in);
    // The first delayed entry has a delay that is not a number, yet the entries after it keep
    // their places in the document, delayed[1] and delayed[2], when a value's source is named.
    document["interventions"] = Json::parse(R"([
      {"id": "oxygen", "label": "Oxygen 4 L/min", "changes": {"spo2": "+3"},
       "delayed": [{"after_seconds": "soon"}, {"after_seconds": 60, "changes": {"pulse": -4}},
                   {"changes": {"etco2": -2}}]},
      {"id": "fluid", "label": "Fluid bolus",
       "progression": [{"time": 60, "changes": {"systolic": "+10"}}]},
      {"id": "nitro", "label": "Nitroglycerin", "wrong": "Hypotension.",
       "delayed": [{"after_seconds": 90, "changes": {"systolic": -90, "diastolic": -60}}]}
    ])");
    return document;
}

// States hold one entry per second from Start, so the second is the index and must lie within the
// course that was run.
int pulse(const Course& course, int second) {
    return course.states[static_cast<std::size_t>(second)].at("pulse").get<int>();
}

TEST(TreatedCourseTest, TreatmentsChangeTheCourseAndNameTheirKeys) {
    // The list need not be in time order: fluid at 200 stands first, yet the marks below come out
    // as 100, 130, 200.
    const Course course =
        run_course(treatable(), 1200, {{"fluid", 200}, {"oxygen", 100}, {"oxygen", 130}});
    const auto at = [&](int second, const char* vital) {
        return course.states[static_cast<std::size_t>(second)].at(vital).get<int>();
    };
    EXPECT_EQ(at(99, "spo2"), 96);
    EXPECT_EQ(at(100, "spo2"), 99);  // at once
    EXPECT_EQ(at(1200, "spo2"), 99); // the second dose changed nothing; the replaced
                                     // progression's spo2 step never came
    EXPECT_EQ(pulse(course, 159), 88);
    EXPECT_EQ(pulse(course, 160), 84); // 60 s after, the delayed effect the reader kept
    EXPECT_EQ(at(259, "systolic"), 132);
    EXPECT_EQ(at(260, "systolic"), 142); // the replacement's step counts from the treatment
    // The first oxygen alone gives 88 - 4 = 84; a second delayed effect from the dose at 130 would
    // have brought 80.
    EXPECT_EQ(pulse(course, 1200), 84);  // the old timeline's +6 at 5:00 is gone

    EXPECT_EQ(course.source("spo2", 100), "interventions[0].changes.spo2");
    EXPECT_EQ(course.source("pulse", 160), "interventions[0].delayed[1].changes.pulse");
    EXPECT_EQ(course.source("etco2", 101), "interventions[0].delayed[2].changes.etco2");
    EXPECT_EQ(course.source("systolic", 260), "interventions[1].progression[0].changes.systolic");

    std::vector<std::pair<int, std::string>> given;
    for (const CourseMark& mark : course.marks) {
        if (mark.kind == MarkKind::Intervention) {
            given.emplace_back(mark.second, mark.label);
        }
    }
    EXPECT_EQ(given, (std::vector<std::pair<int, std::string>>{
                         {100, "Oxygen 4 L/min"}, {130, "Oxygen 4 L/min"}, {200, "Fluid bolus"}}));
}

TEST(TreatedCourseTest, OnlyTheTreatedCourseShowsAWrongTreatmentsHarm) {
    const FileCheck untreated = check_document(treatable(), 30);
    // Nitro at 60 s plus its 90 s delay lands at 150 s, or 2:30, and 132 - 90 = 42 falls under the
    // limit of 50. The false keeps the critical actions' treatments out.
    const FileCheck treated = check_document(treatable(), 30, {{{"nitro", 60}}, false});
    ASSERT_TRUE(treated.course);
    const auto harm = [](const Finding& f) {
        return f.path == "interventions[2].delayed[0].changes.systolic" &&
               f.severity == Severity::Warning &&
               f.message.starts_with(
                   "treated course: systolic 42 mmHg is below 50, the lowest plausible, at 2:30");
    };
    EXPECT_TRUE(std::none_of(untreated.findings.begin(), untreated.findings.end(), harm));
    // One finding, though the course runs on to 30 minutes after the value drops.
    EXPECT_EQ(std::count_if(treated.findings.begin(), treated.findings.end(), harm), 1);
    const bool marked_wrong = std::any_of(
        treated.course->marks.begin(), treated.course->marks.end(), [](const CourseMark& m) {
            // Marked when given, not at 150 s when the harm shows.
            return m.kind == MarkKind::WrongIntervention && m.second == 60;
        });
    EXPECT_TRUE(marked_wrong);
}

TEST(TreatedCourseTest, CriticalActionsGiveTheirInterventionsAtTheirTimeLimits) {
    Json document = treatable();
    document["critical_actions"] = Json::parse(R"([
      {"intervention": "oxygen", "within_seconds": 90.5}, {"assessment": "onset"},
      {"intervention": "fluid"}, {"vital": "bp", "within_seconds": 30}])");
    // Only actions that name an intervention yield a treatment, two of the four here, in document
    // order. A limit of 90.5 loses its fraction and becomes second 90.
    const Treatments treatments = critical_treatments(document);
    ASSERT_EQ(treatments.size(), 2U);
    EXPECT_EQ(treatments[0].id, "oxygen");
    EXPECT_EQ(treatments[0].second, 90);
    EXPECT_EQ(treatments[1].id, "fluid");
    EXPECT_EQ(treatments[1].second, 0); // no time limit: at Start
    // No treatment is listed, so the oxygen in force at 90 comes from the critical actions through
    // the true flag.
    const FileCheck check = check_document(document, 5, {{}, true});
    ASSERT_TRUE(check.course);
    EXPECT_EQ(check.course->states[90].at("spo2"), 99);

    EXPECT_EQ(unknown_intervention(document, {{"oxygen", 1}, {"oxygn", 2}}), "oxygn");
    EXPECT_EQ(unknown_intervention(document, {{"fluid", 1}}), std::nullopt);
}

// A treatment due after the course's last second is not given, and the checker says so.
TEST(TreatedCourseTest, ATreatmentBeyondTheCourseIsSaidAndNotGiven) {
    Json document = treatable();
    document["critical_actions"] = Json::parse(R"([
      {"intervention": "oxygen", "within_seconds": 1e300}, {"intervention": "fluid",
       "within_seconds": 300}])");
    const Treatments critical = critical_treatments(document);
    ASSERT_EQ(critical.size(), 2U);
    // 1e300 fits no int, so it is held at the largest one; converting it directly would be
    // undefined.
    EXPECT_EQ(critical[0].second, std::numeric_limits<int>::max());
    EXPECT_EQ(critical[0].asked_by, "critical_actions[0].within_seconds");

    const auto given = parse_treatment("nitro@301");
    ASSERT_TRUE(given);
    // Five minutes end at second 300, which still counts: the fluid at 300 is given, the nitro at
    // 301 is not.
    const FileCheck check = check_document(document, 5, {{*given}, true});
    const std::string beyond =
        " is due after the 5-minute course ends: not given (--minutes sets its length)";
    const auto has = [&](const std::string& path, const std::string& message) {
        return std::any_of(check.findings.begin(), check.findings.end(), [&](const Finding& f) {
            return f.path == path && f.severity == Severity::Note && f.message == message;
        });
    };
    // A critical action's note sits at the key that asked for it; a treatment from --give has no
    // place in the document, so its path is empty.
    EXPECT_TRUE(has("critical_actions[0].within_seconds", "treated course: oxygen" + beyond));
    EXPECT_TRUE(has("", "treated course: --give nitro@301" + beyond));
    ASSERT_TRUE(check.course);
    EXPECT_EQ(check.course->states[60].at("spo2"), 96); // no oxygen at Start
    const auto marks =
        std::count_if(check.course->marks.begin(), check.course->marks.end(),
                      [](const CourseMark& m) { return m.kind != MarkKind::Course; });
    EXPECT_EQ(marks, 1); // the fluid alone, at its limit
}

TEST(TreatedCourseTest, ReadsIdAtSeconds) {
    struct Case {
        const char* text;
        std::optional<std::pair<std::string, int>> read;
    };
    // The last @ divides id from seconds, so epi@im@0 reads as epi@im at 0. A minus sign, a unit,
    // a fraction or nothing at all after it is refused, and so is an empty id.
    const Case cases[] = {
        {"aspirin@120", std::pair<std::string, int>{"aspirin", 120}},
        {"epi@im@0", std::pair<std::string, int>{"epi@im", 0}},
        {"aspirin", std::nullopt},
        {"@120", std::nullopt},
        {"aspirin@", std::nullopt},
        {"aspirin@-5", std::nullopt},
        {"aspirin@2m", std::nullopt},
        {"aspirin@1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = parse_treatment(c.text);
        // Ends the test on a mismatch, so that c.read is known to hold a value wherever read does.
        ASSERT_EQ(read.has_value(), c.read.has_value()) << c.text;
        if (read) {
            EXPECT_EQ(read->id, c.read->first) << c.text;
            EXPECT_EQ(read->second, c.read->second) << c.text;
        }
    }
}

} // namespace
} // namespace tarn::check
