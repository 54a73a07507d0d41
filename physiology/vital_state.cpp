/*
 * Builds the starting map of vitals from a scenario document and looks up single entries in it.
 */
#include "physiology/vital_state.h"

#include "scenario/scenario_format.h"

namespace tarn {

namespace {
bool can_be_vital(const Json& value) {
    return value.is_null() || value.is_number() || value.is_string();
}
} // namespace

VitalState vital_state_from_baseline(const Json& document) {
    VitalState state;
    // Seeding comes first so that the baseline can overwrite it; a monitor vital the baseline
    // omits stays present as null.
    for (const auto& key : MONITOR_VITALS) {
        state[key] = nullptr;
    }
    if (const Json* baseline = first_set_object(document, keys::BASELINE, keys::BASELINE_VITALS)) {
        for (const auto& [key, value] : baseline->items()) {
            // A refused value changes nothing: "pulse": true leaves pulse null.
            if (can_be_vital(value)) {
                state[key] = value;
            }
        }
    }
    return state;
}

// The pointer refers into the map itself, so it must not outlive the state or the entry.
const Json* vital(const VitalState& state, const std::string& key) {
    auto it = state.find(key);
    return it == state.end() ? nullptr : &it->second;
}

} // namespace tarn
