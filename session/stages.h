#pragma once

#include "session/effects.h"
#include "session/session.h"

#include <cstdint>
#include <string>

namespace tarn {

// The stage in force, or nullptr before any was entered.
const Stage* current_stage(const Session& session);

// Enters a stage: its answers and findings take the place of those the last stage set
// (an intervention's since then stay), and the record notes it. Entering the stage in
// force does nothing. Returns false for an id the scenario does not have.
bool enter_stage(Session& session, const std::string& id, const char* cause);

// What enters a stage on its own: a step of the top-level timeline applied (from 1), an
// intervention given, the consciousness change.
void enter_stage_of_step(Session& session, std::int64_t step);
void enter_stage_of_intervention(Session& session, const std::string& id);
void enter_stage_of_deterioration(Session& session);
// The stage a scenario puts in force at Start (`at_start`), if it has one.
void enter_stage_at_start(Session& session);

// The patient's answers as the stage in force lets him speak: with "words" a spoken answer
// longer than a few words is cut short; with "none" the patient says nothing (his lines are
// dropped), while findings, the monitor and the bystander go on.
Effects spoken_as_the_stage_allows(const Session& session, Effects effects);

namespace op {
// The instructor's choice of stage (the panel's drop-down, the console's `stage`).
Effects choose_stage(Session& session, const std::string& id);
} // namespace op

} // namespace tarn
