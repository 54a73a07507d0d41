/*
 * Matches what was heard against the scenario's own questions and builds the spoken and written
 * answers. Heard words, phrases and patterns all pass through words_of with the same
 * understanding, so that they compare word by word. own_question is a gate in front of
 * asked_question, whose result carries what question_answer and explain_question need.
 * bystander_answer stands apart: it looks up a text for a category while the patient cannot speak.
 */
#include "session/scenario_questions.h"

#include "scenario/scenario_format.h"
#include "session/stages.h"
#include "voice/understanding.h"
#include "voice/word_normaliser.h"

#include <algorithm>
#include <sstream>

namespace tarn {

namespace {

std::vector<std::string> words_of(std::string_view text, const Understanding* understanding) {
    return understanding != nullptr ? normalised_words(*understanding, text) : split_words(text);
}

// The run must stand unbroken and in order: `does it hurt` holds `it hurt` but not `does hurt`.
// The empty test matters, as std::search finds an empty run at the start of any non-empty words.
bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    return !run.empty() &&
           std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

PatternStep words_step(std::vector<std::vector<std::string>> alternatives) {
    // Longer alternatives go first, so a run of two words stands before a run of one; the stable
    // sort keeps equal lengths in the order written.
    std::ranges::stable_sort(alternatives, std::greater<>{}, &std::vector<std::string>::size);
    return {PatternStep::Kind::Words, std::move(alternatives), {}};
}

// A pattern of words, `a|b`, `...`, `^` and `$`, normalised as the words are. A pattern
// that names a group (`@name`) or holds no words matches nothing.
std::optional<WordPattern> compiled(const std::string& text, const Understanding* understanding) {
    WordPattern pattern{text, {}};
    std::istringstream in(text);
    bool has_words = false;
    for (std::string token; in >> token;) {
        if (token.front() == '@') {
            return std::nullopt;
        }
        if (token == "...") {
            pattern.steps.push_back({PatternStep::Kind::Gap, {}, {}});
        } else if (token == "^" || token == "$") {
            pattern.steps.push_back(
                {token == "^" ? PatternStep::Kind::Start : PatternStep::Kind::End, {}, {}});
        } else if (token.find('|') != std::string::npos) {
            std::vector<std::vector<std::string>> choices;
            std::istringstream parts(token);
            for (std::string part; std::getline(parts, part, '|');) {
                if (auto run = words_of(part, understanding); !run.empty()) {
                    choices.push_back(std::move(run));
                }
            }
            has_words = has_words || !choices.empty();
            pattern.steps.push_back(words_step(std::move(choices)));
        } else {
            // A token that normalises to several words becomes as many steps, one after the other;
            // inside `a|b` the same words stay together as one choice.
            for (std::string& word : words_of(token, understanding)) {
                pattern.steps.push_back(words_step({{std::move(word)}}));
                has_words = true;
            }
        }
    }
    // Anchors and gaps alone, such as `^ ... $`, are turned away here, so they do not reach the
    // matcher.
    if (!has_words) {
        return std::nullopt;
    }
    return pattern;
}

} // namespace

std::optional<AskedQuestion> asked_question(const Session& session,
                                            std::string_view lower_cased_words,
                                            const Understanding* understanding) {
    if (session.questions.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> words = words_of(lower_cased_words, understanding);
    // File order decides before the kind of match: a pattern of the first question wins over a
    // phrase of the second, while within one question phrases are tried before patterns. The
    // returned pointer leads into session.questions, so it holds until Start replaces that list.
    for (const ScenarioQuestion& question : session.questions) {
        for (const std::string& phrase : question.phrases) {
            if (holds_run(words, words_of(phrase, understanding))) {
                return AskedQuestion{&question, "phrase \"" + phrase + "\""};
            }
        }
        for (const std::string& text : question.patterns) {
            const auto pattern = compiled(text, understanding);
            if (pattern && pattern_matches(*pattern, words)) {
                return AskedQuestion{&question, "pattern \"" + text + "\""};
            }
        }
    }
    return std::nullopt;
}

std::optional<AskedQuestion> own_question(const Session& session, std::string_view words,
                                          const Understanding* understanding,
                                          const Understood& understood) {
    const bool taken = understood.layer == Understood::Layer::Table ||
                       understood.layer == Understood::Layer::Precedence;
    return taken ? std::nullopt : asked_question(session, words, understanding);
}

Effects question_answer(const Session& session, const ScenarioQuestion& question) {
    if (!question.bystander) {
        return {Speak{question.answer, Voice::Patient},
                Append{"PATIENT: " + question.answer + "\n"}};
    }
    return bystander_says(session, question.answer);
}

Effects bystander_says(const Session& session, const std::string& text) {
    std::string name = "Bystander";
    if (const Json* bystander = member(session.scenario, keys::BYSTANDER)) {
        if (const std::string* own = text_member(*bystander, keys::NAME)) {
            name = *own;
        }
    }
    return {Append{"\nBYSTANDER (" + name + "): " + text + "\n"}, Speak{text, Voice::Bystander}};
}

std::optional<std::string> bystander_answer(const Session& session, std::string_view category) {
    const Stage* stage = current_stage(session);
    // Without a stage in force the patient counts as able to speak, so there is no bystander's
    // answer.
    if (stage == nullptr || stage->speech != Speech::None) {
        return std::nullopt;
    }
    // The stage's own answer for the category comes first. An empty one counts as missing and
    // falls through to the scenario's `bystander.answers`.
    if (auto own = stage->bystander_answers.find(std::string(category));
        own != stage->bystander_answers.end() && !own->second.empty()) {
        return own->second;
    }
    const Json* bystander = member(session.scenario, keys::BYSTANDER);
    const Json* answers = bystander != nullptr ? member(*bystander, keys::ANSWERS) : nullptr;
    const std::string* answer = answers != nullptr ? text_member(*answers, category) : nullptr;
    if (answer == nullptr || answer->empty()) {
        return std::nullopt;
    }
    return *answer;
}

std::string explain_question(const AskedQuestion& asked) {
    // Needs a match from asked_question, as a default-made AskedQuestion holds a null pointer.
    return "scenario question: \"" + asked.question->id + "\", " + asked.matched;
}

} // namespace tarn
