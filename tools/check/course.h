#pragma once

#include "physiology/vital_state.h"

#include <string>
#include <utility>
#include <vector>

namespace tarn::check {

// A moment of the course worth marking on a plot: a timeline step, an interval's
// application, the first drift, the change of consciousness, a stage entered, or a
// treatment given (its label; wrong when the scenario marks it wrong for this patient).
enum class MarkKind { Course, Intervention, WrongIntervention };
struct CourseMark {
    int second;
    std::string label;
    MarkKind kind = MarkKind::Course;
};

// An intervention given at a second of the course.
struct Treatment {
    Treatment(std::string given, int at, std::string asked = {})
        : id(std::move(given)), second(at), asked_by(std::move(asked)) {}
    std::string id;
    int second = 0;
    std::string asked_by; // "--give ID@SECONDS" or the critical action's key path
};
using Treatments = std::vector<Treatment>;

// What changed a vital, and when: the key path of the change set or drift amount.
struct VitalChange {
    int second;
    std::string vital;
    std::string path;
};

// The course: the vital state at Start and after every second, as the program's workers
// would leave it with nobody treating the patient but the treatments given.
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
// progression and decompensation ticks once a simulated second, as the workers do. Each
// treatment is given through the session's own give operation at its second, after that
// second's ticks, as a trainee acts while the clock shows it; its delayed effects come
// through the progression tick.
Course run_course(const Json& document, int seconds, const Treatments& treatments = {});

} // namespace tarn::check
