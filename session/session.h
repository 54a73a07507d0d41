#pragma once

#include "physiology/vital_state.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarn {

// Everything a running exercise changes, guarded by the application's session lock.
// Times are seconds on the monotonic clock.
struct Session {
    Json scenario = Json::object(); // the loaded document; an empty object is no scenario
    std::string scenario_name;
    bool running = false;
    VitalState state;
    std::optional<double> scenario_start_time;
    std::set<Json> bleeding_controlled; // ids of controlled sites (null for sites without one)
    std::string loc_stage = "initial";
    bool decomp_timer_running = false;
    std::optional<double> last_decomp_tick;
    std::optional<double> last_progression;
    std::int64_t progression_index = 0;
    std::set<std::int64_t> applied_progression_times;
    // Faulty scenario values already reported on the console since Start.
    std::set<std::string> reported_faults;
    // Their console lines, held until the operation that met them returns them as effects.
    std::vector<std::string> fault_lines;
    // The glucose value of the last reading announced since Start: the patient monitor
    // shows glucose only once it has been measured.
    std::optional<Json> measured_glucose;

    bool has_scenario() const { return scenario.is_object() && !scenario.empty(); }

    // A successful Start: the new document, the vital state from its baseline and every
    // bookkeeping field reset, in one step.
    void start(Json document, std::string name, double now);

    // End: stops the scenario; returns the whole seconds it ran when it had a start time.
    std::optional<std::int64_t> end(double now);
};

// Holds a console line about a faulty scenario value in fault_lines, once per Start for
// each message, so that a worker meeting it every second does not flood the console.
void report_fault_once(Session& session, const std::string& message);

// The console lines held since the last call, in the order reported.
std::vector<std::string> take_fault_lines(Session& session);

// Whole seconds from `since` to `now`, rounded down; never negative.
std::int64_t whole_seconds(double since, double now);

} // namespace tarn
