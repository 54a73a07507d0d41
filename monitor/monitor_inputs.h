#pragma once

#include "physiology/vital_state.h"

#include <optional>
#include <string>

namespace tarn {

// The vital-state key that names the capnogram's shape: "bronchospasm" (or "shark fin")
// draws the sloping upstroke of obstructed expiration; anything else, or none, the
// square plateau.
inline constexpr const char* CAPNOGRAM_KEY = "capnogram";

// What the traces are drawn from: the numbers of the vital state (a vital held as a text
// or left empty is absent) and the rhythm text.
struct MonitorInputs {
    std::string rhythm_text;
    std::optional<double> pulse;
    std::optional<double> systolic;
    std::optional<double> diastolic;
    std::optional<double> spo2;
    std::optional<double> etco2;
    std::optional<double> resp_rate;
    bool bronchospasm = false;
};

MonitorInputs monitor_inputs(const VitalState& state);

} // namespace tarn
