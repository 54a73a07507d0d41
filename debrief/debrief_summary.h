#pragma once

#include "record/session_record.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarn {

// When something was first done in a session, if it was: an assessment item asked, a body
// region examined, a vital sign requested.
struct FirstDone {
    std::string key;   // the record's name for it: "onset", "chest", "bp"
    std::string label; // as the report shows it: "Onset (O)", "Chest", "Blood pressure"
    std::optional<double> seconds;
};

struct TimedIntervention {
    double seconds = 0;
    std::string id;
    std::string label;
    std::string wrong;      // why it is wrong for this patient; empty when it is not
    std::int64_t count = 0; // of a repeatable one: which giving ("2" of "4"); 0 otherwise
    std::int64_t of = 0;    // how many it may have; 0: no limit
    bool too_soon = false;  // within its minimum interval: not applied
};

struct TimedLine {
    double seconds = 0;
    std::string text;
};

// One vital over the session: (seconds, value) at Start and at every change.
using VitalSeries = std::vector<std::pair<double, double>>;

// A recorded value the chart does not draw: its first and last value, and when.
struct OtherValue {
    Json first;
    double first_seconds = 0;
    Json last;
    double last_seconds = 0;
    std::size_t changes = 0; // after the first
};

// What the debrief shows, read from a session record.
struct DebriefSummary {
    std::string scenario;
    std::string title;   // the scenario's own title, when it has one
    std::string started; // wall-clock text of Start, as recorded (ISO 8601)
    // Start as the reader's locale writes it; the shell sets it, the page falls back on
    // `started` without it.
    std::string started_shown;
    double duration_seconds = 0;
    bool ended = false; // false: the record stops before End (the program was closed or failed)
    std::vector<FirstDone> history;      // OPQRST, SAMPLE, orientation, in that order
    std::vector<FirstDone> exam_regions; // every body region, in the body's order
    std::vector<FirstDone> vital_requests;
    std::vector<TimedIntervention> interventions;
    std::vector<double> progression_steps;          // times the course stepped on its own
    std::vector<TimedLine> stages_entered;          // each stage entered after Start, by id
    std::map<std::string, VitalSeries> vitals;      // the chart's vitals (chart_vitals.h), numeric
    std::map<std::string, OtherValue> other_values; // every other key of the vital state
    std::map<std::string, double> first_given;      // each intervention's first time
    std::map<std::string, double> questions_asked;  // each of the scenario's questions, first time
    std::vector<TimedLine> transcript;
    Json critical_actions = Json::array(); // the scenario's list, as Start recorded it
    // Each treatment that controls bleeding, with the ids of its sites, as Start recorded it.
    Json bleeding_treatments = Json::object();
    // When each bleeding site was first controlled, by its id written as JSON.
    std::map<std::string, double> bleeding_controlled;
};

// One pass over the record's events.
DebriefSummary summarise_session(const SessionRecord& record);

} // namespace tarn
