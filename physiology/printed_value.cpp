/*
 * Turns a JSON value into display text: strings without quotes, integers in full, reals with a
 * decimal point or an exponent, anything else as dumped JSON. A finite, non-zero real is split
 * into its digits and decimal exponent, and its magnitude then picks the layout.
 */
#include "physiology/printed_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarn {
namespace {

// Shortest round-trip digits and decimal exponent: 1234.5 -> ("12345", 3), where the
// exponent is that of the first digit.
void shortest_digits(double value, std::string& digits, int& exponent) {
    // The shortest scientific form of a double takes at most 24 characters, so the conversion
    // fits.
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    auto e = text.find('e');
    exponent = std::atoi(text.c_str() + e + 1);
    for (char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            // Appends, so the caller must pass `digits` in empty.
            digits.push_back(c);
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

std::string plain_layout(const std::string& digits, int exponent) {
    std::string text;
    // 0.05 arrives as "5" with exponent -2: one zero goes between the point and the digits.
    if (exponent < 0) {
        text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (auto point = static_cast<std::size_t>(exponent) + 1; point >= digits.size()) {
        // 120 arrives as "12" with exponent 2: the point belongs after three digits, so one zero
        // is padded and ".0" marks it as a real.
        text = digits + std::string(point - digits.size(), '0') + ".0";
    } else {
        text = digits.substr(0, point) + "." + digits.substr(point);
    }
    return text;
}

std::string exponent_layout(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1) {
        text += '.';
        text.append(digits, 1);
    }
    std::string power = std::to_string(std::abs(exponent));
    // At least two exponent digits: 0.00001 gives "1e-05".
    if (power.size() < 2) {
        power.insert(power.begin(), '0');
    }
    return text + (exponent < 0 ? "e-" : "e+") + power;
}

} // namespace

std::string printed_real(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // signbit also catches negative zero, which a comparison with 0 would miss, so it prints
    // "-0.0".
    std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0.0) {
        return sign + "0.0";
    }
    std::string digits;
    int exponent = 0;
    shortest_digits(std::fabs(value), digits, exponent);
    // 0.0001 is the smallest power of ten still written plainly; from 1e16 upwards the exponent
    // form takes over.
    bool plain = exponent >= -4 && exponent < 16;
    return sign + (plain ? plain_layout(digits, exponent) : exponent_layout(digits, exponent));
}

std::string printed_value(const nlohmann::json& value) {
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        return value.get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
        return std::to_string(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return std::to_string(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return printed_real(value.get<double>());
    default:
        return value.dump();
    }
}

} // namespace tarn
