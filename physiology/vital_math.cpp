/*
 * Holds the arithmetic for vitals: whether a value counts as present, how two numbers add, and how
 * a signed text becomes a step. Integers stay exact as long as they fit in 64 bits, and a real is
 * the fallback in both add_numbers and parse_delta. Nothing here keeps state, and limits are not
 * applied to the results.
 */
#include "physiology/vital_math.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace tarn {

bool vital_has_value(const Json* value) {
    if (value == nullptr) {
        return false;
    }
    return value->is_number() ||
           (value->is_string() && !value->get_ref<const std::string&>().empty());
}

namespace {

// A compiler extension, hence the marker that keeps -Wpedantic quiet about it.
__extension__ typedef __int128 Wide;

// The JSON library stores integers as signed or unsigned; reading an unsigned one above 2^63 - 1
// as int64 would turn it negative.
Wide wide_integer(const Json& value) {
    return value.is_number_unsigned() ? static_cast<Wide>(value.get<std::uint64_t>())
                                      : static_cast<Wide>(value.get<std::int64_t>());
}

// Tries int64, then uint64, then double. 9223372036854775807 + 1 still fits as unsigned, while
// 18446744073709551615 + 1 becomes a real.
Json from_wide(Wide sum) {
    if (sum >= std::numeric_limits<std::int64_t>::min() &&
        sum <= std::numeric_limits<std::int64_t>::max()) {
        return static_cast<std::int64_t>(sum);
    }
    if (sum > 0 && sum <= static_cast<Wide>(std::numeric_limits<std::uint64_t>::max())) {
        return static_cast<std::uint64_t>(sum);
    }
    return static_cast<double>(sum);
}

bool is_trimmed_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

Json add_numbers(const Json& a, const Json& b) {
    // is_number_integer is true for unsigned values too. Two 64-bit operands cannot overflow the
    // 128-bit sum.
    if (a.is_number_integer() && b.is_number_integer()) {
        return from_wide(wide_integer(a) + wide_integer(b));
    }
    return a.get<double>() + b.get<double>();
}

std::optional<Json> parse_delta(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_trimmed_space(text[begin])) {
        ++begin;
    }
    while (end > begin && is_trimmed_space(text[end - 1])) {
        --end;
    }
    std::string_view body(text.data() + begin, end - begin);
    // The length test comes first, so body[0] is not read when the trimmed text is empty.
    if (body.size() < 2 || (body[0] != '+' && body[0] != '-')) {
        return std::nullopt;
    }
    std::size_t digits = 0;
    std::size_t points = 0;
    std::size_t point_at = 0;
    for (std::size_t i = 1; i < body.size(); ++i) {
        if (body[i] >= '0' && body[i] <= '9') {
            ++digits;
        } else if (body[i] == '.') {
            ++points;
            point_at = i;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) {
        return std::nullopt;
    }
    // Only zeros, or nothing, after the point counts as whole: "+6.0" and "+6." both give the
    // integer 6, "+6.5" does not.
    bool whole = points == 0 || body.find_first_not_of('0', point_at + 1) == std::string_view::npos;
    std::string_view integer_part = points ? body.substr(1, point_at - 1) : body.substr(1);
    if (whole) {
        std::int64_t magnitude = 0;
        // A text such as "+.0" has a digit but no integer part, so it is zero.
        if (integer_part.empty()) {
            return Json(std::int64_t{0});
        }
        auto result = std::from_chars(integer_part.data(),
                                      integer_part.data() + integer_part.size(), magnitude);
        // A magnitude too large for int64 falls through to the real path. The sign is parsed
        // apart, so "-9223372036854775808" becomes a real as well.
        if (result.ec == std::errc() && result.ptr == integer_part.data() + integer_part.size()) {
            return Json(body[0] == '-' ? -magnitude : magnitude);
        }
    }
    double value = 0;
    // Starts after the sign because std::from_chars does not accept a leading '+'.
    std::from_chars(body.data() + 1, body.data() + body.size(), value);
    return Json(body[0] == '-' ? -value : value);
}

} // namespace tarn
