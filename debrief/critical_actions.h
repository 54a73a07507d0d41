#pragma once

#include "debrief/debrief_summary.h"

#include <optional>
#include <string>
#include <vector>

namespace tarn {

// One of the scenario's critical actions: something the trainee must do, and by when.
struct CriticalAction {
    enum class Kind { Intervention, Assessment, Exam, Vital, Question };
    Kind kind = Kind::Intervention;
    std::string
        key; // the intervention's id, assessment category, body region, reading or question id
    std::string label;                    // as the report shows it
    std::optional<double> within_seconds; // none: any time before End is in time
    // For an intervention: further ids that meet it as well as `key` does.
    std::vector<std::string> alternatives;
};

// One entry of a scenario's `critical_actions` list; nothing when it names no action.
std::optional<CriticalAction> read_critical_action(const Json& entry);

// The actions of a scenario's `critical_actions` list; entries that name no action are
// left out.
std::vector<CriticalAction> read_critical_actions(const Json& list);

struct CriticalActionResult {
    enum class Outcome { Met, Late, Missed };
    CriticalAction action;
    Outcome outcome = Outcome::Missed;
    std::optional<double> done_at;
};

std::vector<CriticalActionResult> judge_critical_actions(const std::vector<CriticalAction>& actions,
                                                         const DebriefSummary& summary);

} // namespace tarn
