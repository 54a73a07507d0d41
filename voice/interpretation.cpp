#include "voice/interpretation.h"

#include "voice/triggers.h"

#include <algorithm>
#include <iterator>

namespace tarn {

namespace {

bool word_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '\'' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// What may follow a phrase inside its last word: a plural, a possessive, an adverb or a
// noun made of it ("deep breaths", "constantly", "tightness"). Any other letters make
// another word: "pulse" is not in "pulseless", nor "aching" in "reaching".
constexpr std::string_view WORD_ENDINGS[] = {"s", "es", "'s", "ly", "ness"};

bool ends_word(std::string_view text, std::size_t end) {
    std::size_t word_end = end;
    while (word_end < text.size() && word_character(text[word_end])) {
        ++word_end;
    }
    const std::string_view rest = text.substr(end, word_end - end);
    return rest.empty() || std::ranges::find(WORD_ENDINGS, rest) != std::end(WORD_ENDINGS);
}

// Whether `phrase` stands in `text` as whole words: it begins a word and ends one.
bool holds_phrase(std::string_view text, std::string_view phrase) {
    for (std::size_t at = text.find(phrase); at != text.npos; at = text.find(phrase, at + 1)) {
        if ((at == 0 || !word_character(text[at - 1])) && ends_word(text, at + phrase.size())) {
            return true;
        }
    }
    return false;
}

// The first of `phrases` found in `text`, or nothing.
const std::string_view* found_phrase(std::string_view text,
                                     std::span<const std::string_view> phrases) {
    auto it = std::ranges::find_if(
        phrases, [text](std::string_view phrase) { return holds_phrase(text, phrase); });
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
