#include "tools/check/course.h"

#include "scenario/scenario_format.h"
#include "session/operations.h"
#include "support/clock.h"
#include "support/console.h"

#include <algorithm>
#include <iterator>

namespace tarn::check {

namespace {

void record_changes(Course& course, int second, const VitalState& before, const VitalState& after,
                    const std::string& prefix) {
    for (const auto& [vital, value] : after) {
        auto old = before.find(vital);
        if (old == before.end() || old->second != value) {
            course.changes.push_back({second, vital, prefix + "." + vital});
        }
    }
}

std::vector<std::int64_t> newly_applied(const std::set<std::int64_t>& before,
                                        const std::set<std::int64_t>& after) {
    std::vector<std::int64_t> fresh;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(fresh));
    return fresh;
}

void collect_console(Course& course, const Effects& effects) {
    for (const Effect& effect : effects) {
        if (const auto* line = std::get_if<ConsoleLine>(&effect)) {
            course.console_lines.push_back(line->text);
        }
    }
}

void progression_second(Course& course, Session& session, int second, double now) {
    const auto applied_before = session.applied_progression_times;
    const Effects due = op::progression_tick(session, now);
    collect_console(course, due);
    const auto steps = newly_applied(applied_before, session.applied_progression_times);
    std::size_t next_step = 0;
    for (const Effect& effect : due) {
        const auto* changes = std::get_if<ApplyDueChanges>(&effect);
        if (changes == nullptr) {
            continue;
        }
        std::string prefix = "progression.changes";
        std::string label = "interval";
        if (changes->changes && next_step < steps.size()) {
            const std::string step = std::to_string(steps[next_step++]);
            prefix = "progression[" + step + "].changes";
            label = "step " + step;
        }
        const VitalState before = session.state;
        collect_console(course,
                        op::faults_first(session, op::apply_due_changes(session, *changes)));
        record_changes(course, second, before, session.state, prefix);
        course.marks.push_back({second, label});
    }
}

void decompensation_second(Course& course, Session& session, int second, double now,
                           const std::string& drift_prefix) {
    const VitalState before = session.state;
    const bool was_drifting = session.decomp_timer_running;
    const std::string stage = session.loc_stage;
    collect_console(course, op::decompensation_tick(session, now));
    record_changes(course, second, before, session.state, drift_prefix);
    if (!was_drifting && session.decomp_timer_running) {
        course.marks.push_back({second, "drift"});
    }
    if (stage != session.loc_stage) {
        course.marks.push_back({second, "consciousness"});
    }
}

std::string first_set_key(const Json& document, const char* first, const char* second) {
    const Json* chosen = first_set_object(document, first, second);
    return chosen != nullptr && chosen == member(document, second) ? second : first;
}

} // namespace

std::string Course::source(const std::string& vital, int second) const {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (change->vital == vital && change->second <= second) {
            return change->path;
        }
    }
    return baseline_key + "." + vital;
}

int Course::changed_at(const std::string& vital, int second) const {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (change->vital == vital && change->second <= second) {
            return change->second;
        }
    }
    return 0;
}

Course run_course(const Json& document, int seconds) {
    Course course;
    course.baseline_key = first_set_key(document, keys::BASELINE, keys::BASELINE_VITALS);
    const std::string drift_prefix =
        first_set_key(document, keys::DECOMPOSITION, keys::DECOMPENSATION) + "." +
        keys::VITALS_DRIFT_PER_TICK;
    ManualClock clock;
    Session session;
    op::StartRequest request;
    request.name = "check";
    request.file_found = true;
    request.read.document = document;
    // The program writes faulty values it meets on the console; here they become findings.
    collect_console(course,
                    op::faults_first(session, op::start(session, std::move(request), clock.now())));
    course.states.push_back(session.state);
    for (int second = 1; second <= seconds; ++second) {
        clock.advance(1.0);
        progression_second(course, session, second, clock.now());
        decompensation_second(course, session, second, clock.now(), drift_prefix);
        course.states.push_back(session.state);
    }
    return course;
}

} // namespace tarn::check
