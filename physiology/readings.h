#pragma once

#include "physiology/vital_limits.h"
#include "physiology/vital_state.h"

#include <optional>
#include <string>

namespace tarn {

// Spoken in an announcement in place of a vital that is missing or empty.
inline constexpr const char* NO_READING = "not available";

// The announcement for a reading key (pulse, bp, bgl, spo2, etco2, ecg, and the
// baseline extensions resp_rate and temperature), or nothing for any other text.
std::optional<std::string> reading_text(const VitalState& state, const std::string& reading_key);

// Adds a step to a vital that holds a number, within the scenario's limits; returns
// whether it was stepped (at a bound it keeps its value). Missing, empty and text vitals
// stay as they are.
bool adjust_vital_value(VitalState& state, const std::string& key, std::int64_t step,
                        const VitalLimits& limits);

} // namespace tarn
