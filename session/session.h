#pragma once

#include "physiology/meter_texts.h"
#include "physiology/vital_limits.h"
#include "physiology/vital_state.h"
#include "scenario/interventions.h"
#include "scenario/questions.h"
#include "scenario/stages.h"
#include "voice/patient_voice.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarn {

// One intervention as given.
struct GivenIntervention {
    std::string id;
    std::string label;
    double seconds = 0.0; // after Start
    bool repeat = false;  // given before: changed nothing
    std::optional<std::string> wrong;
    std::int64_t count = 0; // of a repeatable one: which giving this was (0: none that acted)
    bool too_soon = false;  // within its minimum interval: not applied
};

// A delayed effect of an intervention given, due at a time on the monotonic clock.
struct PendingMoment {
    double due = 0.0;
    InterventionMoment moment;
};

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
    // How many blood pressures have been asked for (by the trainee, Speak BP, the Vitals
    // Control list): the patient monitor takes a cuff reading for each. Never reset: the
    // shell compares it with the count it has served.
    std::int64_t pressures_asked = 0;
    // When Pause stopped the scenario clock.
    std::optional<double> paused_at;
    // Facts for the session record, oldest first, until the shell takes them.
    std::vector<Json> record_events;
    // The scenario's `limits`, read at Start: every change of a vital stays within them.
    VitalLimits limits;
    // The numbers behind the meter texts the vitals show ("HI" on the glucometer).
    TrueValues true_values;
    // The patient's and the bystander's voices, from `patient` and `bystander`, read at Start.
    PatientVoice patient_voice = PatientVoice::Man;
    // The scenario's `cpr_etco2`, read at Start: the capnogram's level under compressions
    // when the vitals hold no ETCO2 (the monitor's own default when unset).
    std::optional<double> cpr_etco2;
    PatientVoice bystander_voice = PatientVoice::Woman;

    // Interventions: the scenario's list, read at Start, and what giving them changed.
    std::vector<Intervention> interventions;
    std::vector<GivenIntervention> given_interventions; // in order, kept for the debrief
    std::vector<PendingMoment> pending_moments;         // delayed effects still to come
    // The progression in use once an intervention stopped (null) or replaced it; a
    // replacing timeline counts its times from progression_origin.
    std::optional<Json> progression_in_use;
    std::optional<double> progression_origin;
    bool decompensation_halted = false; // by an intervention, until one restarts it
    bool decompensation_forced = false; // restarted: drifts whether or not bleeding is controlled
    std::map<std::string, std::string> answer_overrides;  // category -> answer
    std::map<std::string, std::string> finding_overrides; // body region -> finding
    // Outcomes of repeatable interventions that have come: (intervention id, index).
    std::set<std::pair<std::string, std::size_t>> outcomes_come;
    // The scenario's own questions, read at Start.
    std::vector<ScenarioQuestion> questions;
    // The scenario's stages, read at Start; the one in force, and the answer categories and
    // body regions whose overrides it set (an intervention's later ones are its own).
    std::vector<Stage> stages;
    std::optional<std::size_t> stage;
    std::set<std::string> stage_answers;
    std::set<std::string> stage_findings;
    // The patient asked "Sorry, what?" and has not understood anything since.
    bool asked_again = false;

    bool has_scenario() const { return scenario.is_object() && !scenario.empty(); }

    // A successful Start: the new document, the vital state from its baseline and every
    // bookkeeping field reset, in one step.
    void start(Json document, std::string name, double now);

    // End: stops the scenario; returns the whole seconds it ran when it had a start time.
    std::optional<std::int64_t> end(double now);

    // Resume after Pause: every stored time point moves on by the paused span, so that the
    // clock, progression, decompensation and delayed effects go on as if no time had
    // passed. Returns the span; nothing, and no change, unless a started scenario is paused.
    std::optional<double> resume(double now);

    // Keeps a fact for the session record: an object with its "event" and what it names.
    void note(Json event) { record_events.push_back(std::move(event)); }
};

// Seconds since Start on the scenario clock, which Pause stops; nothing before Start and
// after End.
std::optional<double> scenario_clock(const Session& session, double now);

// Holds a console line about a faulty scenario value in fault_lines, once per Start for
// each message, so that a worker meeting it every second does not flood the console.
void report_fault_once(Session& session, const std::string& message);

// The console lines held since the last call, in the order reported.
std::vector<std::string> take_fault_lines(Session& session);

// Whole seconds from `since` to `now`, rounded down; never negative.
std::int64_t whole_seconds(double since, double now);

} // namespace tarn
