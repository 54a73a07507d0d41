#pragma once

#include "physiology/vital_limits.h"
#include "physiology/vital_state.h"

#include <map>
#include <optional>
#include <string>

namespace tarn {

// A text a meter shows instead of a number beyond its range: the glucometer's "HI" and
// "LO". The text stands for every value at or past its edge.
struct MeterText {
    std::string text;
    double edge = 0;
    bool high = true;
};

// The meter text a vital shows for `text` ("HI" on `bgl`), or nothing.
std::optional<MeterText> meter_text(const std::string& vital, const Json& text);

// Vital key -> the number behind the meter text it shows (or showed: once a vital has a
// true value, it keeps one until the next Start).
using TrueValues = std::map<std::string, Json>;

// The true values at Start: for each vital of `state` that holds a meter text, the
// number under `baseline.true_value` (or `baseline_vitals.true_value`) when there is
// one, else the meter's edge.
TrueValues true_values_at_start(const Json& document, const VitalState& state);

// Applies one change to a vital that has, or takes on, a true value: a number or delta
// adds to the true value, a meter text sets it to the edge (unless it already lies past
// it), any other text or null ends it. The vital then shows the text while the value is
// at or past an edge, else the number, held within the limits. Returns false, changing
// nothing, when neither the vital nor the change involves a meter text.
bool apply_metered_change(VitalState::value_type& vital, const Json& given, TrueValues& true_values,
                          const VitalLimits& limits);

} // namespace tarn
