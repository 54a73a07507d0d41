#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tarn {

// How a vital's value is written into any text: an integer without a decimal point,
// a real in the shortest form that reads back as the same number and always with a
// fractional part (98.0), in exponent form below 1e-4 and from 1e16 (1e-05, 1e+16),
// and a text unchanged.
std::string printed_value(const nlohmann::json& value);

// The real-number part of the rule on its own.
std::string printed_real(double value);

} // namespace tarn
