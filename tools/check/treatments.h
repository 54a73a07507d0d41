#pragma once

#include "tools/check/course.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarn::check {

// "ID@SECONDS", the seconds a whole number from 0; nothing when malformed.
std::optional<Treatment> parse_treatment(std::string_view text);

// Every intervention that the scenario's critical actions name, each given at its time
// limit (at Start when it has none; a limit past the largest second at that second).
Treatments critical_treatments(const Json& document);

// The first id among `treatments` that names no intervention of the scenario.
std::optional<std::string> unknown_intervention(const Json& document, const Treatments& treatments);

} // namespace tarn::check
