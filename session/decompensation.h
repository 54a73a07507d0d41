#pragma once

#include "session/session.h"

#include <optional>
#include <string>

namespace tarn {

// What one decompensation tick did: a drift step (the refresh and the deteriorating
// line follow on the GUI thread) and the patient's line when consciousness worsened.
struct DecompensationStep {
    bool drifted = false;
    std::optional<std::string> altered_line; // said at once, then written to the transcript
};

// One pass of the decompensation worker at time `now`, under the session lock: drift
// while an uncontrolled site bleeds past the trigger time, at the pace of tick_seconds,
// and the change of consciousness once.
DecompensationStep decompensation_tick(Session& session, double now);

} // namespace tarn
