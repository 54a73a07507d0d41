#pragma once

#include "scenario/value_words.h"
#include "tools/check/finding.h"

namespace tarn::check {

// Asks the program's own responders every assessment category the trainee's questions
// select and examines every body region: a category left to "I'm not sure." is a warning;
// a region left to the default finding ("No significant findings.") is a note, since an
// unremarkable region is often meant.
Findings check_answers(const Json& document);

} // namespace tarn::check
