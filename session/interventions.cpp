/*
 * Finds interventions by spoken words or by id and carries out a giving, both what it does at once
 * and what follows later. op::give has the giving judged and recorded, and if it acts runs the
 * stage, moment, progression, bleeding, decompensation, scheduling and outcome steps in that
 * order. Delayed moments wait in session.pending_moments, sorted by due time, until
 * op::interventions_tick takes them out. Overridden answers and findings collect in the session,
 * and answering_document lays them over a copy of the scenario.
 */
#include "session/interventions.h"

#include "scenario/scenario_format.h"
#include "session/bleeding.h"
#include "session/intervention_repeats.h"
#include "session/operations.h"
#include "session/scenario_questions.h"
#include "session/stages.h"
#include "support/ascii_case.h"
#include "voice/understanding.h"
#include "voice/word_normaliser.h"

#include <algorithm>

namespace tarn {

namespace {

std::vector<std::string> words_of(std::string_view text, const Understanding* understanding) {
    return understanding != nullptr ? normalised_words(*understanding, text) : split_words(text);
}

// The words must stand side by side and in order: "give aspirin now" holds "aspirin now" but not
// "give now". An empty run is refused first, because std::search finds an empty range at the very
// start and a form with no words left would match.
bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    return !run.empty() &&
           std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

const Intervention* find_intervention(const Session& session, const std::string& id) {
    auto it = std::ranges::find(session.interventions, id, &Intervention::id);
    return it == session.interventions.end() ? nullptr : &*it;
}

void override_texts(Json& document, const char* key,
                    const std::map<std::string, std::string>& texts) {
    if (texts.empty()) {
        return;
    }
    Json& object = document[key];
    // A member that is absent or not an object is made an empty object first, as names can be set
    // only in an object. Names without an override keep their text.
    if (!object.is_object()) {
        object = Json::object();
    }
    for (const auto& [name, text] : texts) {
        object[name] = text;
    }
}

// The overrides take hold at once; the reaction and the change set are the shell's.
void moment_effects(Session& session, const InterventionMoment& moment, Effects& effects) {
    for (const auto& [category, answer] : moment.answers) {
        session.answer_overrides[category] = answer;
        // The stage's own answer for the same category is dropped, so that it does not stand
        // beside the newer override; the findings below follow the same rule.
        session.stage_answers.erase(category);
    }
    for (const auto& [region, finding] : moment.findings) {
        session.finding_overrides[region] = finding;
        session.stage_findings.erase(region);
    }
    if (moment.response && moment.bystander_responds) {
        auto said = bystander_says(session, *moment.response);
        effects.insert(effects.end(), said.begin(), said.end());
    } else if (moment.response) {
        effects.push_back(Speak{*moment.response, Voice::Patient});
        effects.push_back(Append{"PATIENT: " + *moment.response + "\n"});
    }
    if (!moment.changes.empty()) {
        effects.push_back(ApplyDueChanges{moment.changes, true});
    }
}

// Stop leaves a null progression. Replace also sets the origin, the interval clock and the record
// of applied steps back, so that the replacement begins at this giving and not part of the way
// through. Another action changes nothing.
void progression_effects(Session& session, ProgressionAction action, const Json& replacement,
                         double now) {
    if (action == ProgressionAction::Stop) {
        session.progression_in_use = Json();
    } else if (action == ProgressionAction::Replace) {
        session.progression_in_use = replacement;
        session.progression_origin = now;
        session.last_progression = now;
        session.progression_index = 0;
        session.applied_progression_times.clear();
    }
}

void bleeding_effects(Session& session, const Intervention& intervention, Effects& effects) {
    // This return also skips the halt check below, so a treatment that controls no bleeding cannot
    // halt the decline from here.
    if (intervention.controls_bleeding.empty()) {
        return;
    }
    const std::string method = upper_case(intervention.label);
    for (const ControlledSite& site :
         control_sites_by_id(session, intervention.controls_bleeding)) {
        effects.push_back(
            Append{"\n[" + method + " APPLIED to " + site.location + " - BLEEDING CONTROLLED]\n"});
        if (site.response) {
            effects.push_back(Speak{*site.response, Voice::Patient});
            effects.push_back(Append{"PATIENT: " + *site.response + "\n"});
        }
    }
    if (halt_decompensation_if_controlled(session)) {
        session.decompensation_forced = false;
        effects.push_back(Append{"\n[DECOMPENSATION HALTED - bleeding controlled]\n"});
    }
}

// give runs this after bleeding_effects, so a Restart here has the last word and sets
// decompensation_forced again even if controlled bleeding has just cleared it. Halt sets its flags
// in every case, but the transcript line comes only if the timer was running.
void decompensation_effects(Session& session, const Intervention& intervention, Effects& effects) {
    using Action = Intervention::DecompensationAction;
    if (intervention.decompensation == Action::Halt) {
        session.decompensation_halted = true;
        session.decompensation_forced = false;
        if (session.decomp_timer_running) {
            session.decomp_timer_running = false;
            effects.push_back(
                Append{"\n[DECOMPENSATION HALTED - " + upper_case(intervention.label) + "]\n"});
        }
    } else if (intervention.decompensation == Action::Restart) {
        session.decompensation_halted = false;
        session.decompensation_forced = true;
        session.last_decomp_tick.reset(); // the next tick past the trigger time drifts
    }
}

void schedule(Session& session, const Intervention& intervention, double now) {
    for (const DelayedMoment& delayed : intervention.delayed) {
        PendingMoment pending{now + delayed.after_seconds, delayed.moment};
        // upper_bound puts the new moment behind those due at the same time, so equal times keep
        // their order of scheduling. With moments due at 130 and 190, a new one due at 130 goes
        // between them. interventions_tick relies on this order, as it looks only at the front.
        auto place =
            std::ranges::upper_bound(session.pending_moments, pending.due, {}, &PendingMoment::due);
        session.pending_moments.insert(place, std::move(pending));
    }
}

// Every judged giving is recorded, also one that has no effect because it came again or too soon.
// The same facts go into given_interventions and into the event, where the flags appear only when
// they are set.
void note_giving(Session& session, const Intervention& intervention, const Giving& giving,
                 double seconds) {
    GivenIntervention given;
    given.id = intervention.id;
    given.label = intervention.label;
    given.seconds = seconds;
    given.repeat = giving.kind == Giving::Kind::Again;
    given.wrong = intervention.wrong;
    given.too_soon = giving.kind == Giving::Kind::TooSoon;
    Json noted{{"event", "intervention"}, {"id", intervention.id}, {"label", intervention.label}};
    if (given.repeat) {
        noted["repeat"] = true;
    }
    if (given.too_soon) {
        noted["too_soon"] = true;
    }
    // Only a giving that acts has a number: the second of a drug with times 4 is noted as count 2
    // of 4. Times 0 leaves "of" out.
    if (intervention.repeatable() && giving.kind == Giving::Kind::Acts) {
        given.count = giving.count;
        noted["count"] = giving.count;
        if (intervention.times != 0) {
            noted["of"] = intervention.times;
        }
    }
    if (intervention.wrong) {
        noted["wrong"] = *intervention.wrong;
    }
    session.given_interventions.push_back(std::move(given));
    session.note(std::move(noted));
}

void outcome_effects(Session& session, const Intervention& intervention, const Giving& giving,
                     double now, Effects& effects) {
    for (std::size_t i = 0; i < intervention.outcomes.size(); ++i) {
        const InterventionOutcome& outcome = intervention.outcomes[i];
        // The intervention's id and the outcome's place in the list mark an outcome as come, so it
        // is skipped at later givings. Several outcomes can come at one giving, and they run in
        // list order.
        if (session.outcomes_come.contains({intervention.id, i}) ||
            !outcome_holds(session, outcome, giving)) {
            continue;
        }
        session.outcomes_come.insert({intervention.id, i});
        moment_effects(session, outcome.moment, effects);
        progression_effects(session, outcome.progression, outcome.replacement, now);
    }
}

} // namespace

const Intervention* spoken_intervention(const Session& session, std::string_view lower_cased_words,
                                        const Understanding* understanding) {
    if (session.interventions.empty()) {
        return nullptr;
    }
    const std::vector<std::string> words = words_of(lower_cased_words, understanding);
    for (const Intervention& intervention : session.interventions) {
        if (!heard_in_current_stage(session, intervention)) {
            continue;
        }
        for (const std::string& form : intervention.spoken_forms) {
            if (holds_run(words, words_of(form, understanding))) {
                return &intervention;
            }
        }
    }
    return nullptr;
}

bool heard_in_current_stage(const Session& session, const Intervention& intervention) {
    // No list means heard in every stage, while a list that is present but empty matches no stage,
    // so words cannot give that intervention.
    if (!intervention.heard_in_stages) {
        return true;
    }
    const Stage* stage = current_stage(session);
    const std::string in_force = stage != nullptr ? stage->id : std::string();
    return std::ranges::find(*intervention.heard_in_stages, in_force) !=
           intervention.heard_in_stages->end();
}

// The result refers either to session.scenario or to `scratch`, so the caller must keep both alive
// and unchanged while reading it. The scenario itself is left as it was.
const Json& answering_document(const Session& session, Json& scratch) {
    if (session.answer_overrides.empty() && session.finding_overrides.empty()) {
        return session.scenario;
    }
    scratch = session.scenario;
    override_texts(scratch, keys::ASSESSMENT, session.answer_overrides);
    override_texts(scratch, keys::WOUNDS_BY_REGION, session.finding_overrides);
    return scratch;
}

namespace op {

// The stage is not checked here, since heard_in_current_stage limits only spoken words; a call
// with the id gives the intervention in whatever stage is in force.
Effects give(Session& session, const std::string& id, double now) {
    if (!session.running || !session.has_scenario()) {
        return {ShowBox{BoxKind::Warning, "No scenario running"}};
    }
    const Intervention* found = find_intervention(session, id);
    if (found == nullptr) {
        return {ConsoleLine{"No intervention \"" + id + "\" in this scenario"}};
    }
    // A copy, because `found` points into the session, which the steps below change.
    const Intervention intervention = *found;
    const double seconds = session.scenario_start_time ? now - *session.scenario_start_time : 0.0;
    // Judged before note_giving adds it, so that given_interventions holds only the earlier
    // givings at this point.
    const Giving giving = judge_giving(session, intervention, seconds);
    note_giving(session, intervention, giving, seconds);
    Effects effects{Append{giving_line(intervention, giving)}};
    if (giving.kind != Giving::Kind::Acts) {
        return effects;
    }
    // The stage is entered before moment_effects, whose erasures then act on the stage answers and
    // findings in place after the entry.
    enter_stage_of_intervention(session, intervention.id);
    moment_effects(session, intervention.given, effects);
    progression_effects(session, intervention.progression, intervention.replacement, now);
    bleeding_effects(session, intervention, effects);
    decompensation_effects(session, intervention, effects);
    schedule(session, intervention, now);
    outcome_effects(session, intervention, giving, now, effects);
    return effects;
}

Effects interventions_tick(Session& session, double now) {
    Effects effects;
    if (!session.running || !session.has_scenario()) {
        return effects;
    }
    // Takes out everything that has fallen due, earliest first: with moments due at 100 and 105
    // and a tick at 110, both come now. Each is removed from the list before its effects run.
    while (!session.pending_moments.empty() && session.pending_moments.front().due <= now) {
        PendingMoment due = std::move(session.pending_moments.front());
        session.pending_moments.erase(session.pending_moments.begin());
        moment_effects(session, due.moment, effects);
    }
    return effects;
}

} // namespace op
} // namespace tarn
