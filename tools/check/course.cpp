/*
 * Plays a scenario through the program's own session operations on a manual clock, second by
 * second, and records what happened. After each second the vitals are stored, and each change is
 * logged with the key of the file it came from, so that a finding can name that key. The session
 * does not report those keys, so CourseRun works them out by comparing the session before and
 * after each operation and by keeping a parallel list of delayed effects. The finished Course then
 * answers which key last set a vital and when.
 */
#include "tools/check/course.h"

#include "scenario/scenario_format.h"
#include "session/operations.h"
#include "support/clock.h"
#include "support/console.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace tarn::check {

namespace {

void record_changes(Course& course, int second, const VitalState& before, const VitalState& after,
                    const std::string& prefix) {
    // Compares values, not writes: a change set that writes the value a vital already had leaves
    // no entry, and the earlier source stays in force. A vital that is absent afterwards is not
    // logged either.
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
    // set_difference needs sorted input, which std::set provides; the result is ascending too.
    // From {60} to {60, 120} it gives 120.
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

std::string first_set_key(const Json& document, const char* first, const char* second) {
    // The pointers are compared, not the contents, so two equal objects under both keys are still
    // told apart. When neither key is set, the first name is returned.
    const Json* chosen = first_set_object(document, first, second);
    return chosen != nullptr && chosen == member(document, second) ? second : first;
}

// Where each treatment's effects come from in the file, so that a finding names the key.
class TreatmentPaths {
public:
    explicit TreatmentPaths(const Json& document) : document_(document) {}

    std::string entry(const std::string& id) const {
        // An id found at index 2 gives the list's key followed by [2]; an unknown id gives the
        // bare key.
        auto index = index_of(id);
        return std::string(keys::INTERVENTIONS) +
               (index ? "[" + std::to_string(*index) + "]" : std::string());
    }

    // The file's index of each delayed effect the reader kept, matched in order by its time.
    std::vector<std::string> delayed(const std::string& id,
                                     const Intervention& intervention) const {
        const std::string path = entry(id) + "." + keys::DELAYED;
        auto index = index_of(id);
        const Json* written =
            index ? member((*member(document_, keys::INTERVENTIONS))[*index], keys::DELAYED)
                  : nullptr;
        const std::size_t count = written != nullptr && written->is_array() ? written->size() : 0;
        std::vector<std::string> paths;
        std::size_t j = 0;
        for (const DelayedMoment& kept : intervention.delayed) {
            // The cursor j moves forward only, so entries with equal times get different indexes.
            // If the file has 30, a text and 60, and the reader kept 30 and 60, the paths end in
            // [0] and [2]. One path is returned for each kept effect, as give() expects when it
            // indexes them.
            while (j < count && after_seconds((*written)[j]) != kept.after_seconds) {
                ++j;
            }
            paths.push_back(path + "[" + std::to_string(j++) + "]");
        }
        return paths;
    }

private:
    // Held by reference, so the document must outlive this object; run_course ensures that by
    // finishing the run before it returns.
    const Json& document_;

    std::optional<std::size_t> index_of(const std::string& id) const {
        const Json* list = member(document_, keys::INTERVENTIONS);
        if (list != nullptr && list->is_array()) {
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json* entry_id = member((*list)[i], keys::ID);
                // With a duplicate id the first entry in the file is taken.
                if (entry_id != nullptr && *entry_id == id) {
                    return i;
                }
            }
        }
        return std::nullopt;
    }

    // As the reader takes it: 0 when missing; an entry of another kind, which the reader
    // passes over, matches nothing.
    static double after_seconds(const Json& entry) {
        const Json* after = member(entry, keys::AFTER_SECONDS);
        if (after == nullptr || after->is_null()) {
            return 0.0;
        }
        // NaN is unequal to every number, so the comparison in delayed() steps over such an entry.
        return after->is_number() ? after->get<double>() : std::numeric_limits<double>::quiet_NaN();
    }
};

// One delayed effect still to come, mirroring the session's own list in the same order.
struct Pending {
    // In the manual clock's seconds: the time of giving plus the effect's delay.
    double due;
    std::string path;
    // False for an effect without vital changes. It still needs its place here, since the
    // session's list is matched by count.
    bool changes;
};

class CourseRun {
public:
    CourseRun(const Json& document, Treatments treatments)
        : paths_(document), treatments_(std::move(treatments)) {
        // give_due walks this list with a single index and so needs it in time order; the stable
        // sort keeps the caller's order within a second.
        std::stable_sort(
            treatments_.begin(), treatments_.end(),
            [](const Treatment& a, const Treatment& b) { return a.second < b.second; });
        course_.baseline_key = first_set_key(document, keys::BASELINE, keys::BASELINE_VITALS);
        drift_prefix_ = first_set_key(document, keys::DECOMPOSITION, keys::DECOMPENSATION) + "." +
                        keys::VITALS_DRIFT_PER_TICK;
        op::StartRequest request;
        request.name = "check";
        request.file_found = true;
        request.read.document = document;
        // The program writes faulty values it meets on the console; here they become findings.
        collect_console(course_, op::faults_first(session_, op::start(session_, std::move(request),
                                                                      clock_.now())));
        // Treatments due at second 0 are given before the first snapshot, so states[0] already
        // shows their immediate effects.
        give_due(0);
        course_.states.push_back(session_.state);
    }

    // Call once: the result is moved out of the object. Within a second the progression goes
    // first, then the decompensation, then the treatments, so a treatment given at second 30 meets
    // the vitals that second's ticks have left.
    Course run(int seconds) {
        for (int second = 1; second <= seconds; ++second) {
            clock_.advance(1.0);
            const std::optional<std::size_t> stage = session_.stage;
            progression_second(second);
            decompensation_second(second);
            give_due(second);
            // Compared across the whole second, so it catches a stage change from any of the three
            // steps above; several changes in one second give one mark, for the last stage.
            if (session_.stage != stage) {
                course_.marks.push_back({second, "stage " + session_.stages[*session_.stage].id});
            }
            // One snapshot per second after the one from the constructor, so the index is the
            // second: a run of 60 seconds leaves 61 states.
            course_.states.push_back(session_.state);
        }
        return std::move(course_);
    }

private:
    ManualClock clock_;
    Session session_;
    Course course_;
    TreatmentPaths paths_;
    Treatments treatments_;
    std::size_t next_treatment_ = 0;
    // Sorted by due time, so that the effects a tick takes are at the front.
    std::vector<Pending> pending_;
    std::string drift_prefix_;
    // Starts as the scenario's own progression and moves to an intervention's key once that
    // intervention replaces it.
    std::string progression_prefix_ = keys::PROGRESSION;

    void apply(int second, const ApplyDueChanges& changes, const std::string& prefix) {
        // A copy, since the operation alters session_.state in place and the comparison needs the
        // old values.
        const VitalState before = session_.state;
        collect_console(course_,
                        op::faults_first(session_, op::apply_due_changes(session_, changes)));
        record_changes(course_, second, before, session_.state, prefix);
    }

    void give_due(int second) {
        // A loop because several treatments can share a second; the index moves on, so none is
        // given twice.
        while (next_treatment_ < treatments_.size() &&
               treatments_[next_treatment_].second <= second) {
            give(second, treatments_[next_treatment_++].id);
        }
    }

    void give(int second, const std::string& id) {
        const Effects effects = op::faults_first(session_, op::give(session_, id, clock_.now()));
        auto found = std::ranges::find(session_.interventions, id, &Intervention::id);
        // An id the session does not know leaves its console output but no mark and no changes.
        if (found == session_.interventions.end()) {
            collect_console(course_, effects);
            return;
        }
        const Intervention& intervention = *found;
        const std::string entry = paths_.entry(id);
        course_.marks.push_back(
            {second, intervention.label,
             intervention.wrong ? MarkKind::WrongIntervention : MarkKind::Intervention});
        // Handled in the order the session returned them, so that a later change set is compared
        // with the vitals the earlier one left.
        for (const Effect& effect : effects) {
            if (const auto* line = std::get_if<ConsoleLine>(&effect)) {
                course_.console_lines.push_back(line->text);
            } else if (const auto* changes = std::get_if<ApplyDueChanges>(&effect)) {
                apply(second, *changes, entry + "." + keys::CHANGES);
            }
        }
        // A repeated or too early dose keeps its mark and the effects handled above, but adds no
        // delayed effects to the mirror and leaves the progression's key alone. The empty test
        // must come first, because back() needs an element.
        if (session_.given_interventions.empty() || session_.given_interventions.back().repeat ||
            session_.given_interventions.back().too_soon) {
            return;
        }
        if (intervention.progression == Intervention::ProgressionAction::Replace) {
            progression_prefix_ = entry + "." + keys::PROGRESSION;
        }
        const std::vector<std::string> delayed = paths_.delayed(id, intervention);
        for (std::size_t i = 0; i < intervention.delayed.size(); ++i) {
            const DelayedMoment& moment = intervention.delayed[i];
            Pending pending{clock_.now() + moment.after_seconds, delayed[i],
                            !moment.moment.changes.empty()};
            // upper_bound puts the new effect behind those due at the same time: with 40 and 60
            // waiting, another 60 goes last.
            auto place = std::ranges::upper_bound(pending_, pending.due, {}, &Pending::due);
            pending_.insert(place, std::move(pending));
        }
    }

    // The delayed effects the tick took, in order, as the paths of their change sets.
    std::vector<std::string> taken_changes(std::size_t pending_before) {
        // The number taken is how far the session's list shrank: from 5 to 3 means the first two
        // here. The limit keeps the erase below within this list.
        const std::size_t taken =
            std::min(pending_before - session_.pending_moments.size(), pending_.size());
        std::vector<std::string> changes;
        for (std::size_t i = 0; i < taken; ++i) {
            // An effect without changes uses up its place but gives no path, so the paths can be
            // paired with the change sets in progression_second.
            if (pending_[i].changes) {
                changes.push_back(pending_[i].path + "." + keys::CHANGES);
            }
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
        return changes;
    }

    void progression_second(int second) {
        // Copied before the tick, which alters both the applied times and the waiting effects; the
        // differences show what this second did.
        const auto applied_before = session_.applied_progression_times;
        const std::size_t pending_before = session_.pending_moments.size();
        const Effects due = op::progression_tick(session_, clock_.now());
        collect_console(course_, due);
        const auto steps = newly_applied(applied_before, session_.applied_progression_times);
        const std::vector<std::string> delayed = taken_changes(pending_before);
        // Two separate cursors, because change sets from the progression and from interventions
        // can be mixed in one tick and each kind draws on its own list of sources.
        std::size_t next_step = 0;
        std::size_t next_delayed = 0;
        for (const Effect& effect : due) {
            const auto* changes = std::get_if<ApplyDueChanges>(&effect);
            if (changes == nullptr) {
                continue;
            }
            if (changes->from_intervention) {
                apply(second, *changes,
                      next_delayed < delayed.size() ? delayed[next_delayed++] : "interventions");
                continue;
            }
            std::string prefix = progression_prefix_ + "." + keys::CHANGES;
            std::string label = "interval";
            // A change set that carries its own changes is paired with the next newly applied
            // time: 120 gives a path with [120] and the mark "step 120". Without them, or when the
            // times run out, it stays an "interval" under the progression's common key.
            if (changes->changes && next_step < steps.size()) {
                const std::string step = std::to_string(steps[next_step++]);
                prefix = progression_prefix_ + "[" + step + "]." + keys::CHANGES;
                label = "step " + step;
            }
            apply(second, *changes, prefix);
            course_.marks.push_back({second, label});
        }
    }

    void decompensation_second(int second) {
        const VitalState before = session_.state;
        const bool was_drifting = session_.decomp_timer_running;
        const std::string stage = session_.loc_stage;
        collect_console(course_, op::decompensation_tick(session_, clock_.now()));
        record_changes(course_, second, before, session_.state, drift_prefix_);
        // Marked when the timer goes from stopped to running, so a drift that continues adds no
        // mark each second, and one that stops and starts again is marked again.
        if (!was_drifting && session_.decomp_timer_running) {
            course_.marks.push_back({second, "drift"});
        }
        if (stage != session_.loc_stage) {
            course_.marks.push_back({second, "consciousness"});
        }
    }
};

} // namespace

std::string Course::source(const std::string& vital, int second) const {
    // Searched from the newest entry back, as changes are logged in time order. With entries for a
    // vital at 10 and 40, second 30 gives the path from 10; of several in the same second, the
    // last logged wins. With no entry up to that second, the value is still the baseline's.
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
    // Also the answer for a vital that has not changed by then: its value dates from the start.
    return 0;
}

Course run_course(const Json& document, int seconds, const Treatments& treatments) {
    // Each call builds its own session and clock and copies the treatments, so the untreated and
    // treated runs of one document share no state.
    return CourseRun(document, treatments).run(seconds);
}

} // namespace tarn::check
