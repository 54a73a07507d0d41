/*
 * Reads the allowed ranges from a scenario document and holds single values inside them.
 * read_vital_limits builds the map once, dropping bad entries one by one, and held_within then
 * looks a key up in it for each value. The ranges are kept as doubles, so the work lies in giving
 * an integer vital an integer bound where one exists.
 */
#include "physiology/vital_limits.h"

#include "scenario/scenario_format.h"

#include <cmath>
#include <cstdint>

namespace tarn {

namespace {

// Equal ends pass, so [60, 60] is a valid range that pins a vital to one value.
bool is_range(const Json& entry) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_number() || !entry[1].is_number()) {
        return false;
    }
    const double lowest = entry[0].get<double>();
    const double highest = entry[1].get<double>();
    return std::isfinite(lowest) && std::isfinite(highest) && lowest <= highest;
}

// 2^63: the first double that no int64 holds.
constexpr double INT64_END = 9223372036854775808.0;

// The bound an integer vital stops at: the whole number at or inside it, when the range
// holds one; otherwise the bound itself, as a real.
Json integer_bound(const VitalRange& range, double bound, bool lower) {
    // Rounding goes inward. In the range 0.5 to 99.5 an integer stops at 1 or 99; in 36.2 to 36.8
    // the upper bound floors to 36, which is below the range, so the real 36.8 is returned.
    const double whole = lower ? std::ceil(bound) : std::floor(bound);
    // The int64 test has to precede the cast, which is undefined for a double out of range. -2^63
    // itself fits, 2^63 does not.
    if (whole >= range.lowest && whole <= range.highest && whole >= -INT64_END &&
        whole < INT64_END) {
        return static_cast<std::int64_t>(whole);
    }
    return bound;
}

} // namespace

VitalLimits read_vital_limits(const Json& document,
                              const std::function<void(const std::string&)>& fault) {
    VitalLimits limits;
    const Json* entries = member(document, keys::LIMITS);
    if (entries == nullptr || entries->is_null()) {
        return limits;
    }
    if (!entries->is_object()) {
        fault("limits is not an object");
        return limits;
    }
    for (const auto& [key, entry] : entries->items()) {
        if (!is_range(entry)) {
            fault("limits." + key + " is not a list of two numbers, lowest first");
            // One bad entry leaves only its own vital unbounded; the remaining entries are still
            // read.
            continue;
        }
        limits[key] = {entry[0].get<double>(), entry[1].get<double>()};
    }
    return limits;
}

Json held_within(const VitalLimits& limits, const std::string& key, Json value) {
    if (!value.is_number()) {
        return value;
    }
    const auto range = limits.find(key);
    if (range == limits.end()) {
        return value;
    }
    const double number = value.get<double>();
    const bool lower = number < range->second.lowest;
    // A value in range goes back untouched, so a large integer keeps digits that the double used
    // for comparing may lose.
    if (!lower && number <= range->second.highest) {
        return value;
    }
    const double bound = lower ? range->second.lowest : range->second.highest;
    if (value.is_number_integer()) {
        return integer_bound(range->second, bound, lower);
    }
    return bound;
}

} // namespace tarn
