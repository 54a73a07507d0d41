#pragma once

#include <span>
#include <string_view>

namespace tarn {

// The language model of the conversation that the build generates from the trigger table
// and the understanding file (voice/make_conversation_lm.py), in ARPA form, and the
// spoken abbreviations that it uses beyond the system's pronouncing dictionary.

struct ExtraWord {
    const char* word;
    const char* phones;
};

std::string_view conversation_arpa();
std::span<const ExtraWord> conversation_words();

} // namespace tarn
