/*
 * Decides which changes of a progression are due, books timeline steps in the session and hands
 * the changes back for the caller to apply. An object is applied again and again at an interval;
 * an array is a timeline of single steps. The worker's tick and the instructor's forced step share
 * applied_progression_times, so a step booked by one is skipped by the other. Both follow
 * current_progression, where one set by an intervention hides the scenario's.
 */
#include "session/progression.h"

#include "scenario/scenario_format.h"
#include "session/stages.h"

namespace tarn {

namespace {

constexpr double DEFAULT_INTERVAL = 120.0;

// A number of seconds, or the default when missing; a value of another kind is reported
// once and also takes the default.
double seconds_or(Session& session, const Json& object, const char* key, double fallback,
                  const std::string& where) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        return fallback;
    }
    if (!value->is_number()) {
        report_fault_once(session, where + "." + key + " is not a number");
        return fallback;
    }
    return value->get<double>();
}

Json changes_of(const Json& object) {
    const Json* changes = member(object, keys::CHANGES);
    return changes != nullptr ? *changes : Json::object();
}

// A step of the scenario's own timeline (not one that replaced it) may enter a stage.
void step_applied(Session& session, std::int64_t position) {
    // The step number passed on is one above the list position: position 0 gives 1. A replacing
    // timeline's positions do not refer to the scenario's own steps.
    if (!session.progression_in_use) {
        enter_stage_of_step(session, position + 1);
    }
}

void interval_tick(Session& session, const Json& progression, double now, ProgressionDue& due) {
    double interval =
        seconds_or(session, progression, keys::INTERVAL, DEFAULT_INTERVAL, "progression");
    if (!session.last_progression) {
        session.last_progression = now;
    }
    // With an interval of 120 and the last application at 1000, a tick at 1125 is due and the next
    // falls at 1245: the count restarts at the tick, and missed intervals are not made up.
    if (now - *session.last_progression >= interval) {
        session.last_progression = now;
        due.apply_interval = true;
    }
}

void timeline_tick(Session& session, const Json& steps, double now, ProgressionDue& due) {
    // Dereferences scenario_start_time even when an origin is set, so the caller checks it first.
    double elapsed = now - session.progression_origin.value_or(*session.scenario_start_time);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto position = static_cast<std::int64_t>(i);
        if (session.applied_progression_times.count(position)) {
            continue;
        }
        std::string where = "progression[" + std::to_string(i) + "]";
        if (!steps[i].is_object()) {
            report_fault_once(session, where + " is not an object");
            continue;
        }
        const Json* time = member(steps[i], keys::TIME);
        if (time != nullptr && !time->is_number()) {
            report_fault_once(session, where + ".time is not a number");
            continue;
        }
        // A step without a time is due from 0 seconds. The whole list is scanned, so times may
        // stand in any order and a late tick takes several steps.
        if (elapsed >= (time ? time->get<double>() : 0.0)) {
            session.applied_progression_times.insert(position);
            session.progression_index = position + 1;
            due.timeline_changes.push_back(changes_of(steps[i]));
            step_applied(session, position);
        }
    }
}

} // namespace

ProgressionDue progression_tick(Session& session, double now) {
    ProgressionDue due;
    if (!session.running || !session.has_scenario()) {
        return due;
    }
    if (is_trauma(session.scenario)) {
        return due;
    }
    const Json* progression = current_progression(session);
    if (progression == nullptr || is_empty(*progression)) {
        return due;
    }
    if (progression->is_object()) {
        interval_tick(session, *progression, now, due);
    } else if (progression->is_array() && session.scenario_start_time) {
        timeline_tick(session, *progression, now, due);
    }
    return due;
}

const Json* current_progression(const Session& session) {
    if (session.progression_in_use) {
        // Holding JSON null means stopped; an empty optional means the scenario's own still
        // counts. The pointer leads into the session and must not outlive a change there.
        return session.progression_in_use->is_null() ? nullptr : &*session.progression_in_use;
    }
    return member(session.scenario, keys::PROGRESSION);
}

std::optional<Json> current_interval_changes(const Session& session) {
    const Json* progression = current_progression(session);
    if (progression == nullptr || !progression->is_object() || is_empty(*progression)) {
        return std::nullopt;
    }
    return changes_of(*progression);
}

std::optional<Json> interval_changes(const Json& document) {
    const Json* progression = member(document, keys::PROGRESSION);
    if (progression == nullptr || !progression->is_object() || is_empty(*progression)) {
        return std::nullopt;
    }
    return changes_of(*progression);
}

ForcedProgression force_progression_step(Session& session) {
    using Kind = ForcedProgression::Kind;
    if (!session.running || !session.has_scenario()) {
        return {Kind::NotRunning, {}};
    }
    const Json* progression = current_progression(session);
    if (progression == nullptr || is_empty(*progression)) {
        return {Kind::NoProgression, {}};
    }
    if (progression->is_object()) {
        return {Kind::ApplyInterval, {}};
    }
    if (!progression->is_array()) {
        return {Kind::Nothing, {}};
    }
    // The first step in list order not yet applied: for timelines whose times never
    // decrease this is the step at progression_index; for others it never skips a step.
    for (std::size_t i = 0; i < progression->size(); ++i) {
        auto position = static_cast<std::int64_t>(i);
        if (session.applied_progression_times.count(position)) {
            continue;
        }
        // Booking keeps the tick from bringing this step again. With times 60 and 30, a tick at 40
        // seconds has booked position 1 and set the index to 2; forcing then takes position 0 and
        // sets it to 1.
        session.applied_progression_times.insert(position);
        session.progression_index = position + 1;
        step_applied(session, position);
        const Json& step = (*progression)[i];
        // A step that is not an object is used up with an empty change set, so the next forcing
        // moves past it.
        return {Kind::ApplyStep, step.is_object() ? changes_of(step) : Json::object()};
    }
    return {Kind::AllApplied, {}};
}

} // namespace tarn
