#pragma once

#include "session/session.h"

#include <string>
#include <vector>

namespace tarn {

// What one progression tick found due: the interval's application, and the change sets
// of the timeline steps that fell due, in list order.
struct ProgressionDue {
    bool apply_interval = false;
    std::vector<Json> timeline_changes;
};

// One pass of the progression worker at time `now`, under the session lock. Updates the
// bookkeeping fields and returns what must be applied on the GUI thread.
ProgressionDue progression_tick(Session& session, double now);

// The interval progression's change set, or nothing when the document has none.
std::optional<Json> interval_changes(const Json& document);

// The progression the session follows: the scenario's, unless an intervention stopped
// (nullptr) or replaced it.
const Json* current_progression(const Session& session);
std::optional<Json> current_interval_changes(const Session& session);

// What the instructor's "Force Progression" does.
struct ForcedProgression {
    enum class Kind { NotRunning, NoProgression, AllApplied, ApplyInterval, ApplyStep, Nothing };
    Kind kind = Kind::Nothing;
    Json changes; // the step's change set, for ApplyStep
};

// Decides and books a forced progression (under the session lock). An interval
// progression is applied by the caller, which then restarts the interval timer.
ForcedProgression force_progression_step(Session& session);

} // namespace tarn
