#pragma once

#include "physiology/vital_state.h"

#include <array>
#include <optional>
#include <string>

namespace tarn {

// One cuff measurement: the pressures the vital state held when it was taken (absent when
// the state held no number above zero), at a time on the scenario clock.
struct NibpReading {
    std::optional<int> systolic;
    std::optional<int> diastolic;
    double taken_at = 0; // scenario seconds
    std::optional<int> mean() const;
    bool operator==(const NibpReading&) const = default;
};

// diastolic + (systolic - diastolic) / 3, rounded to the nearest whole mmHg.
int mean_arterial_pressure(int systolic, int diastolic);

// "NIBP 118/76 (90) 00:04:10"; "NIBP ---/--- (---)" before any reading.
std::string nibp_line(const std::optional<NibpReading>& reading);
// "00:04:10"
std::string hours_minutes_seconds(double seconds);

// The automatic cuff: a reading whenever asked, and one each interval on the scenario
// clock when the instructor has set one.
class NibpCuff {
public:
    // The intervals the instructor may choose, in minutes; 0 is off.
    static constexpr std::array<int, 5> INTERVALS = {0, 3, 5, 10, 15};

    // Counts the interval from `now`, or from the last reading when there is one.
    void set_interval(int minutes, double now);
    int interval() const { return interval_minutes_; }
    const NibpReading& take(const VitalState& state, double now);
    // Whether the interval has run since the last reading (or since it was set).
    bool due(double now) const;
    const std::optional<NibpReading>& last() const { return last_; }
    // A new scenario: no reading yet; the interval stays and counts from `now`.
    void restart(double now);

private:
    int interval_minutes_ = 0;
    double counted_from_ = 0;
    std::optional<NibpReading> last_;
};

} // namespace tarn
