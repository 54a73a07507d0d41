#pragma once

#include <string_view>
#include <vector>

namespace tarn {

enum class ReactionKind {
    Nothing,      // no phrase found: the "HEARD" line stays the only trace
    VitalReading, // announce the reading `key` (force_vital)
    ExamRegions,  // report each of `regions` in order (respond_exam_region)
    Assessment,   // answer the assessment category `key` (respond_assessment)
};

// The one reaction an utterance asks for. Every view refers to the constant tables of
// voice/triggers.h, so it stays valid for the life of the program.
struct Interpretation {
    ReactionKind kind = ReactionKind::Nothing;
    // VitalReading: the reading key; ExamRegions and Assessment: the trigger category.
    std::string_view key;
    // ExamRegions only: one body region, or all nine in map order for the rapid trauma
    // examination. A caller stops at the first region whose report fails.
    std::vector<std::string_view> regions;
    // VitalReading only, from the understanding file: several readings in order (a set of
    // vitals). Empty means `key` alone.
    std::vector<std::string_view> readings;
};

// The table's reaction and the phrase that decided it (empty when nothing was found).
struct TableMatch {
    Interpretation reaction;
    std::string_view phrase;
};

// Decides what one lower-cased utterance asks for. A phrase counts where it stands as whole
// words; its last word may carry a plural, possessive, "ly" or "ness" ending ("deep breaths",
// "constantly"), nothing else. Which phrase wins is settled by the order of the tests alone
// (vital requests, then exam categories, then assessment categories, each in table order),
// never by where or how often phrases occur in the text.
Interpretation interpret_text(std::string_view lower_cased_text);
TableMatch match_table(std::string_view lower_cased_text);

} // namespace tarn
