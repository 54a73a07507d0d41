#pragma once

// The scenario's `interventions`: treatments the trainee gives or the instructor records,
// read once at Start into plain values. What giving one does lives in session/.

#include "scenario/value_words.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// What an intervention does at one moment: when it is given, or a set time after.
struct InterventionMoment {
    Json changes = Json::object();               // a change set, applied as progression's are
    std::map<std::string, std::string> answers;  // assessment category -> answer from then on
    std::map<std::string, std::string> findings; // body region -> finding from then on
    std::optional<std::string> response;         // the patient's words
    bool bystander_responds = false;             // ... or the bystander's

    bool empty() const {
        return changes.empty() && answers.empty() && findings.empty() && !response;
    }
};

struct DelayedMoment {
    double after_seconds = 0.0;
    InterventionMoment moment;
};

enum class ProgressionAction { Keep, Stop, Replace };

// An effect that comes with one giving of a repeatable intervention once its conditions
// hold, at most once a run.
struct InterventionOutcome {
    std::int64_t count = 1;                     // the giving is at least the count-th
    std::optional<double> first_within_seconds; // the first giving came this soon after Start
    std::optional<double> first_after_seconds;  // or later than this
    std::vector<std::string> with;              // ids of interventions given before
    InterventionMoment moment;
    ProgressionAction progression = ProgressionAction::Keep;
    Json replacement;
};

struct Intervention {
    using ProgressionAction = tarn::ProgressionAction;
    enum class DecompensationAction { Keep, Halt, Restart };

    std::string id;
    std::string label;
    std::vector<std::string> spoken_forms; // as written; matched on normalised words
    InterventionMoment given;
    std::vector<DelayedMoment> delayed; // in file order
    ProgressionAction progression = ProgressionAction::Keep;
    Json replacement; // the progression that takes over, for Replace
    DecompensationAction decompensation = DecompensationAction::Keep;
    std::vector<Json> controls_bleeding; // bleeding-site ids
    std::optional<std::string> wrong;    // why it is wrong for this patient
    std::int64_t times = 1;              // how often it acts; 0: without limit
    double min_interval_seconds = 0.0;   // a giving sooner after the last is not applied
    std::vector<InterventionOutcome> outcomes;
    std::string drug;  // the drug's name (drug_name), empty when not set
    std::string route; // the route's name (route_name), empty when not set
    // The stages whose words it hears ("" before any stage); every stage when not set.
    std::optional<std::vector<std::string>> heard_in_stages;

    bool repeatable() const { return times != 1; }
};

struct InterventionsRead {
    std::vector<Intervention> interventions; // file order; entries without a usable id left out
    std::vector<std::string> faults;         // "interventions[2].label is not a text"
};

InterventionsRead read_interventions(const Json& document);

} // namespace tarn
