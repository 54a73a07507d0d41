#pragma once

#include "session/effects.h"
#include "session/session.h"

#include <string>
#include <string_view>

namespace tarn {

struct Understanding;

namespace op {

// A question typed by the trainee goes exactly as recognised words go (heard), also while
// the microphone is muted or missing; its record says `"source": "typed"`. The text
// comes lower-cased, and is first made what a recogniser writes: typed_words.
Effects typed(Session& session, const std::string& lower_cased_text,
              const Understanding* understanding, double now);

// The instructor asks one assessment category of the trigger table in the trainee's
// place: a transcript line naming `label`, the patient's answer while a scenario runs, and
// a `heard` record with `"source": "panel"` that the debrief counts as asked.
Effects ask(Session& session, std::string_view category, const std::string& label);

} // namespace op

// Typed text as a recogniser writes words: punctuation (but the apostrophe of a
// contraction, typographic or not) becomes a space, and spaces are single. Case is left.
std::string typed_words(std::string_view text);

} // namespace tarn
