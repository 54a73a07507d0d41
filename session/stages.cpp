/*
 * Keeps at most one stage of a scenario in force and shapes the patient's speech by it. Lookups by
 * id and by test both end in one helper, which swaps the override texts, moves the session's stage
 * index and writes a record entry. The session holds the overrides and also the keys the stage
 * wrote, so that the next change can take back just those. The speech filter only reads that state
 * and rewrites a batch of effects.
 */
#include "session/stages.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tarn {

namespace {

// The most words a patient who speaks in words only says at a time.
constexpr std::size_t WORDS_ONLY = 3;

// Overrides under keys outside the set survive. The set is emptied as well, ready for the next
// stage's keys.
void take_back(std::map<std::string, std::string>& overrides, std::set<std::string>& set_by_stage) {
    for (const std::string& key : set_by_stage) {
        overrides.erase(key);
    }
    set_by_stage.clear();
}

// Replaces a text already held under the same key; the key then counts as the stage's own and goes
// at the next take_back.
void put(std::map<std::string, std::string>& overrides, std::set<std::string>& set_by_stage,
         const std::map<std::string, std::string>& texts) {
    for (const auto& [key, text] : texts) {
        overrides[key] = text;
        set_by_stage.insert(key);
    }
}

void enter(Session& session, std::size_t index, const char* cause) {
    // An empty `stage` equals no index, so the first entry goes through.
    if (session.stage == index) {
        return;
    }
    const Stage& stage = session.stages[index];
    // Old texts go before new ones come: if both stages set "onset", taking back last would erase
    // the new answer.
    take_back(session.answer_overrides, session.stage_answers);
    take_back(session.finding_overrides, session.stage_findings);
    put(session.answer_overrides, session.stage_answers, stage.answers);
    put(session.finding_overrides, session.stage_findings, stage.findings);
    session.stage = index;
    session.note({{"event", "stage"}, {"stage", stage.id}, {"cause", cause}});
}

// With several matches the first in scenario order wins, even if it is already in force and
// nothing changes. Without a match the session stays as it is.
template <typename Test> void enter_first(Session& session, Test test, const char* cause) {
    for (std::size_t i = 0; i < session.stages.size(); ++i) {
        if (test(session.stages[i])) {
            enter(session, i, cause);
            return;
        }
    }
}

std::string cut_short(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    if (words.size() <= WORDS_ONLY) {
        return text;
    }
    std::string out;
    for (std::size_t i = 0; i < WORDS_ONLY; ++i) {
        out += (i ? " " : "") + words[i];
    }
    // "My chest hurts, badly" keeps "My chest hurts," and loses the comma here, giving "My chest
    // hurts...". The cast is needed because ispunct is undefined for negative char values.
    while (!out.empty() && std::ispunct(static_cast<unsigned char>(out.back())) != 0) {
        out.pop_back();
    }
    return out + "...";
}

constexpr std::string_view PATIENT_PREFIX = "PATIENT: ";

} // namespace

// The pointer goes into session.stages and holds only while that container is unchanged.
const Stage* current_stage(const Session& session) {
    return session.stage ? &session.stages[*session.stage] : nullptr;
}

bool enter_stage(Session& session, const std::string& id, const char* cause) {
    auto it = std::ranges::find(session.stages, id, &Stage::id);
    if (it == session.stages.end()) {
        return false;
    }
    enter(session, static_cast<std::size_t>(it - session.stages.begin()), cause);
    return true;
}

void enter_stage_of_step(Session& session, std::int64_t step) {
    enter_first(
        session, [step](const Stage& stage) { return stage.step == step; }, "step");
}

void enter_stage_of_intervention(Session& session, const std::string& id) {
    enter_first(
        session, [&id](const Stage& stage) { return stage.intervention == id; }, "intervention");
}

void enter_stage_at_start(Session& session) {
    enter_first(
        session, [](const Stage& stage) { return stage.at_start; }, "start");
}

void enter_stage_of_deterioration(Session& session) {
    enter_first(
        session, [](const Stage& stage) { return stage.deteriorating; }, "deteriorating");
}

Effects spoken_as_the_stage_allows(const Session& session, Effects effects) {
    const Stage* stage = current_stage(session);
    if (stage == nullptr || stage->speech == Speech::Normal) {
        return effects;
    }
    Effects out;
    for (Effect& effect : effects) {
        auto* speak = std::get_if<Speak>(&effect);
        auto* append = std::get_if<Append>(&effect);
        const bool patient_line = append != nullptr && append->text.starts_with(PATIENT_PREFIX);
        if (speak != nullptr && speak->voice == Voice::Patient) {
            if (stage->speech == Speech::None) {
                continue;
            }
            speak->text = cut_short(speak->text);
        } else if (patient_line) {
            if (stage->speech == Speech::None) {
                continue;
            }
            std::string said = append->text.substr(PATIENT_PREFIX.size());
            // The break is set aside because shortening drops trailing whitespace: "PATIENT: It
            // started an hour ago.\n" becomes "PATIENT: It started an...\n".
            const bool line_break = said.ends_with('\n');
            if (line_break) {
                said.pop_back();
            }
            append->text = std::string(PATIENT_PREFIX) + cut_short(said) + (line_break ? "\n" : "");
        }
        out.push_back(std::move(effect));
    }
    return out;
}

namespace op {

// An unknown id changes nothing and only yields a console line. Choosing the stage in force still
// refreshes the monitor.
Effects choose_stage(Session& session, const std::string& id) {
    if (!session.running || !session.has_scenario()) {
        return {ShowBox{BoxKind::Warning, "No scenario running"}};
    }
    if (!enter_stage(session, id, "instructor")) {
        return {ConsoleLine{"No stage \"" + id + "\" in this scenario"}};
    }
    return {RefreshMonitor{}};
}

} // namespace op
} // namespace tarn
