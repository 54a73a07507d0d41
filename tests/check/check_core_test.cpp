/*
 * Runs scenarios through the checker's own functions and compares the findings they give, each a
 * path into the document, a severity and a message. The clean fixture is the common ground: it
 * must give no finding, and other tests patch a fault into a fresh copy of it. Numbers expected in
 * the messages follow from the fixture's vitals, so a change to that file has to be carried over
 * to the rows here. Further tests cover files that cannot be loaded, and the helpers that turn
 * findings into an exit status and an output line or suggest a near key.
 */
#include "check/check_fixtures.h"
#include "tools/check/check_file.h"
#include "tools/check/edit_distance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarn::check {
namespace {

namespace fs = std::filesystem;

using test::clean;
using test::fixture;
using test::listed;

TEST(CheckCoreTest, TheCleanFixtureHasNoFinding) {
    const FileCheck check = check_file(fixture("clean.json"), DEFAULT_MINUTES);
    EXPECT_TRUE(check.findings.empty()) << listed(check.findings);
    // Fatal on failure, because the lines below dereference the optional course.
    ASSERT_TRUE(check.course);
    // One state a second with both ends included: an hour gives 3600 + 1 states, and the index of
    // a state is its second.
    EXPECT_EQ(check.course->states.size(), 60U * 60U + 1U);
    // The timeline's steps come at their times, through the session's own tick.
    ASSERT_EQ(check.course->marks.size(), 2U);
    // A step's effect is already in the state of its own second: the mark stands at 300, and
    // states[300] holds the raised pulse, 94 against the fixture's 88 at the start.
    EXPECT_EQ(check.course->marks[0].second, 300);
    EXPECT_EQ(check.course->states[300].at("pulse"), 94);
}

// Each kind of finding once: the clean fixture with one patch (a JSON merge patch), and
// the finding it must give.
TEST(CheckCoreTest, EachFaultGivesItsFinding) {
    // Path and severity must match exactly, the message by a part of it. An empty path stands for
    // a finding about the document as a whole.
    struct Case {
        const char* name;
        // In a merge patch an object merges member by member, null removes a member, and a list
        // replaces the old one whole. A row with a `progression` list therefore drops the
        // fixture's own timeline, and its step times and sums start from the baseline.
        const char* patch;
        const char* path;
        Severity severity;
        const char* message; // a part of the message
    };
    // The sums start from the fixture's baseline: pulse 88, systolic 132, diastolic 84, spo2 96.
    // Thus -76 gives pulse 12 at 90 s, written 1:30, and -62 with -4 gives 70 under 80. With spo2
    // falling by 5 a minute, the tenth step reaches 46, the first value below 50, and the
    // nineteenth reaches 1. The drift of -4 passes 50 at its twenty-first tick: 132 - 84 = 48.
    // Where several values play a part, the path names the change that brought the fault about,
    // such as the pulse step under an unchanged rhythm.
    const Case cases[] = {
        {"no usable vitals", R"({"baseline": {"pulse": null, "systolic": null, "diastolic": null,
            "bgl": null, "spo2": null, "etco2": null, "ecg": null}})",
         "", Severity::Error, "no usable vitals"},
        {"unknown key", R"({"instructor_note": "x"})", "instructor_note", Severity::Warning,
         "unknown key: the program does not read it (did you mean `instructor_notes`?)"},
        {"unknown key, nothing near", R"({"weather": "rain"})", "weather", Severity::Warning,
         "does not read it"},
        {"extra vital", R"({"baseline": {"pain_score": 7}})", "baseline.pain_score", Severity::Note,
         "a value beyond the monitor's: kept with the vitals, recorded and listed in the "
         "debrief, not shown on the monitor"},
        {"extra vital near a monitor's", R"({"baseline": {"puls": 80}})", "baseline.puls",
         Severity::Note, "listed in the debrief, not shown on the monitor (did you mean `pulse`?)"},
        {"under an alternative key", R"({"baseline": null, "baseline_vitals": {"pulse": 80,
            "sytolic": 120}})",
         "baseline_vitals.sytolic", Severity::Note, "did you mean `systolic`?"},
        {"extra vital of no vital's kind", R"({"baseline": {"pain": [1, 2]}})", "baseline.pain",
         Severity::Warning,
         "is list, and a vital holds a number or a text: the program passes "
         "it over"},
        {"list entry", R"({"progression": [{"time": 60, "chnages": {"pulse": 1}}]})",
         "progression[0].chnages", Severity::Warning, "did you mean `changes`?"},
        {"wrong kind", R"({"assessment": {"onset": ["an hour ago"]}})", "assessment.onset",
         Severity::Warning, "is list, expected text"},
        {"wrong kind of a site", R"({"bleeding_sites": [{"id": "leg", "controlled_by": 5}]})",
         "bleeding_sites[0].controlled_by", Severity::Warning, "expected text or list"},
        {"change of no vital", R"({"progression": [{"time": 60, "changes": {"puls": 1}}]})",
         "progression[0].changes.puls", Severity::Warning,
         "not a vital of this scenario's baseline: the program passes it over (did you mean "
         "`pulse`?)"},
        {"alternative never read", R"({"baseline_vitals": {"pulse": 80}})", "baseline_vitals",
         Severity::Warning, "is never read: `baseline` is set"},
        {"unanswered category", R"({"assessment": {"onset": ""}})", "assessment.onset",
         Severity::Warning, "no answer: the patient says \"I'm not sure.\""},
        {"unanswered symptoms", R"({"assessment": {"chief_complaint": null}})",
         "assessment.symptoms", Severity::Warning, "no answer"},
        {"region without a finding", R"({"wounds_by_region": {"pelvis": null}})",
         "wounds_by_region.pelvis", Severity::Note, "No significant findings."},
        {"below the plausible range",
         R"({"progression": [{"time": 90, "changes": {"pulse": -76}}]})",
         "progression[0].changes.pulse", Severity::Warning,
         "pulse 12 /min is below 20, the lowest plausible, at 1:30"},
        {"the worst value", R"({"progression": {"interval": 60, "changes": {"spo2": -5}}})",
         "progression.changes.spo2", Severity::Warning,
         "spo2 46 % is below 50, the lowest plausible, at 10:00 (lowest 1 at 19:00)"},
        {"glucose above the meter", R"({"progression": [{"time": 60, "changes": {"bgl": 600}}]})",
         "progression[0].changes.bgl", Severity::Warning, "a glucometer shows \"HI\""},
        {"glucose text", R"({"baseline": {"bgl": "high"}})", "baseline.bgl", Severity::Warning,
         "a glucometer shows a number, \"HI\" or \"LO\""},
        {"temperature in Celsius", R"({"baseline": {"temperature": 37.2}})", "baseline.temperature",
         Severity::Warning, "temperature 37.2 F is below 86"},
        {"impossible saturation", R"({"progression": [{"time": 60, "changes": {"spo2": 8}}]})",
         "progression[0].changes.spo2", Severity::Error, "cannot be shown by any device"},
        {"diastolic above systolic",
         R"({"progression": [{"time": 60, "changes": {"systolic": -62, "diastolic": -4}}]})",
         "progression[0].changes.diastolic", Severity::Error,
         "diastolic 80 is not below systolic 70, at 1:00"},
        {"decimals", R"({"progression": [{"time": 60, "changes": {"spo2": "-1.5"}}]})",
         "progression[0].changes.spo2", Severity::Warning, "spo2 shown as \"94.5\""},
        {"bradycardia above 60", R"({"baseline": {"ecg": "Sinus Bradycardia"}})", "baseline.ecg",
         Severity::Warning, "\"Sinus Bradycardia\" at a pulse of 88"},
        {"tachycardia below 100", R"({"baseline": {"ecg": "Sinus Tachycardia with PACs"}})",
         "baseline.ecg", Severity::Warning, "sinus tachycardia is 100 or above"},
        {"sinus rhythm above 100, the rate changed last",
         R"({"progression": [{"time": 120, "changes": {"pulse": 20}}]})",
         "progression[0].changes.pulse", Severity::Warning,
         "\"Normal Sinus Rhythm\" at a pulse of 108: a sinus rhythm runs at 60 to 100, at 2:00"},
        {"a newborn's sinus rhythm below 100",
         R"({"baseline": {"pulse": 90, "ecg": "Newborn: sinus rhythm"}})", "baseline.ecg",
         Severity::Warning, "a sinus rhythm runs at 100 to 180"},
        {"asystole with a pulse",
         R"({"progression": [{"time": 60, "changes": {"ecg": "Asystole"}}]})",
         "progression[0].changes.ecg", Severity::Warning, "asystole has no pulse"},
        {"drift", R"({"type": "trauma", "bleeding_sites": [{"id": "arm", "severity": "uncontrolled",
            "controlled_by": ["tourniquet"]}], "decompensation": {"enabled": true,
            "trigger_after_seconds": 60, "tick_seconds": 30, "vitals_drift_per_tick": {"systolic": -4}}})",
         "decompensation.vitals_drift_per_tick.systolic", Severity::Warning,
         "systolic 48 mmHg is below 50"},
        {"alarm limit of the wrong kind", R"({"alarm_limits": {"spo2": {"low": "90"}}})",
         "alarm_limits.spo2.low", Severity::Warning,
         "is text, expected number or null: passed over: the preset's low limit"},
        {"alarm limits of a vital not alarmed", R"({"alarm_limits": {"heart_rate": {"low": 40}}})",
         "alarm_limits.heart_rate", Severity::Warning,
         "not a vital the monitor alarms on: the program passes it over"},
        {"alarm limit under a misspelt key", R"({"alarm_limits": {"pulse": {"hihg": 130}}})",
         "alarm_limits.pulse.hihg", Severity::Warning, "did you mean `high`?"},
        {"a time of the wrong kind",
         R"({"progression": [{"time": "soon", "changes": {"pulse": 1}}]})", "progression[0].time",
         Severity::Warning, "is text, expected number: reported once on the console"},
        {"what the program reports as it runs",
         R"({"type": "trauma", "bleeding_sites": [{"severity": "uncontrolled"}], "decompensation":
            {"enabled": true, "trigger_after_seconds": 0, "vitals_drift_per_tick": {"ecg": 1}}})",
         "", Severity::Warning,
         "the program reports: Scenario value ignored: drift on ecg needs a number on both sides"},
    };
    // A new copy for each row keeps the patches from adding up.
    for (const Case& c : cases) {
        Json document = clean();
        document.merge_patch(Json::parse(c.patch));
        const Findings findings = check_document(document, DEFAULT_MINUTES).findings;
        // One matching finding is enough. Further findings from the same patch do not fail the
        // row, but they are listed if the expected one is absent.
        const bool found = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.path == c.path && f.severity == c.severity &&
                   f.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << c.name << ": no " << severity_name(c.severity) << " at \"" << c.path
                           << "\" saying \"" << c.message << "\"; found:" << listed(findings);
    }
}

// No pulse and no breathing are an arrest's true readings while the monitor shows a
// pulseless rhythm; the same zeros under an organised rhythm are still implausible.
TEST(CheckCoreTest, ZeroPulseAndBreathingOnlyInAPulselessRhythm) {
    // Takes out the pressures, the saturation and the timeline, so that the zeros are judged
    // together with the rhythm and no timeline step changes them later.
    auto findings_on = [](const char* rhythm) {
        Json document = clean();
        document.merge_patch(Json::parse(R"({"baseline": {"pulse": 0, "resp_rate": 0,
            "systolic": null, "diastolic": null, "spo2": null}, "progression": null})"));
        // Set after the merge, since the patch leaves the fixture's own ecg in place and the
        // rhythm is the one thing that differs between the calls.
        document["baseline"]["ecg"] = rhythm;
        return check_document(document, DEFAULT_MINUTES).findings;
    };
    for (const char* rhythm : {"Ventricular Fibrillation (coarse)", "Asystole",
                               "Pulseless Electrical Activity (pulseless)"}) {
        // The whole list must be empty, not just free of the two zeros: the rhythm text, with its
        // remark in brackets, may not raise a finding of its own either.
        const Findings findings = findings_on(rhythm);
        EXPECT_TRUE(findings.empty()) << rhythm << listed(findings);
    }
    const Findings organised = findings_on("Sinus Rhythm");
    // Both zeros have to be reported separately. Just the paths are compared, so severity and
    // wording stay free here.
    for (const char* path : {"baseline.pulse", "baseline.resp_rate"}) {
        EXPECT_TRUE(std::any_of(organised.begin(), organised.end(),
                                [&](const Finding& f) { return f.path == path; }))
            << path << listed(organised);
    }
}

TEST(CheckCoreTest, FilesTheProgramRefusesAreErrors) {
    // The folder lies in the build tree and outlives the run; the files in it are written anew
    // each time.
    const fs::path folder = fs::path(TARNSIM_TEST_BINARY_DIR) / "check_core_files";
    fs::create_directories(folder);
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    // The three files fail at different points: the first breaks off in the middle, the second is
    // valid JSON of the wrong kind, and the third holds a well-formed object behind the three
    // bytes of a UTF-8 byte-order mark, so its message has to come from the mark alone.
    for (const Case& c : {
             Case{"not_json.json", "{\"dispatch\": ", "not a valid scenario: "},
             Case{"list.json", "[1, 2]", "must be one JSON object, not a list"},
             Case{"bom.json", "\xEF\xBB\xBF{}", "byte-order mark"},
         }) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // check_file opens it. Binary mode keeps the bytes as given.
        std::ofstream(folder / c.name, std::ios::binary) << c.text;
        const FileCheck check = check_file(folder / c.name, 1);
        // Exactly one finding: a file that cannot be loaded must not draw follow-up findings about
        // absent vitals or keys. The assertion is fatal because findings[0] is read next.
        ASSERT_EQ(check.findings.size(), 1U) << c.name << listed(check.findings);
        EXPECT_EQ(check.findings[0].severity, Severity::Error) << c.name;
        EXPECT_NE(check.findings[0].message.find(c.message), std::string::npos)
            << c.name << ": " << check.findings[0].message;
        // Nothing was simulated, so the course stays unset, and a caller has to test it before
        // use.
        EXPECT_FALSE(check.course) << c.name;
    }
    // A file that does not exist is reported as a finding as well, not thrown, and counts as an
    // error in the exit status.
    const FileCheck missing = check_file(folder / "absent.json", 1);
    ASSERT_EQ(missing.findings.size(), 1U);
    EXPECT_EQ(exit_status(missing.findings), 2);
}

// Notes leave the status at 0, a warning makes it 1 and an error 2. The last list puts the error
// before the warning, so taking the status from the last finding would fail.
TEST(CheckCoreTest, ExitStatusFollowsTheWorstFinding) {
    EXPECT_EQ(exit_status({}), 0);
    EXPECT_EQ(exit_status({{"a", Severity::Note, "n"}}), 0);
    EXPECT_EQ(exit_status({{"a", Severity::Note, "n"}, {"b", Severity::Warning, "w"}}), 1);
    EXPECT_EQ(exit_status({{"a", Severity::Error, "e"}, {"b", Severity::Warning, "w"}}), 2);
    EXPECT_EQ(finding_line("f.json", {"baseline.puls", Severity::Warning, "unknown key"}),
              "f.json: baseline.puls: warning: unknown key");
    // With an empty path its part of the line is dropped together with the colon, so no empty
    // field stands between file and severity.
    EXPECT_EQ(finding_line("f.json", {"", Severity::Error, "not a valid scenario: x"}),
              "f.json: error: not a valid scenario: x");
}

// The distance counts single-letter edits: kitten becomes sitting by k to s, e to i and an added
// g, which makes 3. One wrong or missing letter, or a capital, still finds the key, while a word
// far from every key gives nullopt, so that no misleading suggestion is printed.
TEST(CheckCoreTest, NearestKeyOnlyWhenNearEnough) {
    const std::vector<std::string> keys = {"instructor_notes", "dispatch", "type"};
    EXPECT_EQ(edit_distance("kitten", "sitting"), 3U);
    EXPECT_EQ(nearest("instructor notes", keys), "instructor_notes");
    EXPECT_EQ(nearest("dispach", keys), "dispatch");
    EXPECT_EQ(nearest("Type", keys), "type");
    EXPECT_EQ(nearest("weather", keys), std::nullopt);
}

} // namespace
} // namespace tarn::check
