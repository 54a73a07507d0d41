/*
 * Turns the instructor's controls, the clock ticks and the trainee's words into changes of the
 * session and lists of effects. Operations note events in the session where needed and return
 * Effects for the caller to carry out, such as transcript lines, speech, boxes and monitor
 * refreshes. Vital changes that fall due take two steps: progression_tick returns them as
 * ApplyDueChanges, and apply_due_changes later alters the vitals. The longer heard function ties
 * much of this together, trying an intervention first, then a question of the scenario, then the
 * general reaction.
 */
#include "session/operations.h"

#include "physiology/change_set.h"
#include "physiology/readings.h"
#include "scenario/catalogue.h"
#include "scenario/scenario_format.h"
#include "session/bleeding.h"
#include "session/control_entries.h"
#include "session/decompensation.h"
#include "session/intervention_routes.h"
#include "session/interventions.h"
#include "session/progression.h"
#include "session/scenario_questions.h"
#include "session/stages.h"
#include "support/ascii_case.h"
#include "voice/misheard.h"
#include "voice/understanding.h"

#include <algorithm>
#include <iterator>

namespace tarn::op {

namespace {

constexpr const char* LISTEN_ERROR_PREFIX = "LISTEN LOOP ERROR: ";

Effects box(BoxKind kind, std::string text) {
    return {ShowBox{kind, std::move(text)}};
}

Effects from_plan(const ResponsePlan& plan) {
    Effects effects;
    add_plan(effects, plan);
    return effects;
}

// A member that is missing or is not text gives an empty string, so start can go on without a
// dispatch or notes.
std::string text_or_empty(const Json& document, std::string_view key) {
    const std::string* text = text_member(document, key);
    return text != nullptr ? *text : std::string();
}

// Every vital whose value differs after a change, with its new value.
Json changed_vitals(const VitalState& before, const VitalState& after) {
    Json values = Json::object();
    // Only keys in the later state are walked: a vital new since the change is listed, one that
    // has vanished is not. With pulse 80 before and 95 after and all else equal, the result holds
    // just pulse 95.
    for (const auto& [key, value] : after) {
        auto old = before.find(key);
        if (old == before.end() || old->second != value) {
            values[key] = value;
        }
    }
    return values;
}

// `before` must be a copy taken ahead of the change. When no value differs, no event is noted, so
// the record holds no empty vitals entries.
void note_vitals(Session& session, const VitalState& before, const char* cause) {
    Json values = changed_vitals(before, session.state);
    if (!values.empty()) {
        session.note({{"event", "vitals"}, {"cause", cause}, {"values", std::move(values)}});
    }
}

Effects apply_changes(Session& session, const Json& changes, const char* cause) {
    const VitalState before = session.state;
    // A false result means that nothing was applied, so there is neither an event nor a monitor
    // refresh nor a transcript line.
    if (!apply_change_set(session.state, changes, session.limits, &session.true_values)) {
        return {};
    }
    note_vitals(session, before, cause);
    return {RefreshMonitor{}, Append{"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"}};
}

Effects apply_due(Session& session, const ApplyDueChanges& due, const char* cause) {
    // Changes that came with the effect are used as they are. Without them the interval's changes
    // are worked out now, when the effect is carried out, and not when the tick found them due.
    if (due.changes) {
        return apply_changes(session, *due.changes, cause);
    }
    if (!session.has_scenario()) {
        return {};
    }
    if (auto changes = current_interval_changes(session)) {
        return apply_changes(session, *changes, cause);
    }
    return {};
}

// Builds the "understood" part of a heard event from the same fields that interpret acts on, so
// the two must be kept in step. A reading with an empty list falls back to the single key, as it
// does there; a reaction of kind Nothing gives an empty object.
Json understood(const Interpretation& reaction) {
    auto names = [](const std::vector<std::string_view>& list) {
        Json array = Json::array();
        for (auto name : list) {
            array.push_back(std::string(name));
        }
        return array;
    };
    switch (reaction.kind) {
    case ReactionKind::VitalReading:
        return {{"vitals", reaction.readings.empty() ? Json::array({std::string(reaction.key)})
                                                     : names(reaction.readings)}};
    case ReactionKind::ExamRegions:
        return {{"exam", names(reaction.regions)}};
    case ReactionKind::Assessment:
        return {{"assessment", std::string(reaction.key)}};
    case ReactionKind::Nothing:
        break;
    }
    return Json::object();
}

// Stops at the first failing plan, as the rest of the utterance is then lost.
void interpret(Session& session, const Interpretation& reaction, Effects& effects) {
    // Declared outside the switch because answering_document may return a reference to it, which
    // must stay valid while an answer is built.
    Json scratch;
    switch (reaction.kind) {
    case ReactionKind::VitalReading:
        if (reaction.readings.empty()) {
            auto more = announce_reading(session, std::string(reaction.key));
            effects.insert(effects.end(), more.begin(), more.end());
        }
        for (auto reading : reaction.readings) {
            auto more = announce_reading(session, std::string(reading));
            effects.insert(effects.end(), more.begin(), more.end());
        }
        break;
    case ReactionKind::ExamRegions:
        for (auto region : reaction.regions) {
            // Noted before the answer is built, so a region whose plan fails is still in the
            // record. The return below then leaves the remaining regions unexamined, but keeps the
            // effects already added for earlier ones.
            session.note({{"event", "exam"}, {"region", std::string(region)}});
            if (!add_plan(effects,
                          respond_exam_region(answering_document(session, scratch), region),
                          LISTEN_ERROR_PREFIX)) {
                return;
            }
        }
        break;
    case ReactionKind::Assessment:
        // A bystander's answer takes the place of the patient's; the patient's own answer is
        // looked up only when there is none.
        if (auto answer = bystander_answer(session, reaction.key)) {
            auto said = bystander_says(session, *answer);
            effects.insert(effects.end(), said.begin(), said.end());
            break;
        }
        add_plan(effects, respond_assessment(answering_document(session, scratch), reaction.key),
                 LISTEN_ERROR_PREFIX);
        break;
    case ReactionKind::Nothing:
        break;
    }
}

// The bleeding sites each treatment controls, so that the debrief can count a critical
// treatment as done when the panel's own buttons controlled the same sites.
Json bleeding_treatments(const Session& session) {
    Json treatments = Json::object();
    for (const Intervention& intervention : session.interventions) {
        if (!intervention.controls_bleeding.empty()) {
            treatments[intervention.id] = intervention.controls_bleeding;
        }
    }
    return treatments;
}

} // namespace

// Takes the fault lines gathered in the session and puts them ahead of the operation's own effects
// as console lines. Two faults and three effects give five entries, faults first, with the order
// inside both groups kept.
Effects faults_first(Session& session, Effects effects) {
    std::vector<std::string> lines = take_fault_lines(session);
    if (lines.empty()) {
        return effects;
    }
    Effects all;
    all.reserve(lines.size() + effects.size());
    for (std::string& line : lines) {
        all.emplace_back(ConsoleLine{std::move(line)});
    }
    std::move(effects.begin(), effects.end(), std::back_inserter(all));
    return all;
}

// The request comes by value, since its path is rewritten for display and its document is moved
// into the session. The three checks run before the session is touched, so a refused start leaves
// a scenario in progress as it was.
Effects start(Session& session, StartRequest request, double now) {
    if (request.name.empty()) {
        return box(BoxKind::Warning, "Select a scenario first");
    }
    if (!request.file_found) {
        return box(BoxKind::Error,
                   "Scenario file not found:\n" + path_to_utf8(request.path.make_preferred()));
    }
    if (!request.read.ok()) {
        return box(BoxKind::Error, "Could not load scenario:\n" + request.read.error);
    }
    // Both texts are copied out here because the document is moved away by session.start below.
    std::string dispatch = text_or_empty(request.read.document, keys::DISPATCH);
    std::string notes = text_or_empty(request.read.document, keys::INSTRUCTOR_NOTES);
    session.start(std::move(request.read.document), request.name, now);
    // Built after session.start, so the vitals noted are the ones this scenario begins with and
    // not those of the session before it.
    Json started{{"event", "start"}, {"scenario", request.name}, {"vitals", Json(session.state)}};
    if (const std::string* title = text_member(session.scenario, keys::TITLE);
        title != nullptr && !title->empty()) {
        started["title"] = *title;
    }
    if (const Json* actions = member(session.scenario, "critical_actions")) {
        started["critical_actions"] = *actions;
    }
    if (Json treatments = bleeding_treatments(session); !treatments.empty()) {
        started["bleeding_treatments"] = std::move(treatments);
    }
    session.note(std::move(started));
    // Comes after the start event is noted, so that whatever the first stage adds to the record
    // follows it.
    enter_stage_at_start(session);
    Effects effects{
        RefreshMonitor{}, UsageRecord{UsageRecord::Kind::ScenarioStarted, request.name, 0},
        Append{"\n========== SCENARIO START ==========\n"}, Append{"DISPATCH: " + dispatch + "\n"}};
    if (!notes.empty()) {
        effects.push_back(Append{"[INSTRUCTOR NOTES]: " + notes + "\n"});
    }
    // The dispatch text is moved only here, after the transcript line above has been built from
    // it.
    effects.push_back(Speak{std::move(dispatch), Voice::Monitor});
    return effects;
}

Effects pause(Session& session, std::optional<double> now) {
    // Needs `running` as it was before this call. A second pause finds it false and so keeps the
    // first time: paused at 50 and again at 60, paused_at stays 50. Without a time the scenario
    // still stops, but no pause is noted and paused_at is not set.
    if (session.running && now && session.scenario_start_time) {
        session.paused_at = now;
        session.note({{"event", "pause"}});
    }
    session.running = false;
    return {Append{"\n[SCENARIO PAUSED]\n"}};
}

Effects resume(Session& session, double now) {
    const std::optional<double> span = session.resume(now);
    // No span means that there was no pause to end, so nothing is noted and the transcript says
    // so.
    if (!span) {
        return {Append{"\n[NOTHING TO RESUME - no paused scenario]\n"}};
    }
    session.note({{"event", "resume"}, {"paused_seconds", *span}});
    return {Append{"\n[SCENARIO RESUMED]\n"}};
}

Effects end(Session& session, double now) {
    Effects effects;
    // Read before session.end changes the session, so that the event carries the scenario time at
    // which the end came.
    const std::optional<double> clock = scenario_clock(session, now);
    // The event and the usage record are made only if session.end gives a duration; the closing
    // transcript line is written in either case.
    if (auto seconds = session.end(now)) {
        session.note({{"event", "end"}, {"t", clock.value_or(0.0)}, {"seconds", *seconds}});
        effects.push_back(
            UsageRecord{UsageRecord::Kind::ScenarioEnded, session.scenario_name, *seconds});
    }
    effects.push_back(Append{"\n========== SCENARIO END ==========\n"});
    return effects;
}

Effects vitals_display_toggled(bool visible) {
    return {RefreshMonitor{},
            Append{std::string("\n[VITALS DISPLAY: ") + (visible ? "VISIBLE" : "HIDDEN") + "]\n"}};
}

Effects mic_toggled(bool muted) {
    return {Append{muted ? "\n[MIC MUTED]\n" : "\n[MIC LIVE]\n"}};
}

// A reading with no text for the present vitals gives no effects and no event. Otherwise the event
// is noted first, as the text is then moved into the speech.
Effects announce_reading(Session& session, const std::string& reading_key) {
    auto text = reading_text(session.state, reading_key);
    if (!text) {
        return {};
    }
    session.note({{"event", "reading"}, {"reading", reading_key}, {"text", *text}});
    Effects effects{Speak{std::move(*text), Voice::Monitor}};
    if (const Json* glucose = vital(session.state, "bgl"); glucose && reading_key == "bgl") {
        // Stores the value at the moment of asking, so a later drift of the vitals does not alter
        // the measured figure by itself.
        session.measured_glucose = *glucose;
        effects.emplace_back(RefreshMonitor{});
    }
    if (reading_key == "bp") {
        // Counts requests and not values, so asking twice at an unchanged pressure adds two. It is
        // reached only when there was a text to speak.
        ++session.pressures_asked;
        effects.emplace_back(RefreshMonitor{});
    }
    return effects;
}

Effects adjust(Session& session, const std::string& key, std::int64_t step) {
    const VitalState before = session.state;
    if (adjust_vital_value(session.state, key, step, session.limits)) {
        note_vitals(session, before, "adjustment");
        return {RefreshMonitor{}};
    }
    return {};
}

// An entry that is not found gives no effects. The others either speak a reading or step a vital,
// by the same paths as a spoken request or a direct adjustment.
Effects apply_control(Session& session, const std::string& entry) {
    const ControlEntry* control = find_control_entry(entry);
    if (control == nullptr) {
        return {};
    }
    if (control->kind == ControlEntry::Kind::Announce) {
        return announce_reading(session, std::string(control->key));
    }
    return adjust(session, std::string(control->key), control->step);
}

Effects progression_tick(Session& session, double now) {
    // The tarn:: is needed, as this function has the same name and parameters. It only finds what
    // is due; the changes go out as effects and the vitals stay as they are until
    // apply_due_changes runs.
    ProgressionDue due = tarn::progression_tick(session, now);
    Effects effects;
    if (due.apply_interval) {
        effects.push_back(ApplyDueChanges{});
    }
    for (auto& changes : due.timeline_changes) {
        effects.push_back(ApplyDueChanges{std::move(changes)});
    }
    // Delayed moments of interventions come after the progression's changes of the same tick, so
    // an effect of theirs on the same vital is carried out later.
    Effects delayed = interventions_tick(session, now);
    effects.insert(effects.end(), delayed.begin(), delayed.end());
    return faults_first(session, std::move(effects));
}

Effects apply_due_changes(Session& session, const ApplyDueChanges& due) {
    // The cause goes into the vitals event, which lets the record tell changes brought by a
    // treatment from the scenario's own course.
    return apply_due(session, due, due.from_intervention ? "intervention" : "progression");
}

// Applies the next step at once, without going through ApplyDueChanges effects, and notes it with
// the cause "forced". Only an interval step moves last_progression here; a timeline step leaves it
// alone.
Effects force_progression(Session& session, double now) {
    ForcedProgression forced = force_progression_step(session);
    using Kind = ForcedProgression::Kind;
    switch (forced.kind) {
    case Kind::NotRunning:
        return box(BoxKind::Warning, "No scenario running");
    case Kind::NoProgression:
        return box(BoxKind::Info, "This scenario has no progression");
    case Kind::AllApplied:
        return box(BoxKind::Info, "All progression steps have already been applied");
    case Kind::ApplyInterval: {
        Effects effects = apply_due(session, ApplyDueChanges{}, "forced");
        session.last_progression = now; // the interval starts again from the forced step
        return effects;
    }
    case Kind::ApplyStep:
        return apply_changes(session, forced.changes, "forced");
    case Kind::Nothing:
        break;
    }
    return {};
}

// The two early returns come before the note, so a press without a scenario or without defined
// sites leaves no event. A press that matches no open site is noted, with empty lists.
Effects bleed_control(Session& session, const std::string& method) {
    BleedControlOutcome outcome = record_bleed_control(session, method);
    using Kind = BleedControlOutcome::Kind;
    if (outcome.kind == Kind::NoScenario) {
        return box(BoxKind::Warning, "No scenario loaded");
    }
    if (outcome.kind == Kind::NoSites) {
        return {Append{"\n[No bleeding sites defined in this scenario]\n"}};
    }
    Json sites = Json::array();
    Json ids = Json::array();
    // Both lists are filled in one pass, so the location and the id at the same position belong to
    // the same site.
    for (const auto& site : outcome.controlled) {
        sites.push_back(site.location);
        ids.push_back(site.id);
    }
    session.note({{"event", "bleeding"},
                  {"method", method},
                  {"sites", std::move(sites)},
                  {"ids", std::move(ids)}});
    Effects effects;
    std::string shown_method = upper_case(method);
    for (auto& site : outcome.controlled) {
        effects.push_back(Append{"\n[" + shown_method + " APPLIED to " + site.location +
                                 " - BLEEDING CONTROLLED]\n"});
        if (site.response) {
            effects.push_back(Speak{*site.response, Voice::Patient});
            effects.push_back(Append{"PATIENT: " + *site.response + "\n"});
        }
    }
    if (outcome.controlled.empty()) {
        effects.push_back(
            Append{"\n[" + shown_method + " applied - no matching uncontrolled site found]\n"});
    }
    if (halt_decompensation_if_controlled(session)) {
        session.decompensation_forced = false; // a restarted decline ends with this halt too
        effects.push_back(Append{"\n[DECOMPENSATION HALTED - bleeding controlled]\n"});
    }
    return faults_first(session, std::move(effects));
}

Effects decompensation_tick(Session& session, double now) {
    // Copied before the step, which changes the vitals in place; note_vitals needs the old values
    // to find which ones drifted.
    const VitalState before = session.state;
    DecompensationStep step = tarn::decompensation_tick(session, now);
    Effects effects;
    if (step.drifted) {
        note_vitals(session, before, "drift");
        effects.push_back(RefreshMonitor{});
        effects.push_back(Append{"\n[PATIENT CONDITION DETERIORATING - vitals drifting]\n"});
    }
    // Independent of the drift above: one tick can bring vitals, a line from the patient, both or
    // neither.
    if (step.altered_line) {
        effects.push_back(Speak{*step.altered_line, Voice::Patient});
        effects.push_back(Append{"PATIENT (ALTERED): " + *step.altered_line + "\n"});
    }
    return faults_first(session, std::move(effects));
}

Effects examine(Session& session, const std::string& region) {
    // Asks for a scenario but not for a running one, so an examination during a pause is noted
    // too. Without a scenario the answer is still built, only the event is left out.
    if (session.has_scenario()) {
        session.note({{"event", "exam"}, {"region", region}});
    }
    Json scratch;
    return from_plan(respond_exam_region(answering_document(session, scratch), region));
}

Effects quick_response(const std::string& phrase) {
    return from_plan(quick_patient_speak(phrase));
}

// Reads the scenario itself and notes no event; the same holds for announce_bystander.
Effects announce_dispatch(const Session& session) {
    return from_plan(speak_dispatch(session.scenario));
}

Effects announce_bystander(const Session& session) {
    return from_plan(speak_bystander(session.scenario));
}

// Expects JSON such as {"text": "check his pulse"} and gives the words in it. A missing or
// non-text member gives an empty string, which heard ignores, while malformed JSON makes the
// parser throw to the caller.
std::string recognised_words(const std::string& result) {
    Json parsed = Json::parse(result);
    const Json* words = member(parsed, "text");
    return words != nullptr && words->is_string() ? words->get<std::string>() : "";
}

namespace {

// A patient who cannot speak in the stage in force does not ask to hear it again.
bool patient_can_answer(const Session& session) {
    const Stage* stage = current_stage(session);
    return stage == nullptr || stage->speech != Speech::None;
}

} // namespace

// Works out the understanding itself and leaves ask_again at its default. A caller that already
// has the result uses the longer form below and spares the second pass.
Effects heard(Session& session, const std::string& lower_cased_words, bool mic_muted,
              const Understanding* understanding, double now) {
    return heard(session, lower_cased_words, mic_muted, understanding,
                 understand(lower_cased_words, understanding), now);
}

// The first match wins: an intervention, then a question of the scenario, then the general
// reaction. The heard event is noted before the answer is worked out, so in the record it precedes
// the events which that answer adds.
Effects heard(Session& session, const std::string& lower_cased_words, bool mic_muted,
              const Understanding* understanding, const Understood& result, double now,
              bool ask_again) {
    if (lower_cased_words.empty() || mic_muted) {
        return {};
    }
    // Written before the check on the session, so words heard while nothing runs still show in the
    // transcript, without an event or an answer.
    Effects effects{Append{"\nHEARD: " + lower_cased_words + "\n"}};
    if (!session.running || !session.has_scenario()) {
        return effects;
    }
    try {
        const SpokenGiving spoken = spoken_giving(session, lower_cased_words, understanding);
        // The words named a drug or route that the scenario lacks, so nothing is given. Returning
        // here also keeps the words from being tried as a question.
        if (spoken.not_available) {
            session.note({{"event", "heard"},
                          {"text", lower_cased_words},
                          {"understood", {{"not_available", *spoken.not_available}}}});
            effects.push_back(Append{"(route not available: " + *spoken.not_available + ")\n"});
            return effects;
        }
        if (const Intervention* given = spoken.intervention) {
            // Understood words end a run of misheard ones, so the patient may ask again at the
            // next.
            session.asked_again = false;
            session.note({{"event", "heard"},
                          {"text", lower_cased_words},
                          {"understood", {{"intervention", given->id}}}});
            auto more = give(session, given->id, now);
            effects.insert(effects.end(), more.begin(), more.end());
            return effects;
        }
        if (auto asked = own_question(session, lower_cased_words, understanding, result)) {
            session.asked_again = false;
            session.note({{"event", "heard"},
                          {"text", lower_cased_words},
                          {"understood", {{"question", asked->question->id}}}});
            auto answer = question_answer(session, *asked->question);
            effects.insert(effects.end(), answer.begin(), answer.end());
            // The answer passes through the rules of the stage in force, as the general reaction
            // does below; the effects of a giving are returned without this step.
            return spoken_as_the_stage_allows(session, std::move(effects));
        }
        Json event = {{"event", "heard"},
                      {"text", lower_cased_words},
                      {"understood", understood(result.reaction)}};
        const bool misheard = sounds_misheard(lower_cased_words, result, understanding);
        // The patient asks only once in a run of misheard utterances; the next one is interpreted
        // as it stands. With ask_again set and a patient who can speak, misheard, misheard, clear,
        // misheard gives: asks, reacts, reacts, asks.
        if (ask_again && misheard && !session.asked_again && patient_can_answer(session)) {
            session.asked_again = true;
            event["asked_again"] = true;
            session.note(std::move(event));
            auto again = from_plan(quick_patient_speak(ASK_AGAIN_TEXT));
            effects.insert(effects.end(), again.begin(), again.end());
            return effects;
        }
        // Stays set only while the utterances go on sounding misheard, so one clear utterance
        // allows a new request.
        session.asked_again = session.asked_again && misheard;
        session.note(std::move(event));
        interpret(session, result.reaction, effects);
        effects = spoken_as_the_stage_allows(session, std::move(effects));
    } catch (const std::exception& e) {
        effects.push_back(ConsoleLine{LISTEN_ERROR_PREFIX + std::string(e.what())});
    }
    return effects;
}

// Gives a failure outside heard the same prefix as the errors caught inside it.
Effects listen_error(const std::string& what) {
    return {ConsoleLine{LISTEN_ERROR_PREFIX + what}};
}

} // namespace tarn::op
