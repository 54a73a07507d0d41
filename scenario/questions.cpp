/*
 * Turns the scenario's questions list into plain values and collects a fault text for each thing
 * it cannot use, so that one bad entry does not cost the others. read_questions walks the list in
 * file order and hands each entry to question, which in turn uses texts for the two keys that take
 * one text or a list. The fault list is passed down by reference, so the faults stand in the order
 * they were met, each led by the path of its entry. bystander_answer_faults stands apart: it only
 * reports and returns no answers.
 */
#include "scenario/questions.h"

#include "scenario/scenario_format.h"

#include <algorithm>

namespace tarn {

namespace {

// Reads a key that takes one text or a list of texts. A missing or null key gives no texts and no
// fault; a bad list entry costs only itself, so ["a", 5, "b"] gives "a" and "b" and one fault
// naming index 1.
std::vector<std::string> texts(const Json& object, const char* key, const std::string& where,
                               std::vector<std::string>& faults) {
    std::vector<std::string> out;
    const Json* value = member(object, key);
    if (value == nullptr || value->is_null()) {
        return out;
    }
    if (value->is_string()) {
        out.push_back(value->get<std::string>());
        return out;
    }
    if (!value->is_array()) {
        faults.push_back(where + "." + key + " is neither a list nor a text");
        return out;
    }
    for (std::size_t i = 0; i < value->size(); ++i) {
        if ((*value)[i].is_string() && !(*value)[i].get_ref<const std::string&>().empty()) {
            out.push_back((*value)[i].get<std::string>());
        } else {
            faults.push_back(where + "." + key + "[" + std::to_string(i) + "] is not a set text");
        }
    }
    return out;
}

// Gives no value when the entry cannot be used. The id and the answer are checked first, so an
// entry without them adds one fault and its phrases, patterns and speaker are not looked at.
std::optional<ScenarioQuestion> question(const Json& entry, const std::string& where,
                                         std::vector<std::string>& faults) {
    if (!entry.is_object()) {
        faults.push_back(where + " is not an object");
        return std::nullopt;
    }
    ScenarioQuestion out;
    const std::string* id = text_member(entry, keys::ID);
    if (id == nullptr || id->empty()) {
        faults.push_back(where + ".id is not a set text: the question is passed over");
        return std::nullopt;
    }
    out.id = *id;
    const std::string* answer = text_member(entry, keys::ANSWER);
    if (answer == nullptr || answer->empty()) {
        faults.push_back(where + ".answer is not a set text: the question is passed over");
        return std::nullopt;
    }
    out.answer = *answer;
    out.phrases = texts(entry, keys::PHRASES, where, faults);
    out.patterns = texts(entry, keys::PATTERNS, where, faults);
    // A speaker that is neither word, a null included, is reported, but the question is kept and
    // bystander stays false, which means the patient.
    if (const Json* speaker = member(entry, keys::SPEAKER); speaker != nullptr) {
        if (*speaker == BYSTANDER_SPEAKER) {
            out.bystander = true;
        } else if (*speaker != PATIENT_SPEAKER) {
            faults.push_back(where + ".speaker is neither \"patient\" nor \"bystander\"");
        }
    }
    return out;
}

} // namespace

QuestionsRead read_questions(const Json& document) {
    QuestionsRead read;
    const Json* list = member(document, keys::QUESTIONS);
    if (list == nullptr || list->is_null()) {
        return read;
    }
    if (!list->is_array()) {
        read.faults.emplace_back("questions is not a list");
        return read;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string where = "questions[" + std::to_string(i) + "]";
        auto entry = question((*list)[i], where, read.faults);
        if (!entry) {
            continue;
        }
        // Only questions already kept are compared: an entry passed over for want of an answer
        // does not use up its id, and a later one may still take it. Of two usable entries with
        // equal ids the first wins.
        if (std::ranges::any_of(read.questions, [&](const ScenarioQuestion& earlier) {
                return earlier.id == entry->id;
            })) {
            read.faults.push_back(where + ".id repeats an earlier id: the question is passed over");
            continue;
        }
        read.questions.push_back(std::move(*entry));
    }
    return read;
}

// A bystander that is missing or not an object yields no fault here, nor does a null answer.
std::vector<std::string> bystander_answer_faults(const Json& document) {
    const Json* bystander = member(document, keys::BYSTANDER);
    const Json* answers = bystander != nullptr && bystander->is_object()
                              ? member(*bystander, keys::ANSWERS)
                              : nullptr;
    if (answers == nullptr || answers->is_null()) {
        return {};
    }
    if (!answers->is_object()) {
        return {"bystander.answers is not an object"};
    }
    std::vector<std::string> faults;
    for (const auto& [category, answer] : answers->items()) {
        if (!answer.is_string() && !answer.is_null()) {
            faults.push_back("bystander.answers." + category + " is not a text");
        }
    }
    return faults;
}

} // namespace tarn
