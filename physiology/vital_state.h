#pragma once

#include "scenario/value_words.h"

#include <array>
#include <map>
#include <string>

namespace tarn {

// Vital key -> value: an integer, a real, a text, or null for an empty vital.
using VitalState = std::map<std::string, Json>;

inline const std::array<std::string, 7> MONITOR_VITALS = {"pulse", "systolic", "diastolic", "bgl",
                                                          "spo2",  "etco2",    "ecg"};

// The vital state at Start: the seven monitor vitals, all empty, then every key of the
// baseline (`baseline` if set, else `baseline_vitals`). Baseline values of a kind a vital
// cannot hold (true/false, lists, objects) are passed over.
VitalState vital_state_from_baseline(const Json& document);

// The value of a vital, or nullptr when it is missing.
const Json* vital(const VitalState& state, const std::string& key);

} // namespace tarn
