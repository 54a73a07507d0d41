#pragma once

#include "voice/understanding.h"

#include <string_view>

namespace tarn {

// What the patient says when the trainee's words did not come through.
inline constexpr std::string_view ASK_AGAIN_TEXT = "Sorry, what?";

// Whether the recogniser most likely misheard the trainee: neither layer understood the
// words, no rule took them for a statement of care, and they are either a fragment of one
// or two words that is no greeting or acknowledgement, or mostly words the conversation
// never uses. A whole sentence of ordinary words is taken as something said to the
// patient, not a question lost on the way.
bool sounds_misheard(std::string_view lower_cased_text, const Understood& understood,
                     const Understanding* understanding);

} // namespace tarn
