#pragma once

#include "session/effects.h"
#include "session/session.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarn {

struct Understanding;
struct Understood;

// A question of the scenario's own that the words ask, and the phrase or pattern that
// matched.
struct AskedQuestion {
    const ScenarioQuestion* question = nullptr;
    std::string matched;
};

// The first of the scenario's questions, in file order, with a phrase that the words hold
// (as normalised words side by side) or a pattern that matches them.
std::optional<AskedQuestion> asked_question(const Session& session,
                                            std::string_view lower_cased_words,
                                            const Understanding* understanding);

// The scenario's question the words ask when neither the understanding's precedence rules
// nor the trigger table took them: its questions come before the understanding's other
// rules.
std::optional<AskedQuestion> own_question(const Session& session, std::string_view words,
                                          const Understanding* understanding,
                                          const Understood& understood);

// The answer: in the patient's voice as a PATIENT line, or the bystander's as a BYSTANDER
// line.
Effects question_answer(const Session& session, const ScenarioQuestion& question);

// A BYSTANDER line with the bystander's name, said in the bystander's voice.
Effects bystander_says(const Session& session, const std::string& text);

// The bystander's answer to an assessment category, from `bystander.answers`, while the
// patient cannot answer (the stage in force has speech "none"); nothing otherwise.
std::optional<std::string> bystander_answer(const Session& session, std::string_view category);

// "scenario question: \"id\", phrase \"...\"", for explain.
std::string explain_question(const AskedQuestion& asked);

} // namespace tarn
