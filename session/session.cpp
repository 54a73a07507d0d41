#include "session/session.h"

#include <cmath>
#include <utility>

namespace tarn {

void Session::start(Json document, std::string name, double now) {
    state = vital_state_from_baseline(document);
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
    reported_faults.clear();
    measured_glucose.reset();
}

std::optional<std::int64_t> Session::end(double now) {
    running = false;
    if (!scenario_start_time) {
        return std::nullopt;
    }
    auto seconds = whole_seconds(*scenario_start_time, now);
    scenario_start_time.reset();
    return seconds;
}

void report_fault_once(Session& session, const std::string& message) {
    if (session.reported_faults.insert(message).second) {
        session.fault_lines.push_back("Scenario value ignored: " + message);
    }
}

std::vector<std::string> take_fault_lines(Session& session) {
    return std::exchange(session.fault_lines, {});
}

std::int64_t whole_seconds(double since, double now) {
    double elapsed = std::floor(now - since);
    return elapsed > 0 ? static_cast<std::int64_t>(elapsed) : 0;
}

} // namespace tarn
