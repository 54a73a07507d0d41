#pragma once

#include "physiology/vital_state.h"

#include <optional>
#include <string>

namespace tarn {

// The vital-state key that names the capnogram's shape: "bronchospasm" (or "shark fin")
// draws the sloping upstroke of obstructed expiration; anything else, or none, the
// square plateau.
inline constexpr const char* CAPNOGRAM_KEY = "capnogram";

// The end-tidal CO2 drawn under chest compressions when the vitals hold none: high-quality
// CPR aims above 10 mmHg, so a modest figure above it.
inline constexpr double DEFAULT_CPR_ETCO2 = 15;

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
    // Crew compressions are running (decided by CprCourse from the interventions given).
    bool cpr = false;
    double cpr_etco2 = DEFAULT_CPR_ETCO2;
};

// No circulation: a rhythm that moves no blood (VF, asystole, PEA, a text that says
// "pulseless"), a pulse of 0, or no rhythm and no pulse at all.
bool in_arrest(const MonitorInputs& inputs);

MonitorInputs monitor_inputs(const VitalState& state);

} // namespace tarn
