#include "monitor/alarms.h"

#include "monitor/rhythm.h"
#include "scenario/scenario_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarn {

namespace {

constexpr std::array<std::string_view, ALARM_VITAL_COUNT> KEYS = {
    "pulse", "spo2", "systolic", "diastolic", "map", "resp_rate", "etco2", "temperature"};
constexpr std::array<std::string_view, ALARM_VITAL_COUNT> LABELS = {
    "HR", "SpO2", "NIBP SYS", "NIBP DIA", "NIBP MAP", "RR", "EtCO2", "TEMP"};

// Shared by every age: hypothermia below 35.0 C, fever from 38.0 C (the sepsis screens'
// threshold), and the capnography range of 30-50 mmHg around the normal 35-45.
void common_limits(AlarmLimits& l) {
    l[AlarmVital::Etco2] = {30, 50};
    l[AlarmVital::Temperature] = {35.0, 38.0};
}

struct ChildBand {
    double below_age;
    AlarmLimit pulse; // sleeping low, awake high
    AlarmLimit resp_rate;
    double systolic_high;
    AlarmLimit diastolic;
};

// The normal ranges of the AHA PALS tables: infant, toddler, preschool, school age.
constexpr std::array<ChildBand, 4> CHILD_BANDS = {{
    {1, {90, 180}, {30, 53}, 104, {37, 56}},
    {3, {80, 140}, {22, 37}, 106, {42, 63}},
    {6, {65, 120}, {20, 28}, 112, {46, 72}},
    {PAEDIATRIC_ALARM_AGE, {58, 118}, {18, 25}, 115, {57, 76}},
}};

std::optional<double> age_of(const Json& scenario) {
    const Json* patient = member(scenario, keys::PATIENT);
    const Json* age =
        patient != nullptr && patient->is_object() ? member(*patient, keys::AGE) : nullptr;
    if (age == nullptr || !age->is_number() || age->get<double>() < 0) {
        return std::nullopt;
    }
    return age->get<double>();
}

// A number sets a limit, null removes it; anything else leaves the preset's.
void override_limit(std::optional<double>& limit, const Json& entry, const char* key,
                    bool temperature) {
    const Json* value = member(entry, key);
    if (value == nullptr) {
        return;
    }
    if (value->is_null()) {
        limit.reset();
    } else if (value->is_number() && std::isfinite(value->get<double>())) {
        limit = temperature ? celsius(value->get<double>()) : value->get<double>();
    }
}

void check(std::vector<Alarm>& alarms, AlarmVital vital, const std::optional<double>& value,
           const AlarmLimit& limit) {
    if (!value) {
        return;
    }
    const std::string label(alarm_label(vital));
    if (limit.low && *value < *limit.low) {
        alarms.push_back({Alarm::Kind::Low, vital, label + " LOW"});
    } else if (limit.high && *value > *limit.high) {
        alarms.push_back({Alarm::Kind::High, vital, label + " HIGH"});
    }
}

std::optional<std::string> rhythm_alarm(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const RhythmReading reading = read_rhythm(text);
    if (!reading.known) {
        return std::nullopt;
    }
    switch (reading.rhythm) {
    case Rhythm::VentricularFibrillation:
        return "VF";
    case Rhythm::Asystole:
        return "ASYSTOLE";
    case Rhythm::Pea:
        return "PEA";
    case Rhythm::VentricularTachycardia:
        return "VTACH";
    default:
        return std::nullopt;
    }
}

} // namespace

std::string_view alarm_key(AlarmVital vital) {
    return KEYS[static_cast<std::size_t>(vital)];
}

std::string_view alarm_label(AlarmVital vital) {
    return LABELS[static_cast<std::size_t>(vital)];
}

double celsius(double temperature) {
    return temperature > 50 ? (temperature - 32) * 5 / 9 : temperature;
}

// The adult profile transport monitors commonly ship with: HR 50-120, SpO2 below 90,
// systolic 90-160, diastolic 50-90, RR 8-30. The mean pressure alarms below 65, the floor
// of AHA post-cardiac-arrest care and of the sepsis guidelines, and above 110.
AlarmLimits adult_alarm_limits() {
    AlarmLimits l;
    l[AlarmVital::Pulse] = {50, 120};
    l[AlarmVital::Spo2] = {90, std::nullopt};
    l[AlarmVital::Systolic] = {90, 160};
    l[AlarmVital::Diastolic] = {50, 90};
    l[AlarmVital::Map] = {65, 110};
    l[AlarmVital::RespRate] = {8, 30};
    common_limits(l);
    return l;
}

// The edges of the PALS normal ranges for the age, so that a child alarms early: heart
// rate from the sleeping low to the awake high; systolic hypotension by the PALS rule
// (70 below one year, 70 + 2 x age to ten, then 90); the mean pressure's 5th centile of
// 40 + 1.5 x age; SpO2 below 92, short of the PALS target of 94.
AlarmLimits paediatric_alarm_limits(double age_years) {
    const double age = std::max(0.0, age_years);
    const ChildBand* band = &CHILD_BANDS.back();
    for (const ChildBand& b : CHILD_BANDS) {
        if (age < b.below_age) {
            band = &b;
            break;
        }
    }
    const double whole_years = std::floor(age);
    AlarmLimits l;
    l[AlarmVital::Pulse] = band->pulse;
    l[AlarmVital::Spo2] = {92, std::nullopt};
    l[AlarmVital::Systolic] = {age < 1 ? 70.0 : std::min(90.0, 70 + 2 * whole_years),
                               band->systolic_high};
    l[AlarmVital::Diastolic] = band->diastolic;
    l[AlarmVital::Map] = {40 + 1.5 * whole_years, std::nullopt};
    l[AlarmVital::RespRate] = band->resp_rate;
    common_limits(l);
    return l;
}

std::string temperature_unit(const Json& value) {
    double number = 0;
    if (value.is_number()) {
        number = value.get<double>();
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (char c : text) {
            if (c == 'F' || c == 'f' || c == 'C' || c == 'c' ||
                static_cast<unsigned char>(c) >= 0x80) {
                return ""; // "98.6 F", "37 °C": the text says it
            }
        }
        char* end = nullptr;
        number = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) {
            return "";
        }
    } else {
        return "";
    }
    return number > 50 ? "\u00b0F" : "\u00b0C";
}

AlarmLimits alarm_limits_for(const Json& scenario) {
    const std::optional<double> age = age_of(scenario);
    AlarmLimits limits =
        age && *age < PAEDIATRIC_ALARM_AGE ? paediatric_alarm_limits(*age) : adult_alarm_limits();
    const Json* given = member(scenario, keys::ALARM_LIMITS);
    if (given == nullptr || !given->is_object()) {
        return limits;
    }
    for (std::size_t i = 0; i < ALARM_VITAL_COUNT; ++i) {
        const Json* entry = member(*given, KEYS[i]);
        if (entry == nullptr || !entry->is_object()) {
            continue;
        }
        const bool temperature = static_cast<AlarmVital>(i) == AlarmVital::Temperature;
        override_limit(limits.limits[i].low, *entry, keys::LOW, temperature);
        override_limit(limits.limits[i].high, *entry, keys::HIGH, temperature);
    }
    return limits;
}

std::vector<Alarm> active_alarms(const AlarmInputs& inputs, const AlarmLimits& limits) {
    std::vector<Alarm> alarms;
    const std::optional<std::string> rhythm = rhythm_alarm(inputs.rhythm_text);
    if (rhythm) {
        alarms.push_back({Alarm::Kind::Arrest, std::nullopt, *rhythm});
    }
    const bool arrest = rhythm && *rhythm != "VTACH";
    if (!arrest) {
        check(alarms, AlarmVital::Pulse, inputs.pulse, limits[AlarmVital::Pulse]);
    }
    check(alarms, AlarmVital::Spo2, inputs.spo2, limits[AlarmVital::Spo2]);
    check(alarms, AlarmVital::Systolic, inputs.systolic, limits[AlarmVital::Systolic]);
    check(alarms, AlarmVital::Diastolic, inputs.diastolic, limits[AlarmVital::Diastolic]);
    check(alarms, AlarmVital::Map, inputs.map, limits[AlarmVital::Map]);
    check(alarms, AlarmVital::RespRate, inputs.resp_rate, limits[AlarmVital::RespRate]);
    check(alarms, AlarmVital::Etco2, inputs.etco2, limits[AlarmVital::Etco2]);
    std::optional<double> temperature;
    if (inputs.temperature) {
        temperature = celsius(*inputs.temperature);
    }
    check(alarms, AlarmVital::Temperature, temperature, limits[AlarmVital::Temperature]);
    return alarms;
}

std::string alarm_line(const std::vector<Alarm>& alarms) {
    std::string line;
    for (const Alarm& alarm : alarms) {
        line += (line.empty() ? "" : "  ") + alarm.message;
    }
    return line;
}

bool alarm_lit(double now) {
    const double phase = now - std::floor(now);
    return phase < 0.5;
}

int AlarmTone::silence_left(double now) const {
    if (!silenced(now)) {
        return 0;
    }
    return static_cast<int>(std::ceil(*silenced_until_ - now));
}

bool AlarmTone::beep_due(double now, bool alarming) {
    if (!enabled_ || !alarming || silenced(now)) {
        last_beep_.reset(); // the next alarm beeps at once
        return false;
    }
    if (last_beep_ && now - *last_beep_ < REPEAT_SECONDS) {
        return false;
    }
    last_beep_ = now;
    return true;
}

} // namespace tarn
