/*
 * Moves a session through Start, End and Resume, and keeps its clock and its console lines about
 * faulty scenario values. Stored times are points on the monotonic clock, so Resume shifts them
 * instead of keeping a sum of pauses. Faults met while Start reads the scenario go through
 * report_fault_once into fault_lines, where they wait for take_fault_lines.
 */
#include "session/session.h"

#include "scenario/scenario_format.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarn {

void Session::start(Json document, std::string name, double now) {
    // Both calls read `document`, and the true values also need the new state, so these two lines
    // come before the move; the readers further down use `scenario`.
    state = vital_state_from_baseline(document);
    true_values = true_values_at_start(document, state);
    scenario = std::move(document);
    scenario_name = std::move(name);
    running = true;
    scenario_start_time = now;
    last_progression = now;
    bleeding_controlled.clear();
    loc_stage = "initial";
    decomp_timer_running = false;
    last_decomp_tick.reset();
    progression_index = 0;
    applied_progression_times.clear();
    // Cleared before the readers below run, since their faults go through this set: a fault
    // already reported under an earlier Start is then reported afresh.
    reported_faults.clear();
    measured_glucose.reset();
    paused_at.reset();
    interventions.clear();
    given_interventions.clear();
    pending_moments.clear();
    progression_in_use.reset();
    progression_origin.reset();
    decompensation_halted = false;
    decompensation_forced = false;
    answer_overrides.clear();
    finding_overrides.clear();
    outcomes_come.clear();
    stage.reset();
    stage_answers.clear();
    stage_findings.clear();
    asked_again = false;
    InterventionsRead read = read_interventions(scenario);
    interventions = std::move(read.interventions);
    for (const std::string& fault : read.faults) {
        report_fault_once(*this, fault);
    }
    QuestionsRead asked = read_questions(scenario);
    questions = std::move(asked.questions);
    for (const std::string& fault : asked.faults) {
        report_fault_once(*this, fault);
    }
    StagesRead staged = read_stages(scenario);
    stages = std::move(staged.stages);
    for (const std::string& fault : staged.faults) {
        report_fault_once(*this, fault);
    }
    auto report = [this](const std::string& fault) { report_fault_once(*this, fault); };
    limits = read_vital_limits(scenario, report);
    // The `tarn::` is needed, as the member of the same name hides the function.
    patient_voice = tarn::patient_voice(scenario, report);
    cpr_etco2.reset();
    if (const Json* etco2 = member(scenario, keys::CPR_ETCO2);
        etco2 != nullptr && !etco2->is_null()) {
        // 35 and 100 are kept; 0, 120 or a text gives the console line and leaves the value unset.
        if (etco2->is_number() && etco2->get<double>() > 0 && etco2->get<double>() <= 100) {
            cpr_etco2 = etco2->get<double>();
        } else {
            report("cpr_etco2 is not a number above 0 and up to 100");
        }
    }
    bystander_voice = tarn::bystander_voice(scenario, report);
    for (const std::string& fault : bystander_answer_faults(scenario)) {
        report(fault);
    }
}

std::optional<std::int64_t> Session::end(double now) {
    running = false;
    pending_moments.clear(); // an ended session's delayed effects never come
    if (!scenario_start_time) {
        return std::nullopt;
    }
    auto seconds = whole_seconds(*scenario_start_time, now);
    scenario_start_time.reset();
    paused_at.reset();
    return seconds;
}

std::optional<double> Session::resume(double now) {
    if (running || !paused_at || !scenario_start_time || !has_scenario()) {
        return std::nullopt;
    }
    // Paused at 100 and resumed at 130, the span is 30: a start at 40 becomes 70, so the clock
    // reads 60 as it did at the pause. A delayed effect due at 110 moves to 140, still 10 seconds
    // away.
    const double span = std::max(0.0, now - *paused_at);
    for (std::optional<double>* point :
         {&scenario_start_time, &last_progression, &last_decomp_tick, &progression_origin}) {
        if (*point) {
            **point += span;
        }
    }
    for (PendingMoment& pending : pending_moments) {
        pending.due += span;
    }
    paused_at.reset();
    running = true;
    return span;
}

std::optional<double> scenario_clock(const Session& session, double now) {
    if (!session.scenario_start_time) {
        return std::nullopt;
    }
    // While paused, paused_at stands in for `now`, which holds the clock still.
    const double elapsed = session.paused_at.value_or(now) - *session.scenario_start_time;
    return elapsed > 0 ? elapsed : 0.0;
}

void report_fault_once(Session& session, const std::string& message) {
    // The wording is the key, so the same fault in two places needs two different messages to be
    // reported twice.
    if (session.reported_faults.insert(message).second) {
        session.fault_lines.push_back("Scenario value ignored: " + message);
    }
}

std::vector<std::string> take_fault_lines(Session& session) {
    return std::exchange(session.fault_lines, {});
}

std::int64_t whole_seconds(double since, double now) {
    // 12.9 seconds give 12; a `now` before `since` gives 0.
    double elapsed = std::floor(now - since);
    return elapsed > 0 ? static_cast<std::int64_t>(elapsed) : 0;
}

} // namespace tarn
