/*
 * Walks a course second by second and turns what breaks its rules into findings, one for each rule
 * key. A new Rules object is made for each second; its methods read that second's state and append
 * hits, which check_course() folds into a map of faults. The first hit under a key fixes the
 * message, severity and path, and later hits can only replace the worst value. A separate list of
 * keys keeps the findings in order of first appearance, so the order in which the rules are called
 * settles ties within one second.
 */
#include "tools/check/vital_checks.h"

#include "monitor/rhythm.h"
#include "physiology/printed_value.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace tarn::check {

namespace {

// One rule broken at one second.
struct Hit {
    std::string rule; // tells faults apart: one finding per rule
    Severity severity;
    std::string message; // without the time
    std::string path;
    std::optional<double> value; // for a range: the worst value is reported too
    bool low = false;            // the worst is the lowest rather than the highest
};

// What is kept of a rule across the course. Only range hits carry a value, so worst stays empty
// for the other rules and their messages get no "lowest" or "highest" part.
struct Fault {
    Hit first;
    int first_second = 0;
    std::optional<double> worst;
    int worst_second = 0;
};

// Changes only the bytes A to Z, whatever the locale, so the bytes of UTF-8 letters outside ASCII
// pass through intact.
std::string lower_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return text;
}

// Minutes are not carried into hours: second 3725 gives "62:05".
std::string clock_time(int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", second / 60, second % 60);
    return text;
}

// A missing vital and one stored as text, such as a glucose of "HI", both give nothing, so the
// numeric rules pass over them.
std::optional<double> number(const VitalState& state, std::string_view vital) {
    auto it = state.find(std::string(vital));
    if (it == state.end() || !it->second.is_number()) {
        return std::nullopt;
    }
    return it->second.get<double>();
}

// A whole value is handed on as an integer and other values as they are: 120.0 goes to
// printed_value() as 120, 98.6 as 98.6.
std::string shown(double value) {
    return printed_value(Json(value == static_cast<double>(static_cast<long long>(value))
                                  ? Json(static_cast<long long>(value))
                                  : Json(value)));
}

// The rules for one second. It keeps a reference to the course, which must outlive it, and the
// second must be an index into the course's states, since state() does not check it.
class Rules {
public:
    Rules(const Course& course, int second) : course_(course), second_(second) {}

    std::vector<Hit> hits;

    void ranges() {
        for (const VitalRange& range : VITAL_RANGES) {
            auto value = number(state(), range.vital);
            if (value && !arrest_reading(range.vital, *value)) {
                range_of(range, *value);
            }
        }
    }

    // Equal readings break the rule too: 80 over 80 is an error. Both must be numbers, or nothing
    // is compared.
    void pressure() {
        auto systolic = number(state(), "systolic");
        auto diastolic = number(state(), "diastolic");
        if (systolic && diastolic && *diastolic >= *systolic) {
            hit("pressure", Severity::Error,
                "diastolic " + shown(*diastolic) + " is not below systolic " + shown(*systolic),
                later_source("diastolic", "systolic"));
        }
    }

    // Numbers are left to ranges(), and an empty text passes. The comparison is exact, so "hi" in
    // small letters is reported.
    void glucose_text() {
        auto it = state().find("bgl");
        if (it != state().end() && it->second.is_string() && it->second != "HI" &&
            it->second != "LO" && !it->second.get<std::string>().empty()) {
            hit("bgl-text", Severity::Warning,
                "glucose \"" + it->second.get<std::string>() +
                    "\": a glucometer shows a number, \"HI\" or \"LO\"",
                course_.source("bgl", second_));
        }
    }

    // Tests how the value is stored, not whether it is whole: 80.0 is reported just as 80.5 is,
    // while the integer 80 passes. Each vital has its own rule key, so a decimal pulse does not
    // hide a decimal SpO2.
    void decimals() {
        for (std::string_view vital : WHOLE_NUMBER_VITALS) {
            auto it = state().find(std::string(vital));
            if (it != state().end() && it->second.is_number_float()) {
                hit("decimal-" + std::string(vital), Severity::Warning,
                    std::string(vital) + " shown as \"" + printed_value(it->second) +
                        "\": the device shows whole numbers; write an integer",
                    course_.source(std::string(vital), second_));
            }
        }
    }

    // Compares the words of the ECG label with the pulse. It needs a numeric pulse and a text
    // label, and at most one contradiction is reported each second because the tests form one
    // chain.
    void rhythm() {
        auto pulse = number(state(), "pulse");
        auto ecg = state().find("ecg");
        if (!pulse || ecg == state().end() || !ecg->second.is_string()) {
            return;
        }
        const std::string label = ecg->second.get<std::string>();
        const std::string lower = lower_case(label);
        const std::string path = later_source("ecg", "pulse");
        auto contradiction = [&](const char* rule, const std::string& why) {
            hit(rule, Severity::Warning,
                "\"" + label + "\" at a pulse of " + shown(*pulse) + ": " + why, path);
        };
        // A newborn's heart runs at 100 to 180: a text that names one is read by that.
        const bool newborn =
            std::ranges::any_of(std::array{"newborn", "neonat", "infant"}, [&](const char* word) {
                return lower.find(word) != std::string::npos;
            });
        // With a pulse of 140, "sinus rhythm" lies outside 60 to 100 and is reported, while
        // "newborn sinus rhythm" fits 100 to 180.
        const double slow = newborn ? 100 : 60;
        const double fast = newborn ? 180 : 100;
        const std::string range = shown(slow) + " to " + shown(fast);
        // The limits themselves are let through on both sides: an adult pulse of exactly 60 passes
        // as sinus bradycardia and as sinus rhythm, and 100 passes as sinus rhythm and as sinus
        // tachycardia.
        if (lower.find("sinus bradycardia") != std::string::npos && *pulse > slow) {
            contradiction("sinus-bradycardia", "sinus bradycardia is below " + shown(slow));
        } else if (lower.find("sinus tachycardia") != std::string::npos && *pulse < fast) {
            contradiction("sinus-tachycardia", "sinus tachycardia is " + shown(fast) + " or above");
        } else if (lower.find("sinus rhythm") != std::string::npos &&
                   (*pulse < slow || *pulse > fast)) {
            contradiction("sinus-rhythm", "a sinus rhythm runs at " + range);
        } else if (lower.find("asystole") != std::string::npos && *pulse > 0) {
            contradiction("asystole", "asystole has no pulse");
        }
    }

private:
    const Course& course_;
    int second_;

    const VitalState& state() const { return course_.states[static_cast<std::size_t>(second_)]; }

    void hit(std::string rule, Severity severity, std::string message, std::string path,
             std::optional<double> value = std::nullopt, bool low = false) {
        hits.push_back(
            {std::move(rule), severity, std::move(message), std::move(path), value, low});
    }

    // In a cardiac arrest no pulse and no breathing of the patient's own are the true
    // readings, not implausibly low ones.
    bool arrest_reading(std::string_view vital, double value) const {
        if (value != 0 || (vital != "pulse" && vital != "resp_rate")) {
            return false;
        }
        auto ecg = state().find("ecg");
        if (ecg == state().end() || !ecg->second.is_string()) {
            return false;
        }
        // Only a label that is recognised as a rhythm without perfusion excuses the zero. Under an
        // unknown label a pulse of 0 goes on to range_of() and is reported as below 20.
        const RhythmReading reading = read_rhythm(ecg->second.get<std::string>());
        return reading.known && !perfusing(reading.rhythm);
    }

    // The key that set whichever of two vitals changed last; the first on a tie.
    std::string later_source(const std::string& a, const std::string& b) const {
        // On a tie the first argument wins, so callers put first the key to be named when both
        // changed together: the diastolic for pressure, the ECG for rhythm.
        return course_.changed_at(a, second_) >= course_.changed_at(b, second_)
                   ? course_.source(a, second_)
                   : course_.source(b, second_);
    }

    // The impossible values are tested first, as they also lie outside the plausible range: a
    // pulse of -5 must be an error, not a warning for being below 20. The limits themselves are
    // plausible, so a pulse of 20 or 250 gives no hit.
    void range_of(const VitalRange& range, double value) {
        const std::string vital(range.vital);
        const std::string reading = vital + " " + shown(value) + " " + std::string(range.unit);
        const std::string path = course_.source(vital, second_);
        if (value < 0 || (vital == "spo2" && value > 100)) {
            hit("impossible-" + vital, Severity::Error, reading + " cannot be shown by any device",
                path, value, value < 0);
        } else if (value < range.lowest) {
            std::string why = vital == "bgl" ? ": a glucometer shows \"LO\"" : "";
            hit("low-" + vital, Severity::Warning,
                reading + " is below " + shown(range.lowest) + ", the lowest plausible" + why, path,
                value, true);
        } else if (value > range.highest) {
            std::string why = vital == "bgl" ? ": a glucometer shows \"HI\"" : "";
            hit("high-" + vital, Severity::Warning,
                reading + " is above " + shown(range.highest) + ", the highest plausible" + why,
                path, value, false);
        }
    }
};

} // namespace

Findings check_course(const Course& course) {
    std::map<std::string, Fault> faults;
    // The map sorts by key, so this list remembers the order in which the faults first appeared.
    std::vector<std::string> order;
    for (int second = 0; second < static_cast<int>(course.states.size()); ++second) {
        Rules rules(course, second);
        rules.ranges();
        rules.pressure();
        rules.glucose_text();
        rules.decimals();
        rules.rhythm();
        for (Hit& h : rules.hits) {
            auto [it, fresh] = faults.try_emplace(h.rule);
            Fault& fault = it->second;
            if (fresh) {
                order.push_back(h.rule);
                fault = {h, second, h.value, second};
            } else if (h.value && fault.worst &&
                       (h.low ? *h.value < *fault.worst : *h.value > *fault.worst)) {
                // Only a strictly worse value replaces the old one, so the earliest second of the
                // worst is kept. A pulse of 18 at 0:05, then 12 at 0:09 and again at 0:11, ends as
                // "at 0:05 (lowest 12 at 0:09)".
                fault.worst = h.value;
                fault.worst_second = second;
            }
        }
    }
    Findings findings;
    for (const std::string& rule : order) {
        const Fault& fault = faults.at(rule);
        std::string message = fault.first.message + ", at " + clock_time(fault.first_second);
        // When the first reading was already the worst, the message holds it and nothing is added.
        if (fault.worst && fault.worst_second != fault.first_second) {
            message += " (" + std::string(fault.first.low ? "lowest " : "highest ") +
                       shown(*fault.worst) + " at " + clock_time(fault.worst_second) + ")";
        }
        findings.push_back({fault.first.path, fault.first.severity, message});
    }
    return findings;
}

} // namespace tarn::check
