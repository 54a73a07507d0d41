#pragma once

#include "scenario/value_words.h"

#include <optional>
#include <string>

namespace tarn {

// A vital holds a value when it is a number or a non-empty text; null (and an empty
// text) is an empty vital. Zero is a reading like any other: a pulse lowered to 0 can
// be raised again, drift on and be shown.
bool vital_has_value(const Json* value);

// The sum of two numbers: integer plus integer stays an integer, anything with a real
// is a real. An integer sum that does not fit in 64 bits becomes a real.
Json add_numbers(const Json& a, const Json& b);

// A text in delta form: after trimming, a sign followed by digits with at most one
// point and at least one digit ("+6", "-4.5", "+6.0" which reads as the integer 6).
std::optional<Json> parse_delta(const std::string& text);

} // namespace tarn
