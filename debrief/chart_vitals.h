#pragma once

#include <array>
#include <string_view>

namespace tarn {

// One panel of the debrief's chart: the monitor's vitals it draws (the two pressures share
// one) and its caption.
struct ChartPanel {
    std::string_view caption;             // UTF-8
    std::array<std::string_view, 2> keys; // the second empty when it draws one vital
    // A clinical scale, widened only to hold a value outside it: SpO2 falling from 95 to 93
    // must not fill the panel's height.
    double low;
    double high;
};

// Every panel the chart can hold, in order; a vital of none of them is listed in the
// debrief's table of other recorded values instead.
inline constexpr std::array<ChartPanel, 7> CHART_PANELS = {{
    {"Pulse /min", {"pulse", ""}, 0, 180},
    {"BP mmHg", {"systolic", "diastolic"}, 0, 220},
    {"SpO2 %", {"spo2", ""}, 70, 100},
    {"ETCO2 mmHg", {"etco2", ""}, 0, 80},
    {"Glucose mg/dL", {"bgl", ""}, 0, 400},
    {"Resp. rate /min", {"resp_rate", ""}, 0, 50},
    {"Temp. \xC2\xB0"
     "F",
     {"temperature", ""},
     90,
     108},
}};

// A temperature whose every value lies below this is in degrees Celsius.
inline constexpr double CELSIUS_BELOW = 50;
inline constexpr ChartPanel CELSIUS_PANEL = {"Temp. \xC2\xB0"
                                             "C",
                                             {"temperature", ""},
                                             32,
                                             42};

inline bool charted_vital(std::string_view key) {
    for (const ChartPanel& panel : CHART_PANELS) {
        if (!key.empty() && (panel.keys[0] == key || panel.keys[1] == key)) {
            return true;
        }
    }
    return false;
}

} // namespace tarn
