#pragma once

#include <array>
#include <string_view>

namespace tarn {

// One panel of the debrief's chart: the monitor's vitals it draws (the two pressures share
// one) and its caption.
struct ChartPanel {
    std::string_view caption;             // UTF-8
    std::array<std::string_view, 2> keys; // the second empty when it draws one vital
};

// Every panel the chart can hold, in order; a vital of none of them is listed in the
// debrief's table of other recorded values instead.
inline constexpr std::array<ChartPanel, 7> CHART_PANELS = {{
    {"Pulse /min", {"pulse", ""}},
    {"BP mmHg", {"systolic", "diastolic"}},
    {"SpO2 %", {"spo2", ""}},
    {"ETCO2 mmHg", {"etco2", ""}},
    {"Glucose mg/dL", {"bgl", ""}},
    {"Resp. rate /min", {"resp_rate", ""}},
    {"Temp. \xC2\xB0"
     "F",
     {"temperature", ""}},
}};

inline bool charted_vital(std::string_view key) {
    for (const ChartPanel& panel : CHART_PANELS) {
        if (!key.empty() && (panel.keys[0] == key || panel.keys[1] == key)) {
            return true;
        }
    }
    return false;
}

} // namespace tarn
