#pragma once

#include "scenario/value_words.h"
#include "tools/check/finding.h"

namespace tarn::check {

// Stages that name a step or an intervention the scenario does not have, or categories and
// regions that name nothing; the scenario's own questions that the trigger table would take
// first, or that nothing asks; repeated outcomes and critical actions naming unknown ids;
// two interventions of one drug on one route, of which words can reach only the first.
Findings check_course_keys(const Json& document);

} // namespace tarn::check
