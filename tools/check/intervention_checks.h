#pragma once

#include "scenario/value_words.h"
#include "tools/check/finding.h"

namespace tarn::check {

// What the key table cannot see in `interventions` and `critical_actions`: ids missing or
// repeated, bleeding sites and actions that name nothing of this scenario, an empty reason
// for a wrong treatment, spoken forms a question could hold, and each replacing progression
// run as a course of its own (given at Start for `minutes`).
Findings check_interventions(const Json& document, int minutes);

} // namespace tarn::check
