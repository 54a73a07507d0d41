#pragma once

#include "session/operations.h"
#include "support/clock.h"

#include <string>
#include <variant>

namespace tarn {

// Drives a session as the shell does, on a manual clock: change sets found due are applied
// in their place, and the workers tick once a second.
struct SessionDriver {
    ManualClock clock;
    Session session;
    double t0 = 0.0; // the last Start

    void start(const Json& document) {
        op::StartRequest request{"case", "case.json", true, {document, ""}};
        t0 = clock.now();
        op::start(session, std::move(request), t0);
    }

    Effects carried(Effects effects) {
        Effects out;
        for (Effect& effect : effects) {
            if (const auto* due = std::get_if<ApplyDueChanges>(&effect)) {
                Effects applied = op::apply_due_changes(session, *due);
                out.insert(out.end(), applied.begin(), applied.end());
            } else {
                out.push_back(std::move(effect));
            }
        }
        return out;
    }

    Effects give(const std::string& id) { return carried(op::give(session, id, clock.now())); }

    // Ticks of both workers, one a second, up to `seconds` after the last Start.
    Effects run_until(double seconds) {
        Effects out;
        while (clock.now() < t0 + seconds) {
            clock.advance(1.0);
            Effects more = carried(op::progression_tick(session, clock.now()));
            out.insert(out.end(), more.begin(), more.end());
            more = op::decompensation_tick(session, clock.now());
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }

    const Json& vital(const char* key) const { return session.state.at(key); }
};

} // namespace tarn
