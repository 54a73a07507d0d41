#pragma once

#include "session/session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarn {

// How one giving of an intervention counts, among the earlier givings of the session.
struct Giving {
    enum class Kind { Acts, Again, TooSoon };
    Kind kind = Kind::Acts;
    std::int64_t count = 0;     // which giving that acts this is, from 1
    double first_seconds = 0.0; // when the first giving that acted came, after Start
};

// `seconds`: this giving's time after Start. A giving beyond the intervention's times
// counts as Again, one within its minimum interval of the last that acted as TooSoon.
Giving judge_giving(const Session& session, const Intervention& intervention, double seconds);

// The transcript line: "\nINTERVENTION: {label}\n", with "(2 of 4)" for a repeatable one.
std::string giving_line(const Intervention& intervention, const Giving& giving);

// Whether an outcome's conditions hold at this giving (not whether it has come before).
bool outcome_holds(const Session& session, const InterventionOutcome& outcome,
                   const Giving& giving);

} // namespace tarn
