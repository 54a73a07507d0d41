/*
 * Judges whether an intervention given now acts, words its transcript line and tests the
 * conditions of its outcomes. The Giving that judge_giving works out from the session's earlier
 * givings is what the other two functions take. Repeats and givings too soon are left out of the
 * count, so they neither use up the allowed times nor restart the interval.
 */
#include "session/intervention_repeats.h"

#include <algorithm>

namespace tarn {

namespace {

bool acted(const GivenIntervention& given) {
    return !given.repeat && !given.too_soon;
}

bool acted_before(const Session& session, const std::string& id) {
    return std::ranges::any_of(session.given_interventions, [&](const GivenIntervention& given) {
        return given.id == id && acted(given);
    });
}

} // namespace

Giving judge_giving(const Session& session, const Intervention& intervention, double seconds) {
    Giving giving;
    const GivenIntervention* first = nullptr;
    const GivenIntervention* last = nullptr;
    for (const GivenIntervention& given : session.given_interventions) {
        if (given.id == intervention.id && acted(given)) {
            first = first != nullptr ? first : &given;
            last = &given;
            ++giving.count;
        }
    }
    giving.first_seconds = first != nullptr ? first->seconds : seconds;
    // A times of 0 sets no limit. The limit is tested before the interval, so a used-up
    // intervention is Again even when it also comes too soon.
    if (intervention.times != 0 && giving.count >= intervention.times) {
        giving.kind = Giving::Kind::Again;
    } else if (last != nullptr && seconds - last->seconds < intervention.min_interval_seconds) {
        giving.kind = Giving::Kind::TooSoon;
    } else {
        giving.kind = Giving::Kind::Acts;
        // The count now includes this giving: after two that acted, the third of four reads "(3 of
        // 4)".
        ++giving.count;
    }
    return giving;
}

std::string giving_line(const Intervention& intervention, const Giving& giving) {
    std::string line = "\nINTERVENTION: " + intervention.label;
    if (giving.kind == Giving::Kind::Again) {
        line += " (given again - no further effect)";
    } else if (giving.kind == Giving::Kind::TooSoon) {
        line += " (given too soon - not applied)";
    } else if (intervention.repeatable()) {
        line += " (" + std::to_string(giving.count);
        line += intervention.times != 0 ? " of " + std::to_string(intervention.times) + ")" : ")";
    }
    return line + "\n";
}

bool outcome_holds(const Session& session, const InterventionOutcome& outcome,
                   const Giving& giving) {
    if (giving.kind != Giving::Kind::Acts || giving.count < outcome.count) {
        return false;
    }
    // Both limits look at the first giving that acted, not at this one. At a limit of 300, a first
    // giving at exactly 300 seconds meets "within" and fails "after", so the two never overlap.
    if (outcome.first_within_seconds && giving.first_seconds > *outcome.first_within_seconds) {
        return false;
    }
    if (outcome.first_after_seconds && giving.first_seconds <= *outcome.first_after_seconds) {
        return false;
    }
    // An empty list holds.
    return std::ranges::all_of(outcome.with,
                               [&](const std::string& id) { return acted_before(session, id); });
}

} // namespace tarn
