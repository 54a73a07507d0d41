#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tarn {

// How a trigger category is answered: an assessment category names the member of the
// scenario's `assessment` object that holds the patient's answer; an exam category reports
// one body region; `rapid_trauma_general` reports all of them.
enum class TriggerKind { Assessment, Exam, AllRegions };

struct TriggerCategory {
    std::string_view name;
    TriggerKind kind;
    std::span<const std::string_view> phrases; // lower case; any one selects the category
};

struct ExamRegion {
    std::string_view category;
    std::string_view region;
};

// One spoken vital request: any of its phrases asks for the reading `reading_key`.
struct VitalRequestTest {
    std::span<const std::string_view> phrases;
    std::string_view reading_key;
};

// Every table is ordered, and the order is behaviour: the first match wins.
extern const std::array<TriggerCategory, 23> TRIGGERS;
extern const std::array<ExamRegion, 9> EXAM_REGION_MAP;
// Tried before any trigger category. There is deliberately no spoken request for the
// ECG rhythm: only the instructor can have it announced.
extern const std::array<VitalRequestTest, 6> VITAL_REQUEST_TESTS;
// The order of every walk over all body regions.
extern const std::array<std::string_view, 9> BODY_REGIONS;

} // namespace tarn
