/*
 * Worsens a trauma patient over time while a site bleeds uncontrolled or the decline is forced.
 * Each tick reads the settings afresh from the scenario and then judges two separate steps: a
 * drift of the vitals, repeated at a pace, and a single change of consciousness. Progress is kept
 * in the session, so the tick may be called more often than the pace.
 */
#include "session/decompensation.h"

#include "physiology/change_set.h"
#include "physiology/vital_math.h"
#include "scenario/scenario_format.h"
#include "session/bleeding.h"
#include "session/stages.h"

namespace tarn {

namespace {

// In seconds, about eleven and a half days: a time left out of the scenario is not reached in a
// session of ordinary length.
constexpr double NEVER = 999999.0;

double seconds_or(Session& session, const Json& object, const char* key, double fallback,
                  const char* where) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        report_fault_once(session, std::string(where) + "." + key + " is not a number");
        return fallback;
    }
    return value->get<double>();
}

const Json& object_or_empty(Session& session, const Json& object, const char* key,
                            const char* where) {
    // Static because the function returns a reference, which would dangle if it pointed to a local
    // object.
    static const Json empty = Json::object();
    const Json* value = member(object, key);
    if (value == nullptr || value->is_null()) {
        return empty;
    }
    if (!value->is_object()) {
        report_fault_once(session, std::string(where) + key + " is not an object");
        return empty;
    }
    return *value;
}

void drift(Session& session, const Json& amounts) {
    for (const auto& [key, amount] : amounts.items()) {
        auto it = session.state.find(key);
        // Drift changes only vitals that already have a value; it does not add one the state
        // lacks.
        if (it == session.state.end() || !vital_has_value(&it->second)) {
            continue;
        }
        if (!amount.is_number() || !it->second.is_number()) {
            report_fault_once(session, "drift on " + key + " needs a number on both sides");
            continue;
        }
        store_vital(*it, add_numbers(it->second, amount), session.limits);
    }
}

std::optional<std::string> deteriorating_line(Session& session, const Json& loc_changes) {
    const Json& stages = object_or_empty(session, loc_changes, keys::STAGES, "loc_changes.");
    const Json* line = member(stages, keys::DETERIORATING);
    if (line == nullptr || is_empty(*line)) {
        return std::nullopt;
    }
    if (!line->is_string()) {
        report_fault_once(session, "loc_changes.stages.deteriorating is not a text");
        return std::nullopt;
    }
    return line->get<std::string>();
}

} // namespace

DecompensationStep decompensation_tick(Session& session, double now) {
    DecompensationStep step;
    if (!session.running || !session.has_scenario()) {
        return step;
    }
    if (!is_trauma(session.scenario)) {
        return step;
    }
    const Json* settings =
        first_set_object(session.scenario, keys::DECOMPOSITION, keys::DECOMPENSATION);
    if (settings == nullptr || !member_is_set(*settings, keys::ENABLED)) {
        return step;
    }
    // All settings are read before the start time and the halt are checked, so a malformed one is
    // reported even when the tick then does nothing.
    double trigger =
        seconds_or(session, *settings, keys::TRIGGER_AFTER_SECONDS, NEVER, "decompensation");
    double pace = seconds_or(session, *settings, keys::TICK_SECONDS, 30.0, "decompensation");
    const Json& amounts =
        object_or_empty(session, *settings, keys::VITALS_DRIFT_PER_TICK, "decompensation.");
    const Json& loc_changes = object_or_empty(session, session.scenario, keys::LOC_CHANGES, "");
    double deteriorate =
        seconds_or(session, loc_changes, keys::DETERIORATE_AFTER_SECONDS, NEVER, "loc_changes");
    if (!session.scenario_start_time) {
        return step;
    }
    // The halt outranks decompensation_forced and stops both the drift and the change of
    // consciousness.
    if (session.decompensation_halted) {
        return step;
    }
    double elapsed = now - *session.scenario_start_time;
    bool uncontrolled = has_uncontrolled_site(session) || session.decompensation_forced;

    if (elapsed >= trigger && uncontrolled) {
        session.decomp_timer_running = true;
        // The first tick past the trigger drifts at once. With a trigger of 60 and a pace of 30,
        // ticks at 60, 75 and 90 seconds drift at 60 and 90. A late tick drifts once and the pace
        // counts on from it, so missed steps are not made up.
        if (!session.last_decomp_tick || now - *session.last_decomp_tick >= pace) {
            session.last_decomp_tick = now;
            drift(session, amounts);
            step.drifted = true;
        }
    }
    // Does not depend on the drift's trigger, so consciousness may change first. Moving loc_stage
    // on is what keeps this from happening again, also when the scenario has no line for it.
    if (uncontrolled && elapsed >= deteriorate && session.loc_stage == "initial") {
        session.loc_stage = "deteriorating";
        enter_stage_of_deterioration(session);
        step.altered_line = deteriorating_line(session, loc_changes);
    }
    return step;
}

} // namespace tarn
