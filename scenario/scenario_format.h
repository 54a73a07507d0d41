#pragma once

// Every key of the scenario file format in one place: the names the readers use, and a
// table of every key with its path, the kinds it takes and what a value of another kind
// does, walked by the tests, the fuzzer's dictionary check and the format checker.

#include "scenario/value_words.h"

#include <span>
#include <string>
#include <string_view>

namespace tarn {

// Key names, for member() and text_member().
namespace keys {
// Top level.
inline constexpr char TYPE[] = "type";
inline constexpr char DISPATCH[] = "dispatch";
inline constexpr char INSTRUCTOR_NOTES[] = "instructor_notes";
inline constexpr char TITLE[] = "title";
inline constexpr char SUMMARY[] = "summary";
inline constexpr char BASELINE[] = "baseline";
inline constexpr char BASELINE_VITALS[] = "baseline_vitals";
inline constexpr char ASSESSMENT[] = "assessment";
inline constexpr char PAIN_RESPONSE[] = "pain_response";
inline constexpr char WOUNDS_BY_REGION[] = "wounds_by_region";
inline constexpr char BYSTANDER[] = "bystander";
inline constexpr char BLEEDING_SITES[] = "bleeding_sites";
inline constexpr char DECOMPOSITION[] = "decomposition";
inline constexpr char DECOMPENSATION[] = "decompensation";
inline constexpr char LOC_CHANGES[] = "loc_changes";
inline constexpr char PROGRESSION[] = "progression";
// In the assessment, standing in for "symptoms".
inline constexpr char CHIEF_COMPLAINT[] = "chief_complaint";
inline constexpr char CHIEF_COMPLAINT_WITH_BLANK[] = "chief complaint";
// In wounds_by_region.
inline constexpr char EXTREMITIES[] = "extremities";
// In the bystander.
inline constexpr char NAME[] = "name";
inline constexpr char INFO[] = "info";
// In a bleeding site.
inline constexpr char ID[] = "id";
inline constexpr char LOCATION[] = "location";
inline constexpr char SEVERITY[] = "severity";
inline constexpr char CONTROLLED_BY[] = "controlled_by";
inline constexpr char ON_CONTROLLED_RESPONSE[] = "on_controlled_response";
// In the decompensation settings.
inline constexpr char ENABLED[] = "enabled";
inline constexpr char TRIGGER_AFTER_SECONDS[] = "trigger_after_seconds";
inline constexpr char TICK_SECONDS[] = "tick_seconds";
inline constexpr char VITALS_DRIFT_PER_TICK[] = "vitals_drift_per_tick";
// In loc_changes.
inline constexpr char DETERIORATE_AFTER_SECONDS[] = "deteriorate_after_seconds";
inline constexpr char STAGES[] = "stages";
inline constexpr char DETERIORATING[] = "deteriorating";
inline constexpr char AT_START[] = "at_start";
inline constexpr char BYSTANDER_ANSWERS[] = "bystander_answers";
inline constexpr char RESPONSE_BY[] = "response_by";
// In a progression.
inline constexpr char INTERVAL[] = "interval";
inline constexpr char CHANGES[] = "changes";
inline constexpr char TIME[] = "time";
// Interventions: the top-level list, an entry's keys and those of a moment (the entry
// itself, or one of its delayed effects). An entry also takes `id`, `changes`,
// `progression` and `decompensation`.
inline constexpr char INTERVENTIONS[] = "interventions";
inline constexpr char LABEL[] = "label";
inline constexpr char SPOKEN_FORMS[] = "spoken_forms";
inline constexpr char RESPONSE[] = "response";
inline constexpr char ANSWERS[] = "answers";
inline constexpr char FINDINGS[] = "findings";
inline constexpr char DELAYED[] = "delayed";
inline constexpr char AFTER_SECONDS[] = "after_seconds";
inline constexpr char CONTROLS_BLEEDING[] = "controls_bleeding";
inline constexpr char WRONG[] = "wrong";
// Repeatable interventions and what a later giving brings.
inline constexpr char REPEAT[] = "repeat";
inline constexpr char MIN_INTERVAL_SECONDS[] = "min_interval_seconds";
inline constexpr char OUTCOMES[] = "outcomes";
inline constexpr char COUNT[] = "count";
inline constexpr char FIRST_WITHIN_SECONDS[] = "first_within_seconds";
inline constexpr char FIRST_AFTER_SECONDS[] = "first_after_seconds";
inline constexpr char WITH[] = "with";
// The drug an intervention gives and its route.
inline constexpr char DRUG[] = "drug";
inline constexpr char ROUTE[] = "route";
inline constexpr char HEARD_IN_STAGES[] = "heard_in_stages";
// The scenario's own questions.
inline constexpr char QUESTIONS[] = "questions";
inline constexpr char PHRASES[] = "phrases";
inline constexpr char PATTERNS[] = "patterns";
inline constexpr char ANSWER[] = "answer";
inline constexpr char SPEAKER[] = "speaker";
// The stages of the patient's course. `stages` (the top-level list) is also the key of
// loc_changes' lines; a stage also takes `id`, `answers`, `findings` and `deteriorating`.
inline constexpr char SPEECH[] = "speech";
inline constexpr char CUE[] = "cue";
inline constexpr char STEP[] = "step";
inline constexpr char INTERVENTION[] = "intervention";
// The range each vital is kept in.
inline constexpr char LIMITS[] = "limits";
// Who the patient is, for the patient's voice.
inline constexpr char PATIENT[] = "patient";
inline constexpr char SEX[] = "sex";
inline constexpr char AGE[] = "age";
// The end-tidal CO2 under chest compressions.
inline constexpr char CPR_ETCO2[] = "cpr_etco2";
// In the baseline: the numbers behind meter texts.
inline constexpr char TRUE_VALUE[] = "true_value";
// The patient monitor's alarm limits, by vital.
inline constexpr char ALARM_LIMITS[] = "alarm_limits";
inline constexpr char LOW[] = "low";
inline constexpr char HIGH[] = "high";
} // namespace keys

// Values the readers compare with.
inline constexpr char TRAUMA_TYPE[] = "trauma";
inline constexpr char UNCONTROLLED_SEVERITY[] = "uncontrolled";
// An intervention's `progression` and `decompensation` texts.
inline constexpr char STOP_PROGRESSION[] = "stop";
inline constexpr char HALT_DECOMPENSATION[] = "halt";
inline constexpr char RESTART_DECOMPENSATION[] = "restart";
// Who answers a scenario's own question.
inline constexpr char PATIENT_SPEAKER[] = "patient";
inline constexpr char BYSTANDER_SPEAKER[] = "bystander";
// A stage's `speech`.
inline constexpr char SPEECH_NORMAL[] = "normal";
inline constexpr char SPEECH_WORDS[] = "words";
inline constexpr char SPEECH_NONE[] = "none";

// A trauma scenario: its `type` is exactly TRAUMA_TYPE. Only a trauma scenario
// decompensates, and only another one progresses.
bool is_trauma(const Json& document);

// The kinds of JSON value a key takes, as a set of bits.
enum class ValueKind : unsigned {
    Null = 1U << 0U,
    TrueFalse = 1U << 1U,
    Number = 1U << 2U,
    Text = 1U << 3U,
    List = 1U << 4U,
    Object = 1U << 5U,
};
constexpr ValueKind operator|(ValueKind a, ValueKind b) {
    return static_cast<ValueKind>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool includes(ValueKind set, ValueKind kind) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(kind)) != 0U;
}
// The kind of one value.
ValueKind kind_of(const Json& value);
// "text", "number or text", ...
std::string kind_names(ValueKind kinds);

// One key of the format. The path joins keys with "."; "[]" stands for every entry of a
// list and "*" for any key of a map keyed by vital (a change set, the drift amounts).
// A "*" between two keys ("alarm_limits.*.low") stands for any key there.
// A key under `baseline_vitals` or `decompensation` is written under its alternative
// (`baseline`, `decomposition`), whose shape it shares: see format_key().
struct FormatKey {
    std::string_view path;
    ValueKind kinds;
    std::string_view description; // what it is for, and its default
    std::string_view wrong_kind;  // what the program does with a value of another kind
};

// Every key, parents before their children.
std::span<const FormatKey> scenario_format();

// The entry for a path in the form above ("bleeding_sites[].id", "baseline_vitals.pulse"),
// or nullptr for a key the format does not define. Keys under a map keyed by vital match
// the "*" entry.
const FormatKey* format_key(std::string_view path);

// The last key of a path: "id" for "bleeding_sites[].id", "changes" for "progression[].changes".
std::string_view last_key(std::string_view path);

} // namespace tarn
