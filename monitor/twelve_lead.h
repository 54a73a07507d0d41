#pragma once

#include "monitor/leads.h"
#include "monitor/monitor_inputs.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// An intervention is a 12-lead ECG when its id or label says so: "12 lead", "12-lead",
// "12lead", "twelve lead" or "twelve_lead", in any letter case.
bool is_twelve_lead_intervention(std::string_view id, std::string_view label);

inline constexpr double TWELVE_LEAD_SECONDS = 10.0;

// A resting 12-lead ECG as a machine records it: ten seconds of every lead at
// TRACE_SAMPLE_RATE, in millivolts, with what the print says at its head.
struct TwelveLead {
    std::string rhythm; // the rhythm's name; empty when no rhythm is connected
    int rate = 0;       // QRS complexes a minute; 0 when there are none
    std::string st;     // "ST elevation II, III, aVF; ST depression I, aVL", or empty
    std::array<std::vector<float>, LEAD_COUNT> leads;

    const std::vector<float>& lead(Lead which) const { return leads[index_of(which)]; }
};

// Generated from the same rhythm generator as the monitor's lead II, each lead seeing the
// P wave, QRS complex and T wave along its own axis, and its ST segment moved as the
// rhythm text says. Compressions are not drawn: a 12-lead is taken with the patient still.
TwelveLead twelve_lead(const MonitorInputs& inputs, std::uint64_t seed = 1);

// The print's standard layout: three rows of four leads, each column 2.5 seconds, above a
// rhythm strip of lead II.
inline constexpr std::array<std::array<Lead, 4>, 3> TWELVE_LEAD_LAYOUT = {{
    {Lead::I, Lead::aVR, Lead::V1, Lead::V4},
    {Lead::II, Lead::aVL, Lead::V2, Lead::V5},
    {Lead::III, Lead::aVF, Lead::V3, Lead::V6},
}};

} // namespace tarn
