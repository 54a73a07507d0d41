#pragma once

#include <array>
#include <string_view>

namespace tarn {

// The body regions, in the order of every walk over all of them: the scenario's key, the
// trigger category that examines the region alone, and the instructor panel's button.
struct BodyRegion {
    std::string_view key;
    std::string_view exam_category;
    std::string_view label;
};

inline constexpr std::array<BodyRegion, 9> BODY_REGION_TABLE = {{
    {"head", "exam_head", "Head"},
    {"neck", "exam_neck", "Neck"},
    {"chest", "exam_chest", "Chest"},
    {"abdomen", "exam_abdomen", "Abdomen"},
    {"pelvis", "exam_pelvis", "Pelvis"},
    {"right_leg", "exam_right_leg", "R Leg"},
    {"left_leg", "exam_left_leg", "L Leg"},
    {"right_arm", "exam_right_arm", "R Arm"},
    {"left_arm", "exam_left_arm", "L Arm"},
}};

} // namespace tarn
