/*
 * Gathers the treatments to give in a course, from the command line or from the scenario's own
 * critical actions, and checks their ids against the scenario. Both sources yield the same
 * Treatment: an id, a second and a text naming where it came from. parse_treatment does not see
 * the document, so an unknown id shows up only in unknown_intervention.
 */
#include "tools/check/treatments.h"

#include "debrief/critical_actions.h"
#include "scenario/interventions.h"
#include "scenario/scenario_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarn::check {

std::optional<Treatment> parse_treatment(std::string_view text) {
    // Splits at the last @, so an id may contain one itself: a@b@30 gives a@b at second 30. An
    // empty id is refused.
    const auto at = text.rfind('@');
    if (at == std::string_view::npos || at == 0) {
        return std::nullopt;
    }
    const std::string_view seconds = text.substr(at + 1);
    int value = 0;
    auto [end, error] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), value);
    if (seconds.empty() || error != std::errc() || end != seconds.data() + seconds.size() ||
        value < 0) {
        return std::nullopt;
    }
    return Treatment{std::string(text.substr(0, at)), value, "--give " + std::string(text)};
}

Treatments critical_treatments(const Json& document) {
    const Json* list = member(document, "critical_actions");
    Treatments treatments;
    if (list == nullptr || !list->is_array()) {
        return treatments;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto action = read_critical_action((*list)[i]);
        if (!action || action->kind != CriticalAction::Kind::Intervention) {
            continue;
        }
        // A limit past any course is given past the course, not cast into a wrong second.
        const double within = std::min(action->within_seconds.value_or(0.0),
                                       static_cast<double>(std::numeric_limits<int>::max()));
        // Rounded down to stay within the limit: 90.7 becomes second 90. An action without a limit
        // is given at second 0.
        treatments.push_back({action->key, static_cast<int>(std::floor(within)),
                              "critical_actions[" + std::to_string(i) + "].within_seconds"});
    }
    return treatments;
}

std::optional<std::string> unknown_intervention(const Json& document,
                                                const Treatments& treatments) {
    const InterventionsRead read = read_interventions(document);
    for (const Treatment& treatment : treatments) {
        // Stops at the first id that is not found, in the order given.
        if (std::ranges::find(read.interventions, treatment.id, &Intervention::id) ==
            read.interventions.end()) {
            return treatment.id;
        }
    }
    return std::nullopt;
}

} // namespace tarn::check
