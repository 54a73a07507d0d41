/*
 * Turns typed questions and questions from the instructor's panel into effects and session
 * records. Typed text is normalised and passed through heard, after which the records that call
 * added are marked as typed. A panel question already names its category, so it writes its own
 * record and looks for a bystander's answer before the patient's.
 */
#include "session/asking.h"

#include "session/interventions.h"
#include "session/operations.h"
#include "session/scenario_questions.h"

namespace tarn {

namespace {

constexpr std::string_view TYPOGRAPHIC_APOSTROPHE = "\xE2\x80\x99";

bool is_ascii_punctuation(char c) {
    return (c >= '!' && c <= '/' && c != '\'') || (c >= ':' && c <= '@') ||
           (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

} // namespace

std::string typed_words(std::string_view text) {
    std::string words;
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The sign takes three bytes: the index skips two here and the loop steps over the third.
        if (text.substr(i, TYPOGRAPHIC_APOSTROPHE.size()) == TYPOGRAPHIC_APOSTROPHE) {
            c = '\'';
            i += TYPOGRAPHIC_APOSTROPHE.size() - 1;
        }
        if (is_ascii_punctuation(c) || c == ' ' || (c >= '\t' && c <= '\r')) {
            // A space is only noted here and written before the next word, so " is it, ok?"
            // becomes "is it ok" with none at either end.
            space = !words.empty();
            continue;
        }
        if (space) {
            words += ' ';
            space = false;
        }
        words += c;
    }
    return words;
}

namespace op {

Effects typed(Session& session, const std::string& lower_cased_text,
              const Understanding* understanding, double now) {
    // Taken before heard runs, so that records of earlier spoken questions keep their source.
    const std::size_t noted = session.record_events.size();
    Effects effects = heard(session, typed_words(lower_cased_text), false, understanding, now);
    for (std::size_t i = noted; i < session.record_events.size(); ++i) {
        Json& event = session.record_events[i];
        if (event.value("event", "") == "heard") {
            event["source"] = "typed";
        }
    }
    return effects;
}

Effects ask(Session& session, std::string_view category, const std::string& label) {
    Effects effects{Append{"\nINSTRUCTOR ASKED: " + label + "\n"}};
    if (!session.running || !session.has_scenario()) {
        // The transcript line goes out even when nothing runs, but without a record or an answer.
        return effects;
    }
    session.note({{"event", "heard"},
                  {"text", label},
                  {"understood", {{"assessment", std::string(category)}}},
                  {"source", "panel"}});
    if (auto answer = bystander_answer(session, category)) {
        auto said = bystander_says(session, *answer);
        effects.insert(effects.end(), said.begin(), said.end());
        return effects;
    }
    Json scratch;
    add_plan(effects, respond_assessment(answering_document(session, scratch), category));
    return effects;
}

} // namespace op
} // namespace tarn
