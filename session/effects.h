#pragma once

#include "scenario/value_words.h"
#include "voice/responses.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarn {

// What an operation on the session asks the shell to do, in order, once the session lock
// is released. Append, Speak and ShowBox are the dialogue rules' own steps.

// The monitor row shows the vital state anew.
struct RefreshMonitor {
    bool operator==(const RefreshMonitor&) const = default;
};

// A record for the usage log.
struct UsageRecord {
    enum class Kind { ScenarioStarted, ScenarioEnded } kind;
    std::string scenario_name;
    std::int64_t seconds = 0; // how long it ran, for ScenarioEnded
    bool operator==(const UsageRecord&) const = default;
};

// A diagnostic line for the console.
struct ConsoleLine {
    std::string text;
    bool operator==(const ConsoleLine&) const = default;
};

// A change set that a timed worker found due: applied later, on the GUI thread, by
// apply_due_changes. Without changes it is the interval progression as it stands then.
struct ApplyDueChanges {
    std::optional<Json> changes;
    bool from_intervention = false; // a treatment's effect rather than the course's step
    bool operator==(const ApplyDueChanges&) const = default;
};

// Facts for the session record, with the scenario clock when they were taken (nothing
// once End has stopped it).
struct RecordEvents {
    std::optional<double> seconds;
    std::vector<Json> events;
    bool operator==(const RecordEvents&) const = default;
};

using Effect = std::variant<Append, Speak, ShowBox, RefreshMonitor, UsageRecord, ConsoleLine,
                            ApplyDueChanges, RecordEvents>;
using Effects = std::vector<Effect>;

// Gives every patient's and bystander's line among the effects the session's voices. The
// shell calls it on the effects of every operation, under the session lock, so that each
// kind of line, now and later, speaks in the scenario's voice.
void give_voices(Effects& effects, PatientVoice patient, PatientVoice bystander);

// Adds a dialogue plan's steps; a failed plan adds its error as a console line, behind
// `error_prefix`. Returns whether the plan succeeded.
bool add_plan(Effects& effects, const ResponsePlan& plan, const std::string& error_prefix = {});

std::ostream& operator<<(std::ostream& out, const RefreshMonitor& effect);
std::ostream& operator<<(std::ostream& out, const UsageRecord& effect);
std::ostream& operator<<(std::ostream& out, const ConsoleLine& effect);
std::ostream& operator<<(std::ostream& out, const ApplyDueChanges& effect);
std::ostream& operator<<(std::ostream& out, const RecordEvents& effect);
std::ostream& operator<<(std::ostream& out, const Effect& effect);

} // namespace tarn
