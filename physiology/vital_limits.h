#pragma once

#include "scenario/value_words.h"

#include <functional>
#include <map>
#include <string>

namespace tarn {

// The range a scenario keeps one vital in, both ends included.
struct VitalRange {
    double lowest = 0;
    double highest = 0;
};

// Vital key -> range, from the scenario's `limits`. Empty: every vital is unbounded.
using VitalLimits = std::map<std::string, VitalRange, std::less<>>;

// Reads `limits` from a scenario document. An entry that is not a list of two finite
// numbers, lowest first, is passed over and named to `fault`, as is a `limits` that is
// neither an object nor null.
VitalLimits read_vital_limits(const Json& document,
                              const std::function<void(const std::string&)>& fault);

// `value` as the vital `key` may hold it: a number beyond its range stops at the bound it
// crossed, and an integer stays an integer when a whole number lies at or inside that
// bound. Texts, null and vitals without a range are returned as they are.
Json held_within(const VitalLimits& limits, const std::string& key, Json value);

} // namespace tarn
