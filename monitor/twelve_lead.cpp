#include "monitor/twelve_lead.h"

#include "monitor/trace_generator.h"

#include <cmath>

namespace tarn {

namespace {

// How each lead sees the parts of lead II, for a normal axis of about +60 degrees: aVR
// looks from the opposite side, V1 and V2 see the QRS mostly as an S wave, the chest
// leads' R wave grows from V1 to V4.
struct LeadView {
    double p;
    double qrs;
    double t;
    double continuous; // fibrillation and flutter waves, largest inferiorly
};

constexpr std::array<LeadView, LEAD_COUNT> VIEWS = {{
    {0.6, 0.6, 0.6, 0.5},      // I
    {1.0, 1.0, 1.0, 1.0},      // II
    {0.45, 0.45, 0.35, 0.9},   // III
    {-0.8, -0.8, -0.8, -0.6},  // aVR
    {0.1, 0.12, 0.15, -0.3},   // aVL
    {0.75, 0.75, 0.7, 0.95},   // aVF
    {0.45, -0.75, -0.15, 0.8}, // V1
    {0.35, -0.45, 1.1, 0.6},   // V2
    {0.3, 0.3, 1.1, 0.5},      // V3
    {0.3, 1.25, 1.0, 0.5},     // V4
    {0.3, 1.1, 0.8, 0.45},     // V5
    {0.3, 0.85, 0.6, 0.4},     // V6
}};

bool has_words(std::string_view text, std::string_view needle) {
    std::string squeezed;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            squeezed += c;
        } else if (u >= 'A' && u <= 'Z') {
            squeezed += static_cast<char>(u - 'A' + 'a');
        }
    }
    return squeezed.find(needle) != std::string::npos;
}

} // namespace

bool is_twelve_lead_intervention(std::string_view id, std::string_view label) {
    for (std::string_view text : {id, label}) {
        if (has_words(text, "12lead") || has_words(text, "twelvelead")) {
            return true;
        }
    }
    return false;
}

TwelveLead twelve_lead(const MonitorInputs& inputs, std::uint64_t seed) {
    MonitorInputs still = inputs;
    still.cpr = false;
    TraceGenerator generator(seed);
    generator.set_inputs(still);
    const StPattern st = st_pattern(inputs.rhythm_text);
    const RhythmReading& reading = generator.reading();

    TwelveLead out;
    const bool connected = !inputs.rhythm_text.empty() || inputs.pulse.has_value();
    out.rhythm = connected ? std::string(rhythm_name(reading.rhythm)) : "";
    out.rate = static_cast<int>(std::lround(generator.ventricular_rate()));
    out.st = st.describe();
    const auto count = static_cast<std::size_t>(TWELVE_LEAD_SECONDS * TRACE_SAMPLE_RATE);
    for (auto& lead : out.leads) {
        lead.reserve(count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        generator.next();
        const EcgParts& e = generator.last_parts();
        for (std::size_t k = 0; k < LEAD_COUNT; ++k) {
            const LeadView& v = VIEWS[k];
            const double value = v.p * e.p + v.qrs * e.qrs + v.t * e.t + st.shift[k] * e.st +
                                 e.spike + v.continuous * e.continuous + e.noise;
            out.leads[k].push_back(static_cast<float>(value));
        }
    }
    return out;
}

} // namespace tarn
