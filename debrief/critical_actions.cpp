/*
 * Reads a scenario's critical actions from JSON and judges each against the summary of a session.
 * Reading turns an entry into a kind, a key and an optional time limit, and drops entries that
 * name nothing usable. Judging looks up when the action was first done, in the part of the summary
 * that belongs to its kind, and compares that time with the limit. Interventions are the involved
 * case: several ids may meet one action, and a bleeding treatment may also count through its
 * controlled sites.
 */
#include "debrief/critical_actions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tarn {

namespace {

struct KindKey {
    std::string_view key;
    CriticalAction::Kind kind;
};

// The order matters: read_critical_action takes the first of these keys that yields a name, so an
// entry with both "exam" and "assessment" is read as an assessment.
constexpr std::array<KindKey, 5> ACTION_KEYS = {{
    {"intervention", CriticalAction::Kind::Intervention},
    {"assessment", CriticalAction::Kind::Assessment},
    {"exam", CriticalAction::Kind::Exam},
    {"vital", CriticalAction::Kind::Vital},
    {"question", CriticalAction::Kind::Question},
}};

// The set texts a key names: one text, or for an intervention a list of ids, any of which
// meets the action.
std::vector<std::string> named_keys(const Json& value, CriticalAction::Kind kind) {
    std::vector<std::string> names;
    if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        // Empty and non-string values yield no name. A list under any other kind yields none
        // either, which makes the caller move on to the next key.
        names.push_back(value.get<std::string>());
    } else if (value.is_array() && kind == CriticalAction::Kind::Intervention) {
        for (const Json& id : value) {
            if (id.is_string() && !id.get_ref<const std::string&>().empty()) {
                names.push_back(id.get<std::string>());
            }
        }
    }
    return names;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " or ") + name;
    }
    return text;
}

} // namespace

std::optional<CriticalAction> read_critical_action(const Json& entry) {
    if (!entry.is_object()) {
        return std::nullopt;
    }
    for (const KindKey& kind_key : ACTION_KEYS) {
        auto it = entry.find(std::string(kind_key.key));
        if (it == entry.end()) {
            continue;
        }
        std::vector<std::string> names = named_keys(*it, kind_key.kind);
        if (names.empty()) {
            continue;
        }
        CriticalAction action;
        action.kind = kind_key.kind;
        // There is at least one name here, so front() and begin() + 1 are valid. For the list
        // ["a", "b"] the key is a, the alternatives hold b and the label is "a or b" unless the
        // entry brings its own.
        action.key = names.front();
        action.label = joined(names);
        action.alternatives.assign(names.begin() + 1, names.end());
        if (auto label = entry.find("label"); label != entry.end() && label->is_string()) {
            action.label = label->get<std::string>();
        }
        // A limit that is negative or not a number is ignored, which leaves the action without
        // one; 0 is kept as a real limit.
        if (auto within = entry.find("within_seconds");
            within != entry.end() && within->is_number() && within->get<double>() >= 0) {
            action.within_seconds = within->get<double>();
        }
        return action;
    }
    return std::nullopt;
}

namespace {

std::optional<double> first_in(const std::vector<FirstDone>& list, const std::string& key) {
    for (const FirstDone& item : list) {
        if (item.key == key) {
            // The item may be listed without a time, so an empty result means either not listed or
            // listed but not done.
            return item.seconds;
        }
    }
    return std::nullopt;
}

// A treatment that controls bleeding is done too once the panel's Tourniquet or Pressure
// Dressing buttons have controlled every one of its sites: when the last of them was.
std::optional<double> bleeding_controlled_at(const std::string& id, const DebriefSummary& summary) {
    auto sites = summary.bleeding_treatments.find(id);
    // An empty list has to stop here: the loop below would leave the time at 0 and count the
    // treatment as done at the very start.
    if (sites == summary.bleeding_treatments.end() || !sites->is_array() || sites->empty()) {
        return std::nullopt;
    }
    double last = 0;
    for (const Json& site : *sites) {
        // The map is keyed by the site's JSON text, so a site that is a string is looked up with
        // its quotes. Whatever fills the map has to use the same form.
        auto controlled = summary.bleeding_controlled.find(site.dump());
        if (controlled == summary.bleeding_controlled.end()) {
            return std::nullopt;
        }
        // The latest site decides: with sites controlled at 40 and 95 seconds the treatment counts
        // as done at 95. A single uncontrolled site has already returned nothing.
        last = std::max(last, controlled->second);
    }
    return last;
}

std::optional<double> intervention_done_at(const std::string& id, const DebriefSummary& summary) {
    // A recorded giving settles the time; the sites are consulted only when the id was not given.
    if (auto given = summary.first_given.find(id); given != summary.first_given.end()) {
        return given->second;
    }
    return bleeding_controlled_at(id, summary);
}

std::optional<double> done_at(const CriticalAction& action, const DebriefSummary& summary) {
    switch (action.kind) {
    case CriticalAction::Kind::Intervention: {
        std::optional<double> first = intervention_done_at(action.key, summary);
        for (const std::string& id : action.alternatives) {
            // The earliest of all the ids counts: with the key given at 200 seconds and an
            // alternative at 90, the action was done at 90. An id that was not given leaves the
            // earlier find as it is.
            if (auto at = intervention_done_at(id, summary); at && (!first || *at < *first)) {
                first = at;
            }
        }
        return first;
    }
    case CriticalAction::Kind::Assessment:
        return first_in(summary.history, action.key);
    case CriticalAction::Kind::Exam:
        return first_in(summary.exam_regions, action.key);
    case CriticalAction::Kind::Vital:
        return first_in(summary.vital_requests, action.key);
    case CriticalAction::Kind::Question:
        if (auto asked = summary.questions_asked.find(action.key);
            asked != summary.questions_asked.end()) {
            return asked->second;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::vector<CriticalAction> read_critical_actions(const Json& list) {
    std::vector<CriticalAction> actions;
    // A scenario without a proper list has no actions, and the debrief then leaves the whole
    // section out.
    if (!list.is_array()) {
        return actions;
    }
    for (const Json& entry : list) {
        if (auto action = read_critical_action(entry)) {
            actions.push_back(std::move(*action));
        }
    }
    return actions;
}

std::vector<CriticalActionResult> judge_critical_actions(const std::vector<CriticalAction>& actions,
                                                         const DebriefSummary& summary) {
    std::vector<CriticalActionResult> results;
    for (const CriticalAction& action : actions) {
        // Missed stands unless a time was found. There is one result per action, in the order of
        // the list.
        CriticalActionResult result{action, CriticalActionResult::Outcome::Missed,
                                    done_at(action, summary)};
        if (result.done_at) {
            // The limit itself is still in time: with 120 seconds allowed, 120 is met and 120.5 is
            // late. Without a limit, any time found is met.
            const bool in_time =
                !action.within_seconds || *result.done_at <= *action.within_seconds;
            result.outcome =
                in_time ? CriticalActionResult::Outcome::Met : CriticalActionResult::Outcome::Late;
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace tarn
