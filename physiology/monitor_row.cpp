/*
 * Builds the monitor's coloured label texts from the vital state. A hidden row returns fixed
 * placeholders without reading the state. In a shown row each value is looked up by itself, so the
 * halves of the blood pressure fall back separately: systolic 120 with no diastolic reads "BP:
 * 120/--".
 */
#include "physiology/monitor_row.h"

#include "physiology/printed_value.h"
#include "physiology/vital_math.h"

namespace tarn {

namespace {
std::string shown(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    // The check comes first because the pointer may only be followed when there is a value.
    return vital_has_value(value) ? printed_value(*value) : "--";
}
} // namespace

std::array<MonitorLabel, 6> monitor_labels(const VitalState& state, bool visible) {
    if (!visible) {
        return {{{"lime", "PULSE: ---"},
                 {"lime", "BP: ---/---"},
                 {"lime", "BGL: ---"},
                 {"cyan", "SPO2: ---"},
                 {"cyan", "ETCO2: ---"},
                 {"yellow", "ECG: ---"}}};
    }
    return {{{"lime", "PULSE: " + shown(state, "pulse")},
             {"lime", "BP: " + shown(state, "systolic") + "/" + shown(state, "diastolic")},
             {"lime", "BGL: " + shown(state, "bgl")},
             {"cyan", "SPO2: " + shown(state, "spo2")},
             {"cyan", "ETCO2: " + shown(state, "etco2")},
             {"yellow", "ECG: " + shown(state, "ecg")}}};
}

} // namespace tarn
