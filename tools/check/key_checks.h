#pragma once

#include "scenario/value_words.h"
#include "tools/check/finding.h"

namespace tarn::check {

// Walks the document along the format's table of keys: keys the table does not know (with
// the nearest known key), values of a kind the key does not take, keys of a change set or
// of the drift amounts that are not vitals of this scenario, and alternative keys that are
// never read because the first one is set.
Findings check_keys(const Json& document);

} // namespace tarn::check
