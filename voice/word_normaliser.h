#pragma once

#include "voice/understanding.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// Splits text into lower-case words: runs of letters, digits, apostrophes, underscores and any
// byte outside ASCII; apostrophes at either end of a word are dropped.
std::vector<std::string> split_words(std::string_view text);

// The start of `text` that holds its first `count` words (all of it when it holds fewer).
std::string_view first_words(std::string_view text, std::size_t count);

// The word, or its singular or the word without its possessive ending when the word is
// unknown and that form is known to the understanding ("allergies" to "allergy").
std::string plural_to_known_form(const Understanding& understanding, const std::string& word);

// Rewrites each word, then joins known runs. With `plural_to_known`, a word that neither
// the rewrites nor the rules know is tried without its plural or possessive ending (-'s,
// -ies to -y, -es, -s) and taken in that form when that form is known.
std::vector<std::string> normalise(const Understanding& understanding,
                                   const std::vector<std::string>& words, bool plural_to_known);

} // namespace tarn
