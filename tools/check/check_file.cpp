/*
 * Gathers the findings of the separate checks for one scenario and runs its course, once untreated
 * and, when a plan asks for it, once more with treatments. The checks append to one list, and
 * later steps search that list so that a fault already reported is not repeated. The order
 * therefore matters: key checks come before console lines, and untreated findings before treated
 * ones. The course returned is that of the last run.
 */
#include "tools/check/check_file.h"

#include "physiology/vital_math.h"
#include "physiology/vital_state.h"
#include "scenario/scenario_reader.h"
#include "tools/check/answer_checks.h"
#include "tools/check/course_checks.h"
#include "tools/check/intervention_checks.h"
#include "tools/check/key_checks.h"
#include "tools/check/treatments.h"
#include "tools/check/vital_checks.h"

#include <algorithm>

namespace tarn::check {

namespace {

bool has_usable_vitals(const Json& document) {
    const VitalState state = vital_state_from_baseline(document);
    // One vital with a value is enough; the error is raised when none of the monitor's vitals has
    // one.
    return std::any_of(MONITOR_VITALS.begin(), MONITOR_VITALS.end(),
                       [&](const std::string& key) { return vital_has_value(vital(state, key)); });
}

// What the program itself reports on the console while the course runs, unless a finding
// already names the same key.
void add_console_lines(const Course& course, Findings& findings) {
    static constexpr std::string_view PREFIX = "Scenario value ignored: ";
    for (const std::string& line : course.console_lines) {
        std::string_view text = line;
        if (text.starts_with(PREFIX)) {
            text.remove_prefix(PREFIX.size());
        }
        // After the prefix, a line such as "Scenario value ignored: a.b is text" leaves "a.b",
        // which can equal a finding's path. Without a blank, find gives npos and substr takes the
        // whole rest.
        const std::string_view first_word = text.substr(0, text.find(' '));
        const std::string message = "the program reports: " + line;
        // The list grows inside the loop, so a line printed each second is reported once, and the
        // treated run does not repeat lines of the untreated one.
        const bool known = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.path == first_word || f.message == message;
        });
        if (!known) {
            findings.push_back({"", Severity::Warning, message});
        }
    }
}

// The treated course's faults that the untreated course does not show.
void add_treated_faults(const Findings& treated, Findings& findings) {
    for (const Finding& finding : treated) {
        // Compared without the "treated course: " prefix, because the untreated findings were
        // stored without it.
        const bool known = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.path == finding.path && f.message == finding.message;
        });
        if (!known) {
            findings.push_back(
                {finding.path, finding.severity, "treated course: " + finding.message});
        }
    }
}

// A treatment due after the course's last second is said and left out.
void drop_beyond_course(Treatments& treatments, int minutes, Findings& findings) {
    std::erase_if(treatments, [&](const Treatment& treatment) {
        // The last second still counts: with 60 minutes a treatment at 3600 is kept and one at
        // 3601 is dropped.
        if (treatment.second <= minutes * 60) {
            return false;
        }
        // An asked_by that starts with "--" is an option and not a key of the file, so the path
        // stays empty and the message names the option; otherwise asked_by is the path and the
        // message names the id.
        const bool given = treatment.asked_by.starts_with("--");
        findings.push_back({given ? "" : treatment.asked_by, Severity::Note,
                            "treated course: " + (given ? treatment.asked_by : treatment.id) +
                                " is due after the " + std::to_string(minutes) +
                                "-minute course ends: not given (--minutes sets its length)"});
        return true;
    });
}

} // namespace

Treatments plan_treatments(const Json& document, const TreatmentPlan& plan) {
    Treatments treatments = plan.given;
    if (plan.critical) {
        // Appended after the given ones; the course sorts stably, so for the same second the given
        // treatments still go first.
        const Treatments critical = critical_treatments(document);
        treatments.insert(treatments.end(), critical.begin(), critical.end());
    }
    return treatments;
}

FileCheck check_document(const Json& document, int minutes, const TreatmentPlan& plan) {
    FileCheck check;
    // This error does not end the check: the other findings are still gathered and the course is
    // still run.
    if (!has_usable_vitals(document)) {
        check.findings.push_back(
            {"", Severity::Error,
             "not a valid scenario: no usable vitals (neither `baseline` nor `baseline_vitals` "
             "gives a value to pulse, systolic, diastolic, bgl, spo2, etco2 or ecg)"});
    }
    auto append = [&check](Findings more) {
        check.findings.insert(check.findings.end(), more.begin(), more.end());
    };
    append(check_keys(document));
    append(check_answers(document));
    append(check_interventions(document, minutes));
    append(check_course_keys(document));
    check.course = run_course(document, minutes * 60);
    append(check_course(*check.course));
    add_console_lines(*check.course, check.findings);
    if (plan.any()) {
        // The untreated findings are complete by now, so replacing check.course loses none of
        // them.
        Treatments treatments = plan_treatments(document, plan);
        drop_beyond_course(treatments, minutes, check.findings);
        check.course = run_course(document, minutes * 60, treatments);
        add_treated_faults(check_course(*check.course), check.findings);
        add_console_lines(*check.course, check.findings);
    }
    return check;
}

FileCheck check_file(const std::filesystem::path& path, int minutes, const TreatmentPlan& plan) {
    ScenarioReadResult read = read_scenario_file(path);
    if (!read.ok()) {
        // A refused file gives this single finding and no course, so a caller must test the
        // optional before using it.
        return {{{"", Severity::Error, "not a valid scenario: " + read.error}}, std::nullopt};
    }
    return check_document(read.document, minutes, plan);
}

} // namespace tarn::check
