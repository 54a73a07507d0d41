/*
 * Gathers the inputs of the traces from the vital state, and judges from them whether there is a
 * circulation. Values of the wrong kind are read as absent rather than as zero, a difference
 * in_arrest relies on, since a pulse of 0 means arrest whatever the rhythm.
 */
#include "monitor/monitor_inputs.h"

#include "monitor/rhythm.h"
#include "physiology/printed_value.h"

#include <cmath>

namespace tarn {

namespace {

std::optional<double> number(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    const double number = value->get<double>();
    return std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool names_bronchospasm(const VitalState& state) {
    const Json* shape = vital(state, CAPNOGRAM_KEY);
    if (shape == nullptr || !shape->is_string()) {
        return false;
    }
    const std::string text = lower(shape->get<std::string>());
    return text.find("bronchospasm") != std::string::npos ||
           text.find("shark") != std::string::npos;
}

} // namespace

MonitorInputs monitor_inputs(const VitalState& state) {
    MonitorInputs inputs;
    // A value of another JSON type is printed as text; null or a missing key leaves the rhythm
    // text empty.
    if (const Json* ecg = vital(state, "ecg"); ecg != nullptr && !ecg->is_null()) {
        inputs.rhythm_text = printed_value(*ecg);
    }
    inputs.pulse = number(state, "pulse");
    inputs.systolic = number(state, "systolic");
    inputs.diastolic = number(state, "diastolic");
    inputs.spo2 = number(state, "spo2");
    inputs.etco2 = number(state, "etco2");
    inputs.resp_rate = number(state, "resp_rate");
    inputs.bronchospasm = names_bronchospasm(state);
    return inputs;
}

bool in_arrest(const MonitorInputs& inputs) {
    if (inputs.pulse && *inputs.pulse <= 0) {
        return true;
    }
    // This must come before read_rhythm, which reads an empty text as sinus and so as perfusing.
    if (inputs.rhythm_text.empty()) {
        return !inputs.pulse;
    }
    // "Pulseless VT" reads as ventricular tachycardia, which perfusing accepts, so the word itself
    // has to be looked for as well.
    return !perfusing(read_rhythm(inputs.rhythm_text).rhythm) ||
           lower(inputs.rhythm_text).find("pulseless") != std::string::npos;
}

} // namespace tarn
