#pragma once

// The scenario's `interventions`: treatments the trainee gives or the instructor records,
// read once at Start into plain values. What giving one does lives in session/.

#include "scenario/value_words.h"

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

    bool empty() const {
        return changes.empty() && answers.empty() && findings.empty() && !response;
    }
};

struct DelayedMoment {
    double after_seconds = 0.0;
    InterventionMoment moment;
};

struct Intervention {
    enum class ProgressionAction { Keep, Stop, Replace };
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
};

struct InterventionsRead {
    std::vector<Intervention> interventions; // file order; entries without a usable id left out
    std::vector<std::string> faults;         // "interventions[2].label is not a text"
};

InterventionsRead read_interventions(const Json& document);

} // namespace tarn
