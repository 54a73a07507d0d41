// Arbitrary bytes as a scenario file, through everything that reads a scenario document:
// Start, the monitor row, every announcement, every assessment category and body region,
// the replays, both bleeding-control methods, progression and decompensation ticks at
// several times, and forced progression. Any crash, sanitizer report or hang is a finding.
#include "physiology/change_set.h"
#include "physiology/monitor_row.h"
#include "physiology/readings.h"
#include "scenario/scenario_format.h"
#include "scenario/scenario_reader.h"
#include "session/bleeding.h"
#include "session/decompensation.h"
#include "session/progression.h"
#include "voice/interpretation.h"
#include "voice/responses.h"
#include "voice/triggers.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

void respond_everywhere(const tarn::Json& document) {
    // Every assessment category and body region the format names, and a few it does not.
    for (const tarn::FormatKey& key : tarn::scenario_format()) {
        const std::string_view name = tarn::last_key(key.path);
        if (key.path.starts_with("assessment.")) {
            (void)tarn::respond_assessment(document, name);
        } else if (key.path.starts_with("pain_response.")) {
            (void)tarn::respond_exam_region(document, name);
        }
    }
    (void)tarn::respond_assessment(document, "no_such_category");
    (void)tarn::respond_exam_region(document, "extremities");
    (void)tarn::speak_dispatch(document);
    (void)tarn::speak_bystander(document);
}

void run_clock(tarn::Session& session) {
    const double offsets[] = {0, 1, 2, 5, 30, 59.5, 60, 61, 120, 121, 300, 999, 1e6};
    for (double offset : offsets) {
        double now = *session.scenario_start_time + offset;
        auto due = tarn::progression_tick(session, now);
        if (due.apply_interval) {
            if (auto changes = tarn::interval_changes(session.scenario)) {
                tarn::apply_change_set(session.state, *changes, session.limits);
            }
        }
        for (const auto& changes : due.timeline_changes) {
            tarn::apply_change_set(session.state, changes, session.limits);
        }
        (void)tarn::decompensation_tick(session, now);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto read =
        tarn::parse_scenario_text(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok()) {
        return 0;
    }
    tarn::Session session;
    session.start(read.document, "fuzz", 1000.0);
    (void)tarn::monitor_labels(session.state, true);
    for (const char* key : {"pulse", "bp", "bgl", "spo2", "etco2", "ecg"}) {
        (void)tarn::reading_text(session.state, key);
    }
    for (const auto& vital : tarn::VitalState(session.state)) {
        (void)tarn::adjust_vital_value(session.state, vital.first, 5, session.limits);
        (void)tarn::adjust_vital_value(session.state, vital.first, -10, session.limits);
    }
    respond_everywhere(session.scenario);
    run_clock(session);
    for (const char* method : {"tourniquet", "pressure dressing"}) {
        (void)tarn::record_bleed_control(session, method);
        (void)tarn::halt_decompensation_if_controlled(session);
    }
    for (int i = 0; i < 4; ++i) {
        auto forced = tarn::force_progression_step(session);
        if (forced.kind == tarn::ForcedProgression::Kind::ApplyStep) {
            tarn::apply_change_set(session.state, forced.changes, session.limits);
        }
    }
    run_clock(session);
    (void)tarn::monitor_labels(session.state, true);
    (void)session.end(2000.0);
    return 0;
}
