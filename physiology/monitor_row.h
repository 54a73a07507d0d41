#pragma once

#include "physiology/vital_state.h"

#include <array>
#include <string>

namespace tarn {

struct MonitorLabel {
    const char* colour;
    std::string text;
};

// The six labels of the monitor row, left to right: pulse, blood pressure, glucose,
// SpO2, ETCO2 and ECG. Hidden, they show three hyphens; shown, each vital's printed
// value, or two hyphens for a vital that is missing or empty.
std::array<MonitorLabel, 6> monitor_labels(const VitalState& state, bool visible);

} // namespace tarn
