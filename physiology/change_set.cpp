/*
 * Merges a map of requested changes into the vital state, one entry at a time. When true values
 * are supplied, each entry is first offered to the metered path; whatever that declines is
 * combined with the current value here and stored through the limits.
 */
#include "physiology/change_set.h"

#include "physiology/vital_math.h"

namespace tarn {

namespace {

bool can_be_vital(const Json& value) {
    return value.is_null() || value.is_number() || value.is_string();
}

Json changed_value(const Json& current, const Json& given) {
    if (!vital_has_value(&current)) {
        return given;
    }
    Json read = given;
    if (given.is_string()) {
        if (auto delta = parse_delta(given.get_ref<const std::string&>())) {
            read = *delta;
        }
    }
    if (current.is_number() && read.is_number()) {
        return add_numbers(current, read);
    }
    // Reached when one side is not a number: a delta text given to a vital holding text leaves the
    // parsed number, not the text.
    return read;
}

} // namespace

void store_vital(VitalState::value_type& vital, Json value, const VitalLimits& limits) {
    vital.second = held_within(limits, vital.first, std::move(value));
}

bool apply_change_set(VitalState& state, const Json& changes, const VitalLimits& limits,
                      TrueValues* true_values) {
    if (!changes.is_object() || changes.empty()) {
        return false;
    }
    for (const auto& [key, given] : changes.items()) {
        auto it = state.find(key);
        if (it == state.end() || !can_be_vital(given)) {
            continue;
        }
        if (true_values != nullptr && apply_metered_change(*it, given, *true_values, limits)) {
            continue;
        }
        store_vital(*it, changed_value(it->second, given), limits);
    }
    // True even if each key was passed over.
    return true;
}

} // namespace tarn
