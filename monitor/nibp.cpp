/*
 * Takes cuff readings from the vital state, keeps the last one with the time from which the next
 * interval is counted, and formats it as a line of text. The cuff does not run by itself: the
 * caller asks due and then calls take, which starts the count again.
 */
#include "monitor/nibp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarn {

namespace {

// The cuff measures the pulsations it feels: without them (a pressure of zero, an arrest)
// it finds no reading, as a real one gives up.
std::optional<int> pressure(const VitalState& state, const char* key) {
    const Json* value = vital(state, key);
    if (value == nullptr || !value->is_number() || !std::isfinite(value->get<double>())) {
        return std::nullopt;
    }
    // Rounding comes before the test for zero, so 0.4 gives no reading and 0.5 gives 1.
    const long rounded = std::lround(value->get<double>());
    return rounded > 0 ? std::optional<int>(static_cast<int>(rounded)) : std::nullopt;
}

std::string number_or_dashes(const std::optional<int>& value) {
    return value ? std::to_string(*value) : "---";
}

} // namespace

int mean_arterial_pressure(int systolic, int diastolic) {
    // Dividing by 3.0 keeps the thirds until the rounding: 120/79 gives 92.67 and so 93, where
    // whole division would give 92.
    return static_cast<int>(std::lround(diastolic + (systolic - diastolic) / 3.0));
}

std::optional<int> NibpReading::mean() const {
    if (!systolic || !diastolic) {
        return std::nullopt;
    }
    return mean_arterial_pressure(*systolic, *diastolic);
}

std::string hours_minutes_seconds(double seconds) {
    // Part seconds are dropped and negative times become zero: 250.9 prints as 00:04:10.
    const long whole = std::max(0L, static_cast<long>(std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text;
}

std::string nibp_line(const std::optional<NibpReading>& reading) {
    if (!reading) {
        return "NIBP ---/--- (---)";
    }
    return "NIBP " + number_or_dashes(reading->systolic) + "/" +
           number_or_dashes(reading->diastolic) + " (" + number_or_dashes(reading->mean()) + ") " +
           hours_minutes_seconds(reading->taken_at);
}

void NibpCuff::set_interval(int minutes, double now) {
    interval_minutes_ = std::max(0, minutes);
    // With a reading at 100 s, an interval of 3 minutes set at 400 s is due at once.
    counted_from_ = last_ ? last_->taken_at : now;
}

// The reference returned is to the stored reading, which the next take overwrites and restart
// clears.
const NibpReading& NibpCuff::take(const VitalState& state, double now) {
    last_ = NibpReading{pressure(state, "systolic"), pressure(state, "diastolic"), now};
    counted_from_ = now;
    return *last_;
}

bool NibpCuff::due(double now) const {
    // Without the first test an interval of 0 would be due at every call.
    return interval_minutes_ > 0 && now - counted_from_ >= interval_minutes_ * 60.0;
}

void NibpCuff::restart(double now) {
    last_.reset();
    counted_from_ = now;
}

} // namespace tarn
