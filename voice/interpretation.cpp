#include "voice/interpretation.h"

#include "voice/triggers.h"

#include <algorithm>

namespace tarn {

namespace {

// The first of `phrases` found in `text`, or nothing.
const std::string_view* found_phrase(std::string_view text,
                                     std::span<const std::string_view> phrases) {
    auto it = std::ranges::find_if(
        phrases, [text](std::string_view phrase) { return text.find(phrase) != text.npos; });
    return it == phrases.end() ? nullptr : &*it;
}

std::string_view region_of(std::string_view exam_category) {
    auto it = std::ranges::find(EXAM_REGION_MAP, exam_category, &ExamRegion::category);
    return it == EXAM_REGION_MAP.end() ? std::string_view() : it->region;
}

Interpretation exam(const TriggerCategory& category) {
    Interpretation result{ReactionKind::ExamRegions, category.name, {}, {}};
    if (category.kind == TriggerKind::AllRegions) {
        for (const ExamRegion& entry : EXAM_REGION_MAP) {
            result.regions.push_back(entry.region);
        }
    } else {
        result.regions.push_back(region_of(category.name));
    }
    return result;
}

} // namespace

Interpretation interpret_text(std::string_view text) {
    return match_table(text).reaction;
}

TableMatch match_table(std::string_view text) {
    for (const VitalRequestTest& test : VITAL_REQUEST_TESTS) {
        if (const auto* phrase = found_phrase(text, test.phrases)) {
            return {{ReactionKind::VitalReading, test.reading_key, {}, {}}, *phrase};
        }
    }
    for (const TriggerCategory& category : TRIGGERS) {
        if (category.kind == TriggerKind::Assessment) {
            continue;
        }
        if (const auto* phrase = found_phrase(text, category.phrases)) {
            return {exam(category), *phrase};
        }
    }
    for (const TriggerCategory& category : TRIGGERS) {
        if (category.kind != TriggerKind::Assessment) {
            continue;
        }
        if (const auto* phrase = found_phrase(text, category.phrases)) {
            return {{ReactionKind::Assessment, category.name, {}, {}}, *phrase};
        }
    }
    return {};
}

} // namespace tarn
