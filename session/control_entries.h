#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarn {

// The Vitals Control entries, in the list's order: the list, the instructor panel's
// adjust and speak buttons and the operations all read them here.
struct ControlEntry {
    enum class Kind { Adjust, Announce };
    std::string_view text; // as the list shows it
    Kind kind;
    std::string_view key;   // vital key for Adjust, reading key for Announce
    std::int64_t step = 0;  // Adjust only
    std::string_view label; // the vital's short name on the panel's buttons
};

inline constexpr std::string_view CONTROL_PROMPT = "Select Action";

// The first sixteen are the original list; the respiratory rate and the diastolic pressure
// follow, so that the original entries keep their places.
inline constexpr std::array<ControlEntry, 20> CONTROL_ENTRIES = {{
    {"Increase Pulse", ControlEntry::Kind::Adjust, "pulse", 5, "Pulse"},
    {"Decrease Pulse", ControlEntry::Kind::Adjust, "pulse", -5, "Pulse"},
    {"Increase BP", ControlEntry::Kind::Adjust, "systolic", 10, "BP"},
    {"Decrease BP", ControlEntry::Kind::Adjust, "systolic", -10, "BP"},
    {"Increase BGL", ControlEntry::Kind::Adjust, "bgl", 10, "BGL"},
    {"Decrease BGL", ControlEntry::Kind::Adjust, "bgl", -10, "BGL"},
    {"Increase SpO2", ControlEntry::Kind::Adjust, "spo2", 1, "SpO2"},
    {"Decrease SpO2", ControlEntry::Kind::Adjust, "spo2", -1, "SpO2"},
    {"Increase ETCO2", ControlEntry::Kind::Adjust, "etco2", 1, "ETCO2"},
    {"Decrease ETCO2", ControlEntry::Kind::Adjust, "etco2", -1, "ETCO2"},
    {"Speak Pulse", ControlEntry::Kind::Announce, "pulse", 0, "Pulse"},
    {"Speak BP", ControlEntry::Kind::Announce, "bp", 0, "BP"},
    {"Speak BGL", ControlEntry::Kind::Announce, "bgl", 0, "BGL"},
    {"Speak SpO2", ControlEntry::Kind::Announce, "spo2", 0, "SpO2"},
    {"Speak ETCO2", ControlEntry::Kind::Announce, "etco2", 0, "ETCO2"},
    {"Speak ECG", ControlEntry::Kind::Announce, "ecg", 0, "ECG"},
    {"Increase Resp Rate", ControlEntry::Kind::Adjust, "resp_rate", 2, "RR"},
    {"Decrease Resp Rate", ControlEntry::Kind::Adjust, "resp_rate", -2, "RR"},
    {"Increase Diastolic", ControlEntry::Kind::Adjust, "diastolic", 5, "DBP"},
    {"Decrease Diastolic", ControlEntry::Kind::Adjust, "diastolic", -5, "DBP"},
}};

// The entry with exactly this text, or nullptr.
constexpr const ControlEntry* find_control_entry(std::string_view text) {
    for (const ControlEntry& entry : CONTROL_ENTRIES) {
        if (entry.text == text) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace tarn
