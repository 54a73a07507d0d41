#pragma once

#include "session/session.h"

#include <string>
#include <string_view>

namespace tarn {

struct Understanding;

// The intervention whose spoken form the utterance holds, first in file order, or nullptr.
// Both sides are compared as normalised words (contractions opened, fillers dropped), so
// "i'm giving you aspirin" holds the form "I am giving you aspirin"; a form counts where
// its words stand side by side within the utterance's. Without an understanding the words
// are compared as split.
const Intervention* spoken_intervention(const Session& session, std::string_view lower_cased_words,
                                        const Understanding* understanding);

// Whether the trainee's words can give it now: its `heard_in_stages` names the stage in
// force ("" before any), or it has none.
bool heard_in_current_stage(const Session& session, const Intervention& intervention);

// The document that answers questions and examinations: the scenario itself, or, once an
// intervention overrode answers or findings, a copy in `scratch` that holds them.
const Json& answering_document(const Session& session, Json& scratch);

} // namespace tarn
