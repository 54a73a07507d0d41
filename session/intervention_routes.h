#pragma once

#include "session/session.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarn {

struct Understanding;

// What the trainee's words give: the intervention, or, when they name a drug or route
// that none of the scenario's interventions has, what they named ("naloxone intranasal").
struct SpokenGiving {
    const Intervention* intervention = nullptr;
    std::optional<std::string> not_available;
};

// The intervention whose spoken form the words hold (spoken_intervention), turned to the
// one with the drug and route the words name when that one has a drug or a route of its
// own: "narcan intranasal" held by the IV naloxone's form gives the intranasal naloxone.
SpokenGiving spoken_giving(const Session& session, std::string_view lower_cased_words,
                           const Understanding* understanding);

} // namespace tarn
