/*
 * Builds announcement phrases from a vital state and steps numeric vitals up or down. Both
 * functions work on the VitalState the caller passes in and keep nothing between calls. A phrase
 * joins a fixed label to the stored value, while a step adds to the stored number and hands the
 * sum to store_vital with the limits.
 */
#include "physiology/readings.h"

#include "physiology/change_set.h"
#include "physiology/printed_value.h"
#include "physiology/vital_math.h"

namespace tarn {

namespace {

// Missing, null and empty-text vitals all give NO_READING, so printed_value is reached only with a
// number or a non-empty text.
std::string spoken(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    return vital_has_value(value) ? printed_value(*value) : NO_READING;
}

} // namespace

std::optional<std::string> reading_text(const VitalState& state, const std::string& reading_key) {
    if (reading_key == "pulse") {
        return "Pulse " + spoken(state, "pulse");
    }
    // One key reads two vitals, and each falls back on its own: systolic 120 without a diastolic
    // gives "Blood pressure 120 over not available".
    if (reading_key == "bp") {
        return "Blood pressure " + spoken(state, "systolic") + " over " +
               spoken(state, "diastolic");
    }
    if (reading_key == "bgl") {
        return "Blood sugar " + spoken(state, "bgl");
    }
    if (reading_key == "spo2") {
        return "SpO2 " + spoken(state, "spo2");
    }
    if (reading_key == "etco2") {
        return "End tidal CO2 " + spoken(state, "etco2");
    }
    if (reading_key == "resp_rate") {
        return "Respiratory rate " + spoken(state, "resp_rate");
    }
    if (reading_key == "temperature") {
        return "Temperature " + spoken(state, "temperature");
    }
    if (reading_key == "ecg") {
        return "Rhythm " + spoken(state, "ecg");
    }
    return std::nullopt;
}

bool adjust_vital_value(VitalState& state, const std::string& key, std::int64_t step,
                        const VitalLimits& limits) {
    auto it = state.find(key);
    // This check must come before add_numbers, whose conversion to double throws on a text or
    // null.
    if (it == state.end() || !it->second.is_number()) {
        return false;
    }
    store_vital(*it, add_numbers(it->second, Json(step)), limits);
    return true;
}

} // namespace tarn
