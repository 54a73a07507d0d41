/*
 * Holds the description of the scenario file as one constant table and answers lookups in it; no
 * document is checked here. Each row gives a key's path, the kinds of value it takes, what it is
 * for and what a value of another kind does. In a path a dot steps into an object, "[]" stands for
 * any entry of a list and "*" for any key of a map. format_key leads from a path to its row,
 * trying the exact path, then a map's "*" row, then rows with a "*" in the middle. kind_of and
 * kind_names put a value's kind into the table's terms and into words.
 */
#include "scenario/scenario_format.h"

#include <array>
#include <utility>

namespace tarn {

namespace {

using K = ValueKind;

// The shared last column of the rows for single answers and findings under interventions[], its
// delayed[] and its outcomes[], so that these rows cannot drift apart in wording. A change here
// changes what is said of all of them; a key that behaves differently needs a text of its own in
// its row. The rows for the same categories and regions under stages[] do not use it and carry
// their own text.
constexpr char INTERVENTION_TEXT_WRONG[] = "reported once on the console at Start; no change";

// What each key is for and what a value of another kind does follow the readers in
// physiology/ and voice/ and the Start operation; a change there is a change here.
const FormatKey FORMAT[] = {
    {"type", K::Text,
     "exactly \"trauma\" (letter case counts) makes a trauma scenario; anything else, or none, a "
     "medical one",
     "any other kind makes a medical scenario"},
    {"dispatch", K::Text,
     "the dispatch message, written to the transcript at Start and spoken by the monitor voice on "
     "Replay Dispatch; missing: the empty text at Start, \"No dispatch info\" on the replay",
     "Start writes the empty text; the replay says the value in its JSON form (null as the empty "
     "text)"},
    {"instructor_notes", K::Text,
     "notes for the instructor, written to the transcript at Start when set", "not written"},
    {"title", K::Text,
     "the case in a few words, shown under the scenario list when the scenario is chosen (the "
     "list itself shows the file's name); line breaks become blanks",
     "not shown"},
    {"summary", K::Text,
     "what the scenario teaches, in one line, shown under the title when the scenario is "
     "chosen; line breaks become blanks",
     "not shown"},
    {"baseline", K::Object,
     "the vitals at Start: a map from vital key to value; keys beyond those listed enter the vital "
     "state too, never shown",
     "counts as absent: baseline_vitals is read instead"},
    {"baseline_vitals", K::Object,
     "the same as baseline, read only when baseline is not set (missing, empty or of another kind)",
     "counts as absent: the vitals start empty"},
    {"baseline.pulse", K::Number | K::Text | K::Null,
     "heart rate, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.systolic", K::Number | K::Text | K::Null,
     "upper blood-pressure value, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.diastolic", K::Number | K::Text | K::Null,
     "lower blood-pressure value, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.bgl", K::Number | K::Text | K::Null,
     "blood glucose, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.spo2", K::Number | K::Text | K::Null,
     "oxygen saturation, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.etco2", K::Number | K::Text | K::Null,
     "end-tidal CO2, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.ecg", K::Number | K::Text | K::Null,
     "the rhythm, a text such as a rhythm's name, on the monitor row; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.resp_rate", K::Number | K::Text | K::Null,
     "respiratory rate: not on the monitor row, spoken when asked for (\"Respiratory rate "
     "{value}\"); null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.temperature", K::Number | K::Text | K::Null,
     "temperature: not on the monitor row, spoken when asked for (\"Temperature {value}\"); write "
     "the unit in a text if it matters; null leaves it empty",
     "true/false, a list or an object is left out: the vital stays empty"},
    {"baseline.capnogram", K::Text | K::Null,
     "the Patient Monitor's capnogram shape: \"bronchospasm\" (or a text holding \"shark\") "
     "draws the shark fin; never on the monitor row or spoken",
     "anything but a text draws the square plateau"},
    {"baseline.true_value", K::Object,
     "the numbers behind the meter texts of the baseline (\"HI\", \"LO\" on the glucometer), by "
     "vital; a meter text without one stands for the meter's edge",
     "passed over: each meter text stands for its edge"},
    {"baseline.true_value.*", K::Number,
     "the number a vital showing a meter text really holds: change sets add to it, and the meter "
     "shows the text while it is at or past the edge",
     "passed over: the meter's edge"},
    {"assessment", K::Object,
     "the patient's answers, a map from assessment category to text; empty object when missing",
     "every question is refused: the console shows scenario member \"assessment\" is not an object "
     "and no answer"},
    {"assessment.symptoms", K::Text,
     "what is wrong, how the patient feels; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.onset", K::Text, "when it started; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.provocation", K::Text,
     "what makes it better or worse; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.quality", K::Text, "what it feels like; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.radiation", K::Text,
     "whether it spreads, and where; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.severity", K::Text, "how bad it is, on a scale; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.time", K::Text, "whether it has changed; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.history", K::Text, "past medical history; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.medications", K::Text, "medications taken; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.allergies", K::Text, "allergies; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.last_oral", K::Text, "last food or drink; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.events", K::Text, "what happened before; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.orientation", K::Text, "day, place and name; \"I'm not sure.\" when not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.chief_complaint", K::Text, "stands in for symptoms when symptoms is not set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"assessment.chief complaint", K::Text,
     "stands in for symptoms when neither symptoms nor chief_complaint is set",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response", K::Object,
     "what the patient says when a body region is examined; empty object when missing",
     "every examination is refused: the console shows scenario member \"pain_response\" is not an "
     "object"},
    {"pain_response.head", K::Text, "the patient's line when the head is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.neck", K::Text, "the patient's line when the neck is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.chest", K::Text, "the patient's line when the chest is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.abdomen", K::Text, "the patient's line when the abdomen is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.pelvis", K::Text, "the patient's line when the pelvis is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.right_leg", K::Text, "the patient's line when the right leg is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.left_leg", K::Text, "the patient's line when the left leg is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.right_arm", K::Text, "the patient's line when the right arm is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"pain_response.left_arm", K::Text, "the patient's line when the left arm is examined",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region", K::Object,
     "the examination finding of each body region, written to the transcript and never spoken; "
     "empty object when missing",
     "every examination is refused: the console shows scenario member \"wounds_by_region\" is not "
     "an object"},
    {"wounds_by_region.head", K::Text | K::Null,
     "the finding for the head; missing or null: taken from extremities; an empty text: no finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.neck", K::Text | K::Null,
     "the finding for the neck; missing or null: taken from extremities; an empty text: no finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.chest", K::Text | K::Null,
     "the finding for the chest; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.abdomen", K::Text | K::Null,
     "the finding for the abdomen; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.pelvis", K::Text | K::Null,
     "the finding for the pelvis; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.right_leg", K::Text | K::Null,
     "the finding for the right leg; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.left_leg", K::Text | K::Null,
     "the finding for the left leg; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.right_arm", K::Text | K::Null,
     "the finding for the right arm; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.left_arm", K::Text | K::Null,
     "the finding for the left arm; missing or null: taken from extremities; an empty text: no "
     "finding",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities", K::Object,
     "findings for regions whose own key is missing or null, any region",
     "refused: the console shows scenario member \"wounds_by_region.extremities\" is not an object "
     "when consulted"},
    {"wounds_by_region.extremities.head", K::Text,
     "the finding for the head when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.neck", K::Text,
     "the finding for the neck when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.chest", K::Text,
     "the finding for the chest when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.abdomen", K::Text,
     "the finding for the abdomen when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.pelvis", K::Text,
     "the finding for the pelvis when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.right_leg", K::Text,
     "the finding for the right leg when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.left_leg", K::Text,
     "the finding for the left leg when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.right_arm", K::Text,
     "the finding for the right arm when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"wounds_by_region.extremities.left_arm", K::Text,
     "the finding for the left arm when wounds_by_region has none of its own",
     "a set value of another kind is said in its JSON form (5 as \"5\"); an empty one counts as "
     "not set"},
    {"bystander", K::Object, "a bystander's name and report; empty object when missing",
     "a set value of another kind is refused: the console shows scenario member \"bystander\" is "
     "not an object; an empty one means no bystander"},
    {"bystander.name", K::Text, "shown in the transcript, never spoken; \"Bystander\" when missing",
     "shown in its JSON form (null as the empty text)"},
    {"bystander.info", K::Text, "what the bystander reports; Replay Bystander needs it set",
     "a set value of another kind is said in its JSON form"},
    {"bystander.sex", K::Text,
     "\"male\" speaks in a man's voice of its own, never the patient's; \"female\", or none, in "
     "the monitor's voice",
     "reported once on the console at Start, as is any other text; the monitor's voice"},
    {"bystander.answers", K::Object,
     "the bystander's answers by assessment category, given while the patient cannot answer (the "
     "stage in force has speech \"none\"); none when missing",
     "reported once on the console at Start; no answers"},
    {"bystander.answers.symptoms", K::Text,
     "the bystander's symptoms answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.onset", K::Text,
     "the bystander's onset answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.provocation", K::Text,
     "the bystander's provocation answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.quality", K::Text,
     "the bystander's quality answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.radiation", K::Text,
     "the bystander's radiation answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.severity", K::Text,
     "the bystander's severity answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.time", K::Text,
     "the bystander's time answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.history", K::Text,
     "the bystander's history answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.medications", K::Text,
     "the bystander's medications answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.allergies", K::Text,
     "the bystander's allergies answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.last_oral", K::Text,
     "the bystander's last_oral answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.events", K::Text,
     "the bystander's events answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.answers.orientation", K::Text,
     "the bystander's orientation answer while the patient cannot answer",
     "reported once on the console at Start; the patient's answer, or none"},
    {"bystander.age", K::Number, "age in years: under 13 the bystander speaks in the child's voice",
     "reported once on the console at Start, as is a negative age; the age is passed over"},
    {"bleeding_sites", K::List, "the places where the patient bleeds; empty list when missing",
     "no bleeding sites"},
    {"bleeding_sites[]", K::Object, "one bleeding site",
     "reported once on the console and passed over"},
    {"bleeding_sites[].id", K::Text | K::Number,
     "tells the sites apart: control is recorded by id, so sites with equal ids, and all sites "
     "without one, are controlled together",
     "any value is compared as it is; only a text or number names the site"},
    {"bleeding_sites[].location", K::Text,
     "the site's name in the transcript; the id when missing or empty",
     "passed over: the site is named by its id"},
    {"bleeding_sites[].severity", K::Text,
     "exactly \"uncontrolled\" makes the site drive decompensation", "not uncontrolled"},
    {"bleeding_sites[].controlled_by", K::List | K::Text,
     "the methods that control the site (\"tourniquet\", \"pressure dressing\", compared exactly); "
     "a single text holds every method that occurs within it; empty list when missing",
     "reported once on the console; the site is never controlled. List entries that are not texts "
     "are passed over"},
    {"bleeding_sites[].on_controlled_response", K::Text,
     "what the patient says when the site is controlled, if set", "nothing is said"},
    {"decomposition", K::Object, "how a trauma patient declines while bleeding is uncontrolled",
     "counts as absent: decompensation is read instead"},
    {"decompensation", K::Object,
     "the same as decomposition, read only when decomposition is not set",
     "counts as absent: no decompensation"},
    {"decomposition.enabled", K::TrueFalse,
     "decompensation, and the change of consciousness, happen only when it is set; off when "
     "missing",
     "any set value (true, 1, a text) switches it on, an empty one off"},
    {"decomposition.trigger_after_seconds", K::Number,
     "seconds after Start from when the vitals may drift; 999999 when missing",
     "reported once on the console; 999999"},
    {"decomposition.tick_seconds", K::Number, "the pace of the drift in seconds; 30 when missing",
     "reported once on the console; 30"},
    {"decomposition.vitals_drift_per_tick", K::Object,
     "the amount added to each vital at every drift step, a map from vital key to number; empty "
     "map when missing",
     "reported once on the console; no drift (null: no drift, unreported)"},
    {"decomposition.vitals_drift_per_tick.*", K::Number,
     "the amount added to this vital at each step",
     "reported once on the console and passed over, as is a vital that holds a text"},
    {"loc_changes", K::Object,
     "when and how the level of consciousness worsens; has an effect only in a trauma scenario "
     "with decompensation enabled",
     "reported once on the console; as if missing (null: unreported)"},
    {"loc_changes.deteriorate_after_seconds", K::Number,
     "seconds after Start when consciousness worsens; 999999 when missing",
     "reported once on the console; 999999"},
    {"loc_changes.stages", K::Object,
     "the patient's line for each stage; only deteriorating is read",
     "reported once on the console; no line"},
    {"loc_changes.stages.deteriorating", K::Text,
     "what the patient says when consciousness worsens, if set",
     "reported once on the console; nothing is said"},
    {"progression", K::Object | K::List,
     "an interval progression (object) or a timeline progression (list); none when not set. "
     "Followed by the worker in medical scenarios only; Force Progression applies it whatever the "
     "type",
     "does nothing (Force Progression then does nothing either)"},
    {"progression.interval", K::Number,
     "seconds between applications of the change set; 120 when missing",
     "reported once on the console; 120"},
    {"progression.changes", K::Object,
     "the change set applied once per interval; empty when missing", "nothing changes"},
    {"progression.changes.*", K::Number | K::Text | K::Null,
     "a number or a delta text (+6, -4.5) is added to a vital that holds a number; another text "
     "replaces it; null empties it. Keys not in the vital state are passed over",
     "true/false, a list or an object is passed over"},
    {"progression[]", K::Object, "one timeline step, applied once",
     "reported once on the console and passed over"},
    {"progression[].time", K::Number, "seconds after Start when the step applies; 0 when missing",
     "reported once on the console; the step never applies"},
    {"progression[].changes", K::Object, "the step's change set; empty when missing",
     "nothing changes"},
    {"progression[].changes.*", K::Number | K::Text | K::Null, "as in progression.changes",
     "true/false, a list or an object is passed over"},
    {"critical_actions", K::List,
     "what the trainee must do, and by when, for the debrief; none when missing",
     "no critical actions"},
    {"critical_actions[]", K::Object,
     "one action: exactly one of intervention, assessment, exam or vital names it", "passed over"},
    {"critical_actions[].label", K::Text,
     "the action's name in the debrief; the named key's value when missing",
     "the named key's value"},
    {"critical_actions[].intervention", K::Text | K::List,
     "an intervention's id: met when it is given; a list of ids: met when any of them is given",
     "passed over, as is an empty text"},
    {"critical_actions[].assessment", K::Text,
     "an assessment category (\"onset\", \"allergies\"): met when the trainee first asks it",
     "passed over, as is an empty text"},
    {"critical_actions[].exam", K::Text,
     "a body region (\"chest\"): met when it is first examined, spoken or from the instructor "
     "panel",
     "passed over, as is an empty text"},
    {"critical_actions[].vital", K::Text,
     "a reading (\"bp\", \"spo2\", \"bgl\"): met when it is first announced",
     "passed over, as is an empty text"},
    {"critical_actions[].question", K::Text,
     "the id of one of the scenario's own questions: met when the trainee first asks it",
     "passed over, as is an empty text"},
    {"critical_actions[].within_seconds", K::Number,
     "seconds after Start by which it is due; done later counts as late. Any time before End when "
     "missing",
     "as if missing, as is a negative number"},
    // Interventions: treatments that change the course.
    {"interventions", K::List,
     "treatments the trainee can give, each a button on the instructor panel; none when "
     "missing",
     "reported once on the console at Start; no interventions"},
    {"interventions[]", K::Object, "one intervention",
     "reported once on the console at Start and passed over"},
    {"interventions[].id", K::Text,
     "names the intervention (the console's give command); unique within the file",
     "reported once on the console at Start; the intervention is passed over, as is one whose id "
     "repeats an earlier one"},
    {"interventions[].label", K::Text,
     "the button's text and the INTERVENTION line of the transcript; the id when not set",
     "reported once on the console at Start; the id is shown"},
    {"interventions[].spoken_forms", K::List | K::Text,
     "what a trainee says when giving it (\"I'm giving you aspirin\"); heard words that hold one "
     "give the intervention and are never answered as a question; one text counts as a list of one",
     "reported once on the console at Start; no spoken forms. List entries that are not texts "
     "are passed over"},
    {"interventions[].changes", K::Object,
     "a change set applied when it is given, by the rule of a progression step's changes",
     "reported once on the console; nothing changes"},
    {"interventions[].changes.*", K::Number | K::Text | K::Null, "as in progression.changes",
     "true/false, a list or an object is passed over"},
    {"interventions[].response", K::Text,
     "what the patient says when it is given, spoken in the patient voice and written as a PATIENT "
     "line",
     "reported once on the console; nothing is said"},
    {"interventions[].answers", K::Object,
     "answers that replace the assessment's from when it is given on, by category",
     "reported once on the console; no answer changes"},
    {"interventions[].answers.symptoms", K::Text, "the symptoms answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.onset", K::Text, "the onset answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.provocation", K::Text, "the provocation answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.quality", K::Text, "the quality answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.radiation", K::Text, "the radiation answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.severity", K::Text, "the severity answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.time", K::Text, "the time answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.history", K::Text, "the history answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.medications", K::Text, "the medications answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.allergies", K::Text, "the allergies answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.last_oral", K::Text, "the last_oral answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.events", K::Text, "the events answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].answers.orientation", K::Text, "the orientation answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings", K::Object,
     "examination findings that replace wounds_by_region's from when it is given on, by body "
     "region",
     "reported once on the console; no finding changes"},
    {"interventions[].findings.head", K::Text, "the finding for the head from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.neck", K::Text, "the finding for the neck from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.chest", K::Text, "the finding for the chest from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.abdomen", K::Text, "the finding for the abdomen from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.pelvis", K::Text, "the finding for the pelvis from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.right_leg", K::Text, "the finding for the right leg from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.left_leg", K::Text, "the finding for the left leg from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.right_arm", K::Text, "the finding for the right arm from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].findings.left_arm", K::Text, "the finding for the left arm from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed", K::List,
     "effects that come a set time after it was given, while the scenario runs; End drops them",
     "reported once on the console at Start; no delayed effects"},
    {"interventions[].delayed[]", K::Object, "one delayed effect",
     "reported once on the console at Start and passed over"},
    {"interventions[].delayed[].after_seconds", K::Number,
     "seconds after the intervention was given; 0 when missing (the next tick)",
     "reported once on the console at Start; the delayed effect is passed over"},
    {"interventions[].delayed[].changes", K::Object,
     "a change set applied then, by the rule of a progression step's changes",
     "reported once on the console; nothing changes"},
    {"interventions[].delayed[].changes.*", K::Number | K::Text | K::Null,
     "as in progression.changes", "true/false, a list or an object is passed over"},
    {"interventions[].delayed[].response", K::Text,
     "what the patient says then, spoken in the patient voice and written as a PATIENT line",
     "reported once on the console; nothing is said"},
    {"interventions[].delayed[].answers", K::Object,
     "answers that replace the assessment's from then on, by category",
     "reported once on the console; no answer changes"},
    {"interventions[].delayed[].answers.symptoms", K::Text, "the symptoms answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.onset", K::Text, "the onset answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.provocation", K::Text,
     "the provocation answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.quality", K::Text, "the quality answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.radiation", K::Text, "the radiation answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.severity", K::Text, "the severity answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.time", K::Text, "the time answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.history", K::Text, "the history answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.medications", K::Text,
     "the medications answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.allergies", K::Text, "the allergies answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.last_oral", K::Text, "the last_oral answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.events", K::Text, "the events answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].answers.orientation", K::Text,
     "the orientation answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings", K::Object,
     "examination findings that replace wounds_by_region's from then on, by body region",
     "reported once on the console; no finding changes"},
    {"interventions[].delayed[].findings.head", K::Text, "the finding for the head from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.neck", K::Text, "the finding for the neck from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.chest", K::Text, "the finding for the chest from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.abdomen", K::Text,
     "the finding for the abdomen from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.pelvis", K::Text,
     "the finding for the pelvis from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.right_leg", K::Text,
     "the finding for the right leg from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.left_leg", K::Text,
     "the finding for the left leg from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.right_arm", K::Text,
     "the finding for the right arm from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].delayed[].findings.left_arm", K::Text,
     "the finding for the left arm from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].progression", K::Text | K::Object | K::List,
     "\"stop\" ends the progression; an interval or timeline progression replaces it, its "
     "timeline times counted from when the intervention was given",
     "reported once on the console at Start; the progression goes on"},
    {"interventions[].progression.interval", K::Number, "as in progression.interval",
     "reported once on the console; 120"},
    {"interventions[].progression.changes", K::Object, "as in progression.changes",
     "nothing changes"},
    {"interventions[].progression.changes.*", K::Number | K::Text | K::Null,
     "as in progression.changes", "true/false, a list or an object is passed over"},
    {"interventions[].progression[]", K::Object, "one timeline step of the replacement",
     "reported once on the console and passed over"},
    {"interventions[].progression[].time", K::Number,
     "seconds after the intervention was given when the step applies; 0 when missing",
     "reported once on the console; the step never applies"},
    {"interventions[].progression[].changes", K::Object, "the step's change set",
     "nothing changes"},
    {"interventions[].progression[].changes.*", K::Number | K::Text | K::Null,
     "as in progression.changes", "true/false, a list or an object is passed over"},
    {"interventions[].decompensation", K::Text,
     "\"halt\" stops the trauma decompensation (drift and the change of consciousness) for the "
     "rest of the run; \"restart\" lifts a halt and drifts again, bleeding controlled or not, "
     "until a halt",
     "reported once on the console at Start; decompensation goes on as before"},
    {"interventions[].controls_bleeding", K::List | K::Text | K::Number,
     "ids of the bleeding sites it controls, as a control method does: the APPLIED line with "
     "the label, the site's response, the halt check; one id counts as a list of one",
     "reported once on the console at Start; no site. List entries that are neither texts nor "
     "numbers are passed over"},
    {"interventions[].wrong", K::Text,
     "why the treatment is wrong for this patient: kept with the given intervention for the "
     "debrief, never written to the transcript",
     "reported once on the console at Start; not wrong"},
    {"interventions[].repeat", K::Number | K::TrueFalse,
     "how many times in all it acts, each giving bringing its effects again and counted in the "
     "transcript (\"(2 of 4)\"); true: without limit; once when missing",
     "reported once on the console at Start; once"},
    {"interventions[].min_interval_seconds", K::Number,
     "seconds that must pass after the last giving that acted: one sooner is written \"(given "
     "too soon - not applied)\" and changes nothing; none when missing",
     "reported once on the console at Start; no interval"},
    {"interventions[].outcomes", K::List,
     "effects that come with a later giving once their conditions hold, each at most once a run",
     "reported once on the console at Start; no outcomes"},
    {"interventions[].outcomes[]", K::Object, "one outcome",
     "reported once on the console at Start and passed over"},
    {"interventions[].outcomes[].count", K::Number,
     "the giving (1 the first) from which it may come; 1 when missing",
     "reported once on the console at Start; the outcome is passed over"},
    {"interventions[].outcomes[].first_within_seconds", K::Number,
     "it comes only when the first giving came at most this many seconds after Start",
     "reported once on the console at Start; no such condition"},
    {"interventions[].outcomes[].first_after_seconds", K::Number,
     "it comes only when the first giving came more than this many seconds after Start",
     "reported once on the console at Start; no such condition"},
    {"interventions[].outcomes[].with", K::Text | K::List,
     "ids of interventions that must have been given before; one id counts as a list of one",
     "reported once on the console at Start; no such condition"},
    {"interventions[].outcomes[].changes", K::Object, "a change set applied when it comes",
     "reported once on the console; nothing changes"},
    {"interventions[].outcomes[].changes.*", K::Number | K::Text | K::Null,
     "as in progression.changes", "true/false, a list or an object is passed over"},
    {"interventions[].outcomes[].response", K::Text, "what the patient says when it comes",
     "reported once on the console; nothing is said"},
    {"interventions[].outcomes[].answers", K::Object,
     "answers that replace the assessment's from then on, by category",
     "reported once on the console; no answer changes"},
    {"interventions[].outcomes[].findings", K::Object,
     "examination findings that replace wounds_by_region's from then on, by body region",
     "reported once on the console; no finding changes"},
    {"interventions[].outcomes[].answers.symptoms", K::Text, "the symptoms answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.onset", K::Text, "the onset answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.provocation", K::Text,
     "the provocation answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.quality", K::Text, "the quality answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.radiation", K::Text, "the radiation answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.severity", K::Text, "the severity answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.time", K::Text, "the time answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.history", K::Text, "the history answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.medications", K::Text,
     "the medications answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.allergies", K::Text, "the allergies answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.last_oral", K::Text, "the last_oral answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.events", K::Text, "the events answer from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].answers.orientation", K::Text,
     "the orientation answer from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.head", K::Text, "the finding for the head from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.neck", K::Text, "the finding for the neck from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.chest", K::Text, "the finding for the chest from then on",
     INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.abdomen", K::Text,
     "the finding for the abdomen from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.pelvis", K::Text,
     "the finding for the pelvis from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.right_leg", K::Text,
     "the finding for the right leg from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.left_leg", K::Text,
     "the finding for the left leg from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.right_arm", K::Text,
     "the finding for the right arm from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].findings.left_arm", K::Text,
     "the finding for the left arm from then on", INTERVENTION_TEXT_WRONG},
    {"interventions[].outcomes[].progression", K::Text | K::List | K::Object,
     "\"stop\" ends the progression; a progression replaces it, counted from this giving",
     "reported once on the console at Start; the progression goes on"},
    {"interventions[].drug", K::Text,
     "the drug it gives (\"naloxone\"; a brand name such as \"Narcan\" counts as the drug): words "
     "that hold its spoken form but name another drug give that drug's intervention",
     "reported once on the console at Start; no drug"},
    {"interventions[].route", K::Text,
     "its route: IV, IO, IM, IN, SL, PO, NEB, SC or PR (or a word for one, \"intranasal\"): words "
     "that hold its spoken form but name another route give the drug's intervention on that route, "
     "or none with \"(route not available: ...)\"",
     "reported once on the console at Start, as is a route the program does not know; no route"},
    {"interventions[].response_by", K::Text,
     "who says its responses (when given, delayed and in its outcomes): \"patient\", or "
     "\"bystander\" in the bystander's voice as a BYSTANDER line; the patient when missing",
     "reported once on the console at Start; the patient"},
    {"interventions[].heard_in_stages", K::Text | K::List,
     "the stages in which its spoken forms are heard (\"\" names the course before any stage); "
     "the panel's button and the console's give act in every stage; heard in every stage when "
     "missing",
     "reported once on the console at Start; heard in every stage. Entries that are not texts are "
     "passed over"},
    {"questions", K::List,
     "questions of this scenario's own beyond the assessment categories, each with its answer; "
     "asked after the trigger table finds nothing, before the understanding file's rules; none "
     "when missing",
     "reported once on the console at Start; no questions"},
    {"questions[]", K::Object, "one question",
     "reported once on the console at Start and passed over"},
    {"questions[].id", K::Text,
     "names the question (the session record, critical actions, explain); unique within the file",
     "reported once on the console at Start; the question is passed over, as is one whose id "
     "repeats an earlier one"},
    {"questions[].phrases", K::Text | K::List,
     "words that ask it, compared as normalised words side by side (as spoken forms are); one "
     "text counts as a list of one",
     "reported once on the console at Start; no phrases. Entries that are not set texts are "
     "passed over"},
    {"questions[].patterns", K::Text | K::List,
     "word patterns that ask it, as in the understanding file (words, a|b, ..., ^, $; no @ "
     "groups)",
     "reported once on the console at Start; no patterns. Entries that are not set texts are "
     "passed over"},
    {"questions[].answer", K::Text, "the answer",
     "reported once on the console at Start; the question is passed over, as is one without an "
     "answer"},
    {"questions[].speaker", K::Text,
     "\"patient\" (the patient's voice, a PATIENT line) or \"bystander\" (the bystander's "
     "voice, a BYSTANDER line); the patient when missing",
     "reported once on the console at Start; the patient"},
    {"stages", K::List,
     "stages of the patient's course: answers, findings, speech and a cue for the instructor, "
     "entered by a progression step, an intervention, the consciousness change or the instructor; "
     "none when missing",
     "reported once on the console at Start; no stages"},
    {"stages[]", K::Object, "one stage", "reported once on the console at Start and passed over"},
    {"stages[].id", K::Text,
     "names the stage (the panel's drop-down, the console's stage command, the record); unique "
     "within the file",
     "reported once on the console at Start; the stage is passed over, as is one whose id repeats "
     "an earlier one"},
    {"stages[].answers", K::Object,
     "answers that replace the assessment's while the stage is in force, by category",
     "reported once on the console at Start; no answer changes"},
    {"stages[].findings", K::Object,
     "examination findings that replace wounds_by_region's while the stage is in force, by body "
     "region",
     "reported once on the console at Start; no finding changes"},
    {"stages[].answers.symptoms", K::Text, "the symptoms answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.onset", K::Text, "the onset answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.provocation", K::Text, "the provocation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.quality", K::Text, "the quality answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.radiation", K::Text, "the radiation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.severity", K::Text, "the severity answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.time", K::Text, "the time answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.history", K::Text, "the history answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.medications", K::Text, "the medications answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.allergies", K::Text, "the allergies answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.last_oral", K::Text, "the last_oral answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.events", K::Text, "the events answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].answers.orientation", K::Text, "the orientation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.head", K::Text, "the finding for the head while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.neck", K::Text, "the finding for the neck while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.chest", K::Text, "the finding for the chest while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.abdomen", K::Text,
     "the finding for the abdomen while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.pelvis", K::Text, "the finding for the pelvis while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.right_leg", K::Text,
     "the finding for the right leg while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.left_leg", K::Text,
     "the finding for the left leg while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.right_arm", K::Text,
     "the finding for the right arm while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].findings.left_arm", K::Text,
     "the finding for the left arm while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers", K::Object,
     "the bystander's answers, by assessment category, while the stage is in force and the "
     "patient cannot answer; they take the place of bystander.answers",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.symptoms", K::Text,
     "the bystander's symptoms answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.onset", K::Text,
     "the bystander's onset answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.provocation", K::Text,
     "the bystander's provocation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.quality", K::Text,
     "the bystander's quality answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.radiation", K::Text,
     "the bystander's radiation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.severity", K::Text,
     "the bystander's severity answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.time", K::Text,
     "the bystander's time answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.history", K::Text,
     "the bystander's history answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.medications", K::Text,
     "the bystander's medications answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.allergies", K::Text,
     "the bystander's allergies answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.last_oral", K::Text,
     "the bystander's last_oral answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.events", K::Text,
     "the bystander's events answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].bystander_answers.orientation", K::Text,
     "the bystander's orientation answer while the stage is in force",
     "reported once on the console at Start; no change"},
    {"stages[].speech", K::Text,
     "\"normal\", \"words\" (a spoken answer of more than three words is cut to its first "
     "three) or \"none\" (the patient says nothing; the bystander still answers); normal when "
     "missing",
     "reported once on the console at Start; normal"},
    {"stages[].cue", K::Text, "the instructor's one line for the stage, shown in the panel",
     "reported once on the console at Start; no cue"},
    {"stages[].step", K::Number,
     "the step of the top-level timeline progression (1 the first in the list) whose application "
     "enters the stage",
     "reported once on the console at Start; no step enters it"},
    {"stages[].intervention", K::Text, "the id of an intervention whose giving enters the stage",
     "reported once on the console at Start; no intervention enters it"},
    {"stages[].deteriorating", K::TrueFalse,
     "true: the trauma decompensation's change of consciousness enters the stage",
     "reported once on the console at Start; not entered by it"},
    {"stages[].at_start", K::TrueFalse,
     "true: the stage is in force from Start, before the first second and anything given",
     "reported once on the console at Start; not entered at Start"},
    {"limits", K::Object,
     "the range each vital is kept in, a map from vital key to [lowest, highest]: every change "
     "(progression, Force Progression, drift, the instructor's adjustments) stops at the bound; "
     "no limits when missing",
     "reported once on the console; no limits (null: no limits, unreported)"},
    {"limits.*", K::List,
     "[lowest, highest], two numbers, both included: a number the vital would take beyond them "
     "stops at the bound it crossed; a vital holding a text is left alone",
     "reported once on the console and passed over: that vital is unbounded"},
    {"cpr_etco2", K::Number,
     "the ETCO2 in mmHg the capnogram shows under chest compressions while the vitals hold none "
     "(or 0); 15 when missing. A number the vitals hold is drawn instead",
     "reported once on the console at Start, as is a number not above 0 or above 100; 15 (null: "
     "15, unreported)"},
    {"patient", K::Object,
     "who the patient is, which picks the patient's voice; without it the patient speaks in the "
     "man's voice",
     "reported once on the console; the man's voice (null: unreported)"},
    {"patient.sex", K::Text,
     "\"female\" speaks in a woman's voice, distinct from the monitor's; \"male\", or none, in the "
     "man's voice",
     "reported once on the console, as is any other text; the man's voice"},
    {"patient.age", K::Number,
     "age in years: under 13 the patient speaks in a child's voice, whatever the sex",
     "reported once on the console, as is a negative age; the age is passed over"},
    {"alarm_limits", K::Object,
     "the patient monitor's alarm limits by vital (pulse, spo2, systolic, diastolic, map, "
     "resp_rate, etco2, temperature), over the adult preset or, for a patient.age under 12, the "
     "paediatric one; the preset alone when missing",
     "passed over: the preset's limits"},
    {"alarm_limits.*", K::Object,
     "the low and high limits of one vital; a limit not given stays the preset's",
     "passed over: that vital keeps the preset's limits"},
    {"alarm_limits.*.low", K::Number | K::Null,
     "an alarm below this value (temperature in the scenario's unit: over 50 is Fahrenheit); "
     "null: no low alarm",
     "passed over: the preset's low limit"},
    {"alarm_limits.*.high", K::Number | K::Null,
     "an alarm above this value (temperature as for low); null: no high alarm",
     "passed over: the preset's high limit"},
};

// Keys under the second of two alternative keys have the shape of the first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> ALTERNATIVES = {{
    {"baseline_vitals.", "baseline."},
    {"decompensation.", "decomposition."},
}};

// The path of the map keyed by vital that `path` lies directly in, or the empty view.
std::string_view vital_map_of(std::string_view path) {
    // The last dot is wanted, since only the last key is to be dropped:
    // "progression[].changes.pulse" leaves "progression[].changes". Cutting at an earlier dot
    // would lose the levels in between, and a map deeper down would not be recognised.
    const auto dot = path.rfind('.');
    // A top-level key lies in no map. Without this return substr would take the whole path as its
    // own parent, and "limits" would be said to lie in the map limits because a row "limits.*"
    // exists.
    if (dot == std::string_view::npos) {
        return {};
    }
    // Still a view of the caller's characters, as is the result, so the text behind path must
    // outlive what is returned. format_key keeps it in a local string for that reason.
    const std::string_view parent = path.substr(0, dot);
    // The maps are not listed anywhere else: a row whose path ends in ".*" is what makes its
    // parent a map, so adding such a row is enough for its keys to be found.
    for (const FormatKey& key : FORMAT) {
        // The three tests together say that the row is the parent followed by ".*", without
        // building that string for each row. For "limits.pulse" the parent has 6 characters and
        // the row "limits.*" has 8. The length test matters: "progression.changes.*" also starts
        // with "progression" and ends in ".*", but has 21 characters and not 13, so
        // "progression.interval" is rightly not taken for a key of a map.
        if (key.path.size() == parent.size() + 2 && key.path.starts_with(parent) &&
            key.path.ends_with(".*")) {
            return parent;
        }
    }
    // Reached by "baseline.pulse", since each listed vital of the baseline has a row of its own
    // and there is no "baseline.*" row, and by "alarm_limits.pulse.low", whose parent is one key
    // of a map and not the map itself. The second is left to matches_pattern.
    return {};
}

// Whether `path` is `pattern` with a key of its own wherever the pattern has "*".
bool matches_pattern(std::string_view pattern, std::string_view path) {
    // Compares one key of each side per round, from the front. A round that does not return takes
    // at least a dot off both views, so the loop ends at the latest when one of them has no dot
    // left.
    while (true) {
        // The two dots are looked for separately because a "*" and the key it stands for differ in
        // length: in "*.low" the dot is at 1, in "pulse.low" at 5. The places are therefore
        // compared with each other only once one side has come to its end.
        const auto p_dot = pattern.find('.');
        const auto k_dot = path.find('.');
        // With no dot left, substr(0, npos) gives the whole rest, so the last key needs no case of
        // its own. List marks stay part of their key: "delayed[]" equals "delayed[]" and not
        // "delayed".
        const std::string_view p_key = pattern.substr(0, p_dot);
        const std::string_view k_key = path.substr(0, k_dot);
        // A "*" takes the place of exactly one key, whatever it is; other keys must be equal,
        // letter case included. This stands before the test for the end so that the last keys are
        // compared too: the other way round, "alarm_limits.*.low" would match
        // "alarm_limits.pulse.high".
        if (p_key != "*" && p_key != k_key) {
            return false;
        }
        if (p_dot == std::string_view::npos || k_dot == std::string_view::npos) {
            // At least one side is at its last key here, so the places are equal only when both
            // are npos, that is when both paths have the same number of keys. Against
            // "alarm_limits.*.low", the path "alarm_limits.pulse.low" ends with both at npos and
            // matches, while "alarm_limits.pulse" runs out one key early and
            // "alarm_limits.pulse.low.x" has one key too many.
            return p_dot == k_dot;
        }
        // Both dots are known to exist by now, which these two steps rely on: npos + 1 wraps round
        // to 0, nothing would be removed and the same round would repeat for ever. The dot goes
        // with the key, so the next round begins at the first letter of the next key.
        pattern.remove_prefix(p_dot + 1);
        path.remove_prefix(k_dot + 1);
    }
}

} // namespace

// Gives exactly one kind, in the same flags a row of the table combines, so the result can be
// tested against a row's kinds with includes and put into words with kind_names. It looks at the
// type alone: whether a text is empty or a number is in range is for the reader of the key.
ValueKind kind_of(const Json& value) {
    // Null is a kind of its own and not the same as a missing key, for which there is no value to
    // ask about. Rows such as "baseline.pulse" list it because null has a meaning there: the vital
    // is left empty.
    if (value.is_null()) {
        return K::Null;
    }
    // JSON's true and false are not numbers, nor is 1 a true/false. A key that takes both has to
    // list both, as "interventions[].repeat" does with a count or true.
    if (value.is_boolean()) {
        return K::TrueFalse;
    }
    // Whole and fractional numbers are one kind, so 2 and 2.5 both pass for a key that takes a
    // number, and so does a negative one.
    if (value.is_number()) {
        return K::Number;
    }
    // Digits in quotes are a text: "120" does not count as a number here, and an empty text is
    // still a text.
    if (value.is_string()) {
        return K::Text;
    }
    // What is left after the tests above is a list or an object. A further kind would need its
    // test before this line, or its values would come out as Object.
    return value.is_array() ? K::List : K::Object;
}

// Joins the names of all the kinds in the set with " or ", for messages to people. The order is
// that of NAMES and not of the row, so a key declared as List | Text reads "text or list", and
// Number | Text | Null reads "number or text or null". An empty set gives the empty text.
std::string kind_names(ValueKind kinds) {
    // The one place where kinds get their words; they are the words the rows of the table use as
    // well. A kind without an entry here would be left out of the result without a sign, so a new
    // one needs an entry and a larger array size.
    static constexpr std::array<std::pair<ValueKind, std::string_view>, 6> NAMES = {{
        {K::Number, "number"},
        {K::Text, "text"},
        {K::TrueFalse, "true/false"},
        {K::List, "list"},
        {K::Object, "object"},
        {K::Null, "null"},
    }};
    std::string names;
    for (const auto& [kind, name] : NAMES) {
        // kinds may hold several flags while kind is a single one, so the set goes first and the
        // kind looked for second, here as for any other call of includes.
        if (includes(kinds, kind)) {
            // The right side is worked out before names grows, so empty() tells whether a name
            // came before this one: the first gets no " or " in front, the later ones do. No
            // trailing separator has to be cut off at the end.
            names += (names.empty() ? "" : " or ") + std::string(name);
        }
    }
    return names;
}

// Hands out the table itself and not a copy; it lasts as long as the program and cannot be changed
// through the span. Whoever walks it sees the paths as the rows have them: keys below
// baseline_vitals and decompensation have no rows of their own, and are to be asked for through
// format_key.
std::span<const FormatKey> scenario_format() {
    return FORMAT;
}

// Finds the row that describes a path, or a null pointer when no row does. List entries must be
// written with empty brackets: "interventions[].label" is found, "interventions[2].label" is not.
// The row may be a more general one, so its path can differ from the one asked for: "limits.pulse"
// gives the row "limits.*", and "baseline_vitals.pulse" the row "baseline.pulse". A message about
// the scenario should therefore quote the caller's path and not the row's.
const FormatKey* format_key(std::string_view path) {
    // A copy, because the start of the path may be rewritten below. It also holds the characters
    // that the view map points into further down, so it must not be changed after the loop over
    // ALTERNATIVES.
    std::string own(path);
    for (const auto& [second, first] : ALTERNATIVES) {
        // The prefixes end in a dot, so only keys below the second key are rewritten:
        // "baseline_vitals" itself keeps its name and finds its own row, which says when it is
        // read. As the test is made at the start of the path, "interventions[].decompensation" is
        // not touched either.
        if (own.starts_with(second)) {
            // Swaps the prefix and keeps the rest: "baseline_vitals.pulse" loses its first 16
            // characters and becomes "baseline.pulse". Neither replacement begins with another
            // entry's prefix, so going on with the loop does not rewrite the path a second time.
            own = std::string(first) + own.substr(second.size());
        }
    }
    // The exact path comes first, so a key with a row of its own gets that row even if a \"*\" row
    // would fit it too. A path that already holds a "*", such as "limits.*" taken from the table,
    // is found here as well.
    for (const FormatKey& key : FORMAT) {
        if (key.path == own) {
            return &key;
        }
    }
    // The second try, for keys that the scenario's author chooses, such as the vitals in a change
    // set. After the rewriting above, "decompensation.vitals_drift_per_tick.pulse" arrives as
    // "decomposition.vitals_drift_per_tick.pulse" and gives the map
    // "decomposition.vitals_drift_per_tick".
    const std::string_view map = vital_map_of(own);
    // An empty view means the path lies directly in no map. It may still have a "*" further up, so
    // the search goes on below instead of giving up here.
    if (!map.empty()) {
        // The key's own name is dropped and "*" put in its place, so all keys of one map share a
        // row: "limits.pulse" and "limits.spo2" both become "limits.*". The key is not checked
        // against any list of vitals, so an invented name finds the row too.
        const std::string any = std::string(map) + ".*";
        // vital_map_of returned the map because a row with this very path exists, so this loop
        // finds it. The table is gone through again because that function hands back the map's
        // path and not the row.
        for (const FormatKey& key : FORMAT) {
            if (key.path == any) {
                return &key;
            }
        }
    }
    // The last try, for keys below a key of a map, where the \"*\" stands in the middle.
    // "alarm_limits.pulse.low" comes this far: it has no row of its own, and its parent
    // "alarm_limits.pulse" is not a map with a "*" row.
    for (const FormatKey& key : FORMAT) {
        // The test for ".*." passes over rows without a "*" between two dots, which the earlier
        // steps have dealt with, and spares them the comparison key by key. Rows ending in ".*"
        // alone, such as "limits.*", do not contain it.
        if (key.path.find(".*.") != std::string_view::npos && matches_pattern(key.path, own)) {
            return &key;
        }
    }
    // No row fits, which is not the same as saying that the key has no effect: "baseline" takes
    // keys beyond those listed, yet "baseline.weight" ends here because there is no "baseline.*"
    // row. Callers must test for the null pointer before they read the row.
    return nullptr;
}

// Decides between the two sorts of scenario by one exact comparison, so letter case and stray
// blanks count: "Trauma" is a medical scenario. There is no third result; a type the program does
// not know is medical as well.
bool is_trauma(const Json& document) {
    const std::string* type = text_member(document, keys::TYPE);
    // The pointer is tested first because there may be no text to compare; the && keeps the
    // comparison from reading through a null pointer.
    return type != nullptr && *type == TRAUMA_TYPE;
}

// Gives a path's last key without its list marks: "interventions[].delayed[]" gives "delayed", and
// "interventions[].label" gives "label". The result is a view into the path handed in and must not
// outlive its text. For a map's row such as "limits.*" the last key is the "*" itself.
std::string_view last_key(std::string_view path) {
    // The marks go before the dot is looked for, or they would stay on the key. A loop and not a
    // single test, so that a list within a list, "a[][]", is stripped down to "a" as well. Marks
    // on earlier keys need no care, since they are cut off with everything before the last dot.
    while (path.ends_with("[]")) {
        path.remove_suffix(2);
    }
    const auto dot = path.rfind('.');
    // A path without a dot is a key by itself and comes back whole: "bleeding_sites[]" has become
    // "bleeding_sites" by now and is returned so. Otherwise the 1 added steps over the dot, which
    // is not part of the key.
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

} // namespace tarn
