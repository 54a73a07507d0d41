#pragma once

#include "physiology/vital_state.h"

#include <string>
#include <vector>

namespace tarn::check {

// A moment of the course worth marking on a plot: a timeline step, an interval's
// application, the first drift, the change of consciousness.
struct CourseMark {
    int second;
    std::string label;
};

// What changed a vital, and when: the key path of the change set or drift amount.
struct VitalChange {
    int second;
    std::string vital;
    std::string path;
};

// The untreated course: the vital state at Start and after every second, as the program's
// workers would leave it with nobody treating the patient.
struct Course {
    std::vector<VitalState> states; // states[s] after s seconds; states[0] at Start
    std::vector<CourseMark> marks;
    std::vector<VitalChange> changes;
    std::string baseline_key; // the key the vitals at Start came from
    std::vector<std::string> console_lines;

    // The key path that last set `vital` at or before `second`.
    std::string source(const std::string& vital, int second) const;
    // The second of that change, 0 for the baseline.
    int changed_at(const std::string& vital, int second) const;
};

// Starts the scenario through the session's Start operation on a manual clock and runs the
// progression and decompensation ticks once a simulated second, as the workers do.
Course run_course(const Json& document, int seconds);

} // namespace tarn::check
