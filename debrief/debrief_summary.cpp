/*
 * Folds a session's recorded events into the summary the debrief shows. The checklists of history
 * items, body regions and readings are filled in first with no times, so whatever was not done
 * still appears. Each event then passes through add_event, which picks the fields to update by the
 * event's kind and skips kinds it does not know. A missing or wrongly typed member reads as empty
 * text, zero or null. Where a first time is kept, it is the first in record order, so events must
 * be passed in the order they happened.
 */
#include "debrief/debrief_summary.h"

#include "debrief/chart_vitals.h"
#include "voice/body_regions.h"

#include <array>
#include <cctype>
#include <string_view>

namespace tarn {

namespace {

struct Item {
    std::string_view key;
    std::string_view label;
};

// The keys are compared exactly with the "assessment" category of a heard event, and the order
// here is the order of the summary's list. The array size must follow the entries: a larger one
// would add blank items.
constexpr std::array<Item, 13> HISTORY_ITEMS = {{
    {"onset", "Onset (O)"},
    {"provocation", "Provocation (P)"},
    {"quality", "Quality (Q)"},
    {"radiation", "Radiation (R)"},
    {"severity", "Severity (S)"},
    {"time", "Time (T)"},
    {"symptoms", "Signs and symptoms (S)"},
    {"allergies", "Allergies (A)"},
    {"medications", "Medications (M)"},
    {"history", "Past medical history (P)"},
    {"last_oral", "Last oral intake (L)"},
    {"events", "Events leading up (E)"},
    {"orientation", "Orientation"},
}};

constexpr std::array<Item, 8> READINGS = {{
    {"pulse", "Pulse"},
    {"bp", "Blood pressure"},
    {"spo2", "SpO2"},
    {"resp_rate", "Respiratory rate"},
    {"etco2", "End-tidal CO2"},
    {"bgl", "Blood glucose"},
    {"temperature", "Temperature"},
    {"ecg", "ECG rhythm"},
}};

// Turns a region's key into its label, so "left_forearm" becomes "Left forearm"; only the first
// letter is raised.
std::string region_label(std::string_view key) {
    std::string label(key);
    for (char& c : label) {
        if (c == '_') {
            c = ' ';
        }
    }
    if (!label.empty() && label[0] >= 'a' && label[0] <= 'z') {
        label[0] = static_cast<char>(label[0] - 'a' + 'A');
    }
    return label;
}

template <std::size_t N> std::vector<FirstDone> not_done(const std::array<Item, N>& items) {
    std::vector<FirstDone> list;
    for (const Item& item : items) {
        list.push_back({std::string(item.key), std::string(item.label), std::nullopt});
    }
    return list;
}

// A member that is absent or not a string gives empty text, so an event without a readable kind
// matches no branch of add_event.
std::string text_of(const Json& event, const char* key) {
    auto it = event.find(key);
    return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json member_or_null(const Json& event, const char* key) {
    auto it = event.find(key);
    return it != event.end() ? *it : Json();
}

// An event without a numeric time counts as 0 seconds and so cannot lengthen the session.
double seconds_of(const Json& event) {
    auto it = event.find("t");
    return it != event.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Sets the time only while it is unset, so repeats leave the first one standing. A key that is not
// in the list changes nothing, as no item is ever added here.
void mark_done(std::vector<FirstDone>& list, const std::string& key, double seconds) {
    for (FirstDone& item : list) {
        if (item.key == key && !item.seconds) {
            item.seconds = seconds;
        }
    }
}

void add_values(DebriefSummary& summary, const Json& values, double seconds) {
    if (!values.is_object()) {
        return;
    }
    for (const auto& [name, value] : values.items()) {
        if (charted_vital(name)) {
            if (value.is_number()) {
                summary.vitals[name].emplace_back(seconds, value.get<double>());
            }
            // A charted vital never reaches other_values: one that is not a number is dropped,
            // since a series holds only numbers.
            continue;
        }
        auto [other, first] = summary.other_values.try_emplace(name);
        if (first) {
            other->second.first = value;
            other->second.first_seconds = seconds;
        } else {
            // Counts every later record of the key, even one with an equal value: "A", "B", "B"
            // gives 2 changes, with first "A" and last "B".
            ++other->second.changes;
        }
        other->second.last = value;
        other->second.last_seconds = seconds;
    }
}

void add_heard(DebriefSummary& summary, const Json& event, double seconds) {
    auto understood = event.find("understood");
    if (understood == event.end() || !understood->is_object()) {
        return;
    }
    if (auto category = understood->find("assessment");
        category != understood->end() && category->is_string()) {
        mark_done(summary.history, category->get<std::string>(), seconds);
    }
    if (auto question = understood->find("question");
        question != understood->end() && question->is_string()) {
        // emplace leaves an existing entry alone, so asking again keeps the first time.
        summary.questions_asked.emplace(question->get<std::string>(), seconds);
    }
}

void add_bleeding(DebriefSummary& summary, const Json& ids, double seconds) {
    if (!ids.is_array()) {
        return;
    }
    for (const Json& id : ids) {
        // Writing the id as JSON keeps the number 3 and the text "3" apart, the latter keeping its
        // quotes. A lookup must build its key the same way.
        summary.bleeding_controlled.emplace(id.dump(), seconds);
    }
}

// Only a JSON integer counts: 2 gives 2, while 2.0, text or a missing member gives 0.
std::int64_t whole_of(const Json& event, const char* key) {
    const Json value = member_or_null(event, key);
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

TimedIntervention given_intervention(const Json& event, double seconds) {
    TimedIntervention given;
    given.seconds = seconds;
    given.id = text_of(event, "id");
    given.label = text_of(event, "label");
    given.wrong = text_of(event, "wrong");
    given.count = whole_of(event, "count");
    given.of = whole_of(event, "of");
    // True only for the JSON boolean true; null from a missing member, or the number 1, compares
    // unequal.
    given.too_soon = member_or_null(event, "too_soon") == true;
    return given;
}

// A bleeding-control button's use, listed with the interventions: "Tourniquet: Left
// forearm".
TimedIntervention bleeding_control(const Json& event, double seconds) {
    TimedIntervention given;
    given.seconds = seconds;
    given.id = text_of(event, "method");
    std::string label = given.id;
    if (!label.empty()) {
        // toupper is undefined for negative values other than EOF, so the char goes through
        // unsigned char first.
        label[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(label[0])));
    }
    const Json sites = member_or_null(event, "sites");
    std::string where;
    // Anything but an array skips the loop and leaves the place empty, which the label then words
    // as no uncontrolled site.
    for (std::size_t i = 0; sites.is_array() && i < sites.size(); ++i) {
        where += (i > 0 ? ", " : "") +
                 (sites[i].is_string() ? sites[i].get<std::string>() : sites[i].dump());
    }
    given.label = label + ": " + (where.empty() ? "no uncontrolled site" : where);
    return given;
}

void add_event(DebriefSummary& summary, const Json& event) {
    const std::string kind = text_of(event, "event");
    const double seconds = seconds_of(event);
    // Takes the largest time seen, so a record that stops before its end event still has a
    // duration.
    summary.duration_seconds = std::max(summary.duration_seconds, seconds);
    if (kind == "start") {
        summary.scenario = text_of(event, "scenario");
        summary.title = text_of(event, "title");
        summary.started = text_of(event, "wall");
        add_values(summary, member_or_null(event, "vitals"), seconds);
        summary.critical_actions = member_or_null(event, "critical_actions");
        // Replaces the default empty object only with another object, so readers can rely on the
        // type.
        if (const Json treatments = member_or_null(event, "bleeding_treatments");
            treatments.is_object()) {
            summary.bleeding_treatments = treatments;
        }
    } else if (kind == "bleeding") {
        add_bleeding(summary, member_or_null(event, "ids"), seconds);
        summary.interventions.push_back(bleeding_control(event, seconds));
    } else if (kind == "heard") {
        add_heard(summary, event, seconds);
    } else if (kind == "exam") {
        mark_done(summary.exam_regions, text_of(event, "region"), seconds);
    } else if (kind == "reading") {
        mark_done(summary.vital_requests, text_of(event, "reading"), seconds);
    } else if (kind == "vitals") {
        add_values(summary, member_or_null(event, "values"), seconds);
        const std::string cause = text_of(event, "cause");
        // Changes with other causes still enter the series above but are not counted as steps.
        if (cause == "progression" || cause == "forced") {
            summary.progression_steps.push_back(seconds);
        }
    } else if (kind == "stage") {
        if (text_of(event, "cause") != "start") {
            summary.stages_entered.push_back({seconds, text_of(event, "stage")});
        }
    } else if (kind == "intervention") {
        // The list takes every giving, while first_given keeps only the first for each id.
        summary.first_given.emplace(text_of(event, "id"), seconds);
        summary.interventions.push_back(given_intervention(event, seconds));
    } else if (kind == "line") {
        summary.transcript.push_back({seconds, text_of(event, "text")});
    } else if (kind == "end") {
        summary.ended = true;
    }
}

} // namespace

DebriefSummary summarise_session(const SessionRecord& record) {
    DebriefSummary summary;
    summary.history = not_done(HISTORY_ITEMS);
    summary.vital_requests = not_done(READINGS);
    for (const BodyRegion& region : BODY_REGION_TABLE) {
        summary.exam_regions.push_back(
            {std::string(region.key), region_label(region.key), std::nullopt});
    }
    for (const Json& event : record.events) {
        add_event(summary, event);
    }
    return summary;
}

} // namespace tarn
