#include "tools/check/treatments.h"

#include "debrief/critical_actions.h"
#include "scenario/interventions.h"
#include "scenario/scenario_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tarn::check {

std::optional<Treatment> parse_treatment(std::string_view text) {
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
    return Treatment{std::string(text.substr(0, at)), value};
}

Treatments critical_treatments(const Json& document) {
    const Json* list = member(document, "critical_actions");
    Treatments treatments;
    if (list == nullptr) {
        return treatments;
    }
    for (const CriticalAction& action : read_critical_actions(*list)) {
        if (action.kind == CriticalAction::Kind::Intervention) {
            const double within = action.within_seconds.value_or(0.0);
            treatments.push_back({action.key, static_cast<int>(std::floor(within))});
        }
    }
    return treatments;
}

std::optional<std::string> unknown_intervention(const Json& document,
                                                const Treatments& treatments) {
    const InterventionsRead read = read_interventions(document);
    for (const Treatment& treatment : treatments) {
        if (std::ranges::find(read.interventions, treatment.id, &Intervention::id) ==
            read.interventions.end()) {
            return treatment.id;
        }
    }
    return std::nullopt;
}

} // namespace tarn::check
