#include "physiology/readings.h"

#include "physiology/printed_value.h"
#include "physiology/vital_math.h"

#include <map>

namespace tarn {

namespace {

std::string spoken(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    return vital_has_value(value) ? printed_value(*value) : NO_READING;
}

} // namespace

std::optional<std::string> reading_text(const VitalState& state, const std::string& reading_key) {
    if (reading_key == "pulse") {
        return "Pulse " + spoken(state, "pulse");
    }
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

bool adjust_vital_value(VitalState& state, const std::string& key, std::int64_t step) {
    auto it = state.find(key);
    if (it == state.end() || !it->second.is_number()) {
        return false;
    }
    it->second = add_numbers(it->second, Json(step));
    return true;
}

std::optional<ControlAction> control_action(const std::string& entry) {
    using Kind = ControlAction::Kind;
    static const std::map<std::string, ControlAction> actions = {
        {"Increase Pulse", {Kind::Adjust, "pulse", 5}},
        {"Decrease Pulse", {Kind::Adjust, "pulse", -5}},
        {"Increase BP", {Kind::AdjustBp, "systolic", 10}},
        {"Decrease BP", {Kind::AdjustBp, "systolic", -10}},
        {"Increase BGL", {Kind::Adjust, "bgl", 10}},
        {"Decrease BGL", {Kind::Adjust, "bgl", -10}},
        {"Increase SpO2", {Kind::Adjust, "spo2", 1}},
        {"Decrease SpO2", {Kind::Adjust, "spo2", -1}},
        {"Increase ETCO2", {Kind::Adjust, "etco2", 1}},
        {"Decrease ETCO2", {Kind::Adjust, "etco2", -1}},
        {"Speak Pulse", {Kind::Speak, "pulse", 0}},
        {"Speak BP", {Kind::Speak, "bp", 0}},
        {"Speak BGL", {Kind::Speak, "bgl", 0}},
        {"Speak SpO2", {Kind::Speak, "spo2", 0}},
        {"Speak ETCO2", {Kind::Speak, "etco2", 0}},
        {"Speak ECG", {Kind::Speak, "ecg", 0}},
    };
    auto it = actions.find(entry);
    if (it == actions.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace tarn
