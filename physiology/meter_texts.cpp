/*
 * Keeps a number behind the text a meter shows at the ends of its range, so that later changes add
 * to that number and not to the text. The map is seeded from the document at Start; each metered
 * change then works out the new true value, limits it, and derives what the vital shows from it.
 */
#include "physiology/meter_texts.h"

#include "physiology/vital_math.h"
#include "scenario/scenario_format.h"

#include <array>
#include <string_view>

namespace tarn {

namespace {

struct MeterEntry {
    std::string_view vital;
    std::string_view text;
    double edge;
    bool high;
};

// A glucometer reads 20 to 600 mg/dL.
constexpr std::array<MeterEntry, 2> METER_TEXTS = {{
    {"bgl", "HI", 600, true},
    {"bgl", "LO", 20, false},
}};

// The edge itself counts: on `bgl`, 600 already shows "HI" and 20 shows "LO", while 599 stays a
// number.
bool past(const MeterText& meter, double value) {
    return meter.high ? value >= meter.edge : value <= meter.edge;
}

MeterText from_entry(const MeterEntry& entry) {
    return {std::string(entry.text), entry.edge, entry.high};
}

// What the vital shows for its true value: the text of an edge it is at or past, else
// the number.
Json shown_for(const std::string& vital, const Json& truth) {
    if (!truth.is_number()) {
        return truth;
    }
    for (const MeterEntry& entry : METER_TEXTS) {
        if (entry.vital == vital && past(from_entry(entry), truth.get<double>())) {
            return std::string(entry.text);
        }
    }
    return truth;
}

// The number a change adds: a number, or a text in delta form.
std::optional<Json> amount_of(const Json& given) {
    if (given.is_number()) {
        return given;
    }
    if (given.is_string()) {
        return parse_delta(given.get_ref<const std::string&>());
    }
    return std::nullopt;
}

} // namespace

std::optional<MeterText> meter_text(const std::string& vital, const Json& text) {
    if (!text.is_string()) {
        return std::nullopt;
    }
    for (const MeterEntry& entry : METER_TEXTS) {
        if (entry.vital == vital && entry.text == text.get_ref<const std::string&>()) {
            return from_entry(entry);
        }
    }
    return std::nullopt;
}

TrueValues true_values_at_start(const Json& document, const VitalState& state) {
    TrueValues values;
    const Json* baseline = first_set_object(document, keys::BASELINE, keys::BASELINE_VITALS);
    const Json* given = baseline != nullptr ? member(*baseline, keys::TRUE_VALUE) : nullptr;
    for (const auto& [key, value] : state) {
        if (auto meter = meter_text(key, value)) {
            const Json* number = given != nullptr ? member(*given, key) : nullptr;
            // A missing or non-numeric entry falls back to the edge, so "HI" on `bgl` starts from
            // 600.
            values[key] = number != nullptr && number->is_number() ? *number : Json(meter->edge);
        }
    }
    return values;
}

bool apply_metered_change(VitalState::value_type& vital, const Json& given, TrueValues& true_values,
                          const VitalLimits& limits) {
    auto& [key, value] = vital;
    const auto known = true_values.find(key);
    const auto shown_text = meter_text(key, value);
    const auto given_text = meter_text(key, given);
    // A vital with a known true value is handled here even while it shows a plain number;
    // otherwise the map and the shown value would drift apart.
    if (known == true_values.end() && !shown_text && !given_text) {
        return false;
    }
    // The known number wins over the edge, since it may lie well past it. With neither, the change
    // itself is a meter text and the current value, perhaps empty, is the start.
    Json truth = known != true_values.end() ? known->second
                 : shown_text               ? Json(shown_text->edge)
                                            : value;
    if (given_text) {
        // "HI" leaves a true 650 alone but raises 300 to 600.
        if (!truth.is_number() || !past(*given_text, truth.get<double>())) {
            truth = given_text->edge;
        }
    } else if (auto amount = amount_of(given)) {
        // A true 650 changed by -100 becomes 550, so the number replaces "HI"; changed by -20 it
        // is 630 and "HI" stays.
        truth = truth.is_number() ? add_numbers(truth, *amount) : *amount;
    } else {
        value = given; // another text, or null: the meter no longer stands behind it
        true_values.erase(key);
        return true;
    }
    // Limit first, so that the text or number shown is chosen from the same value the map keeps.
    // The map takes it last because the move empties `truth`.
    truth = held_within(limits, key, std::move(truth));
    value = shown_for(key, truth);
    true_values[key] = std::move(truth);
    return true;
}

} // namespace tarn
