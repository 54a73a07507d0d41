#pragma once

#include "tools/check/course.h"
#include "tools/check/finding.h"

#include <array>
#include <string_view>

namespace tarn::check {

// The range a living patient's reading can plausibly take on the devices the program
// shows. Outside it: a warning. Below zero, or SpO2 above 100: an error.
struct VitalRange {
    std::string_view vital;
    double lowest;
    double highest;
    std::string_view unit;
};

inline constexpr std::array<VitalRange, 8> VITAL_RANGES = {{
    {"pulse", 20, 250, "/min"},
    {"systolic", 50, 260, "mmHg"},
    {"diastolic", 20, 160, "mmHg"},
    {"spo2", 50, 100, "%"},
    {"resp_rate", 4, 60, "/min"},
    {"etco2", 5, 100, "mmHg"},
    {"bgl", 20, 600, "mg/dL"},
    {"temperature", 86, 110, "F"},
}};

// Readings the devices show as whole numbers.
inline constexpr std::array<std::string_view, 7> WHOLE_NUMBER_VITALS = {
    "pulse", "systolic", "diastolic", "spo2", "etco2", "bgl", "resp_rate"};

// Checks every second of the course: ranges, diastolic below systolic, glucose texts,
// decimals, and rhythm labels against the rate. Each fault is reported once, at the first
// second it shows, under the key that set the value, with its worst value.
Findings check_course(const Course& course);

} // namespace tarn::check
