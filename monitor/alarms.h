#pragma once

#include "physiology/vital_state.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {

// The vitals the patient monitor watches against limits, in the order their alarms are
// listed. The pressures are those of the last cuff reading, not the live ones.
enum class AlarmVital { Pulse, Spo2, Systolic, Diastolic, Map, RespRate, Etco2, Temperature };
inline constexpr std::size_t ALARM_VITAL_COUNT = 8;

// The key of an alarm vital under `alarm_limits` ("pulse", "map", ...).
std::string_view alarm_key(AlarmVital vital);
// The name in its alarm messages ("HR", "NIBP MAP", ...).
std::string_view alarm_label(AlarmVital vital);

struct AlarmLimit {
    std::optional<double> low; // an alarm below this; none: no low alarm
    std::optional<double> high;
    bool operator==(const AlarmLimit&) const = default;
};

// Temperature limits are held in degrees Celsius.
struct AlarmLimits {
    std::array<AlarmLimit, ALARM_VITAL_COUNT> limits{};
    AlarmLimit& operator[](AlarmVital vital) { return limits[static_cast<std::size_t>(vital)]; }
    const AlarmLimit& operator[](AlarmVital vital) const {
        return limits[static_cast<std::size_t>(vital)];
    }
    bool operator==(const AlarmLimits&) const = default;
};

// Below this age in years the paediatric limits apply.
inline constexpr double PAEDIATRIC_ALARM_AGE = 12.0;

AlarmLimits adult_alarm_limits();
AlarmLimits paediatric_alarm_limits(double age_years);
// The limits for a scenario: the preset for `patient.age`, then `alarm_limits` over it.
AlarmLimits alarm_limits_for(const Json& scenario);

// A temperature as the scenario writes it, in degrees Celsius: a number over 50 is taken
// as Fahrenheit.
double celsius(double temperature);
// The unit a temperature is written in: "°F" for a number over 50, else "°C"; a text that
// names its own unit, or holds no number, gets none.
std::string temperature_unit(const Json& value);

// What the limits are compared with; an absent value raises no alarm.
struct AlarmInputs {
    std::string rhythm_text;
    std::optional<double> pulse;
    std::optional<double> spo2;
    std::optional<double> systolic; // of the last cuff reading
    std::optional<double> diastolic;
    std::optional<double> map;
    std::optional<double> resp_rate;
    std::optional<double> etco2;
    std::optional<double> temperature; // as the scenario writes it
};

struct Alarm {
    enum class Kind { Arrest, Low, High };
    Kind kind = Kind::Low;
    std::optional<AlarmVital> vital; // none for a rhythm's alarm
    std::string message;             // "SpO2 LOW", "VF"
    bool operator==(const Alarm&) const = default;
};

// The alarms the values raise: the rhythm's first, then each vital in order. Within a
// rhythm that moves no blood the heart-rate alarms say nothing the rhythm's does not.
std::vector<Alarm> active_alarms(const AlarmInputs& inputs, const AlarmLimits& limits);

// "SpO2 LOW  VF", or empty.
std::string alarm_line(const std::vector<Alarm>& alarms);

// Whether an alarmed value is lit at `now` (seconds on any clock): the first half of each
// second, so that it flashes once a second.
bool alarm_lit(double now);

// The audible alarm: off until switched on; a silence holds it off for two minutes.
class AlarmTone {
public:
    static constexpr double SILENCE_SECONDS = 120.0;
    static constexpr double REPEAT_SECONDS = 2.0;

    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void silence(double now) { silenced_until_ = now + SILENCE_SECONDS; }
    bool silenced(double now) const { return silenced_until_ && now < *silenced_until_; }
    // Whole seconds of silence left, rounded up; 0 when not silenced.
    int silence_left(double now) const;
    // Whether a beep is due now, with `alarming` alarms active; a beep that is due counts as
    // given. One every REPEAT_SECONDS while it may sound.
    bool beep_due(double now, bool alarming);

private:
    bool enabled_ = false;
    std::optional<double> silenced_until_;
    std::optional<double> last_beep_;
};

} // namespace tarn
