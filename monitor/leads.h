#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// The twelve leads of a resting ECG, limb leads first.
enum class Lead { I, II, III, aVR, aVL, aVF, V1, V2, V3, V4, V5, V6 };
inline constexpr std::size_t LEAD_COUNT = 12;

std::string_view lead_name(Lead lead);
constexpr std::size_t index_of(Lead lead) {
    return static_cast<std::size_t>(lead);
}

// How far the ST segment of each lead is moved, as a fraction of a full elevation: 1 in a
// lead the rhythm text names as elevated, a negative fraction where it is depressed
// (named, or the reciprocal of an elevation), 0 elsewhere.
struct StPattern {
    std::array<double, LEAD_COUNT> shift{};
    bool any() const;
    // "ST elevation II, III, aVF; ST depression I, aVL", or the empty text.
    std::string describe() const;
};

// Reads the leads from the rhythm text: territories ("inferior", "anterior", "lateral",
// "septal", "anterolateral") and lead names or ranges ("II, III, aVF", "V1-V4"), each
// counted for the elevation or depression it stands nearest after or before. An
// elevation naming no lead is inferior; a depression naming none is I, II, aVL, V4-V6.
StPattern st_pattern(std::string_view rhythm_text);

} // namespace tarn
