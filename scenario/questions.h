#pragma once

// The scenario's own questions: phrases a trainee may ask beyond the assessment
// categories ("when was the baby born"), each with its answer, read once at Start.

#include "scenario/value_words.h"

#include <string>
#include <vector>

namespace tarn {

struct ScenarioQuestion {
    std::string id;
    std::vector<std::string> phrases;  // as written; matched on normalised words
    std::vector<std::string> patterns; // word patterns, as in the understanding file
    std::string answer;
    bool bystander = false; // said by the bystander, else by the patient
};

struct QuestionsRead {
    std::vector<ScenarioQuestion> questions; // file order; unusable entries left out
    std::vector<std::string> faults;         // "questions[1].answer is not a set text"
};

QuestionsRead read_questions(const Json& document);

// The values of `bystander.answers` that are not what it takes, for the console at Start.
std::vector<std::string> bystander_answer_faults(const Json& document);

} // namespace tarn
