#pragma once

#include "physiology/meter_texts.h"
#include "physiology/vital_limits.h"
#include "physiology/vital_state.h"

namespace tarn {

// Applies one change set to the vital state. Keys the state does not hold are passed
// over. An empty vital takes the given value as it stands; otherwise a number or a text
// in delta form is added to a vital that holds a number, and any other value replaces
// the vital (null empties it). Every number stored stays within the scenario's limits.
// With `true_values`, a vital that shows or takes a meter text changes its true value
// instead (apply_metered_change).
// Returns false when the change set is empty or not a map: then nothing at all happens,
// not even the refresh and the transcript line.
bool apply_change_set(VitalState& state, const Json& changes, const VitalLimits& limits,
                      TrueValues* true_values = nullptr);

// Stores a vital's new value, held within its range. Every change of a vital (change
// sets, drift, the instructor's steps) is stored here, so that the limits hold for each.
void store_vital(VitalState::value_type& vital, Json value, const VitalLimits& limits);

} // namespace tarn
