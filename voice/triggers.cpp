/*
 * Holds constant tables that tie spoken phrases to what they ask for. Lists of lower-case phrases
 * feed two lookup tables: one gives each list a category name and a kind, the other pairs lists
 * for vital signs with the key of the sign. Two further tables are built at compile time from
 * BODY_REGION_TABLE, so region keys and exam categories are written down in one place. Nothing
 * here changes at run time, so threads can read it all without a lock.
 */
#include "voice/triggers.h"

#include "voice/body_regions.h"

namespace tarn {

namespace {

using Phrase = std::string_view;

// The emergency number stands as words, "nine one one", whereas SEVERITY writes its scale in
// digits, "1 to 10".
constexpr Phrase SYMPTOMS[] = {
    "what's wrong",
    "what is wrong",
    "how are you feeling",
    "what's going on",
    "what seems to be the problem",
    "what made you call",
    "what made you call nine one one",
    "what's bothering you",
    "how do you feel",
    "any pain",
    "any chest pain",
    "short of breath",
    "any nausea",
    "any vomiting",
    "any dizziness",
    "any headache",
    "any weakness",
};
// "when did this start" belongs here and "how did this start" to EVENTS: the question word alone
// tells them apart, so a shortened "did this start" would fit both.
constexpr Phrase ONSET[] = {
    "when did this start",
    "when did it begin",
    "when did it start",
    "what time did this start",
    "how long",
    "how long ago",
    "when did you first notice it",
    "did this just start",
    "has this been going on",
    "what were you doing",
    "did it come on suddenly",
    "did it come on gradually",
    "did this build up",
};
constexpr Phrase PROVOCATION[] = {
    "what makes it better",        "what makes it worse",
    "does anything help",          "does anything make it worse",
    "does movement affect it",     "does breathing make it worse",
    "does touching it hurt",       "does rest help",
    "did anything relieve it",     "does position help",
    "does activity make it worse",
};
// Single words reach further than whole questions: "pressure" is also part of "blood pressure" in
// BP, so a sentence asking for that vital sign contains a phrase of this list too.
constexpr Phrase QUALITY[] = {
    "what does it feel like",
    "describe the pain",
    "sharp",
    "dull",
    "burning",
    "pressure",
    "stabbing",
    "aching",
    "tight",
    "squeezing",
};
constexpr Phrase RADIATION[] = {
    "does it go anywhere", "does it travel",   "does it radiate",
    "does it spread",      "into your arm",    "into your jaw",
    "into your back",      "go down your arm", "go into your jaw",
};
constexpr Phrase SEVERITY[] = {
    "pain scale", "rate your pain", "how bad", "how severe", "scale of", "1 to 10", "what number",
};
constexpr Phrase TIME[] = {
    "has it changed", "getting better", "getting worse",  "stayed the same",
    "constant",       "comes and goes", "comes in waves", "intermittent",
};
constexpr Phrase HISTORY[] = {
    "medical history",          "past medical",     "any conditions", "any problems",
    "heart problems",           "lung problems",    "diabetes",       "surgeries",
    "have you had this before", "medical problems",
};
// "taken anything today" contains "anything today" from LAST_ORAL, so a sentence with the longer
// phrase holds one from each list; the medications row comes first in TRIGGERS.
constexpr Phrase MEDICATIONS[] = {
    "medications",    "meds",    "prescriptions",        "take daily",
    "blood thinners", "insulin", "taken anything today",
};
// "medication allergies" does not contain "medications", the plural that MEDICATIONS lists, so the
// two lists stay apart on that phrase.
constexpr Phrase ALLERGIES[] = {
    "allergies",
    "allergic",
    "medication allergies",
    "food allergies",
};
constexpr Phrase LAST_ORAL[] = {
    "last oral",     "last eat",    "last time you ate or drank",
    "last drink",    "last meal",   "anything today",
    "alcohol today", "drugs today",
};
constexpr Phrase EVENTS[] = {
    "what happened",
    "what led up",
    "how did this start",
    "what triggered this",
};
constexpr Phrase ORIENTATION[] = {
    "what day",          "what month",       "what year",     "where are you",
    "what is your name", "are you oriented", "where you are",
};
// "checking your head" needs an entry of its own, because "check your head" is not a part of it;
// the other exam lists repeat the pair for the same reason.
constexpr Phrase EXAM_HEAD[] = {
    "check your head", "checking your head", "any head injury",
    "check the head",  "look at your head",  "feel your head",
};
constexpr Phrase EXAM_NECK[] = {
    "check your neck", "checking your neck", "any neck pain", "check the neck", "feel your neck",
};
// "deep breath" names no body part, yet counts as a chest exam.
constexpr Phrase EXAM_CHEST[] = {
    "check your chest", "checking your chest", "check the chest",
    "feel your chest",  "press on your chest", "deep breath",
};
constexpr Phrase EXAM_ABDOMEN[] = {
    "check your stomach",    "checking your stomach", "check your abdomen", "check the abdomen",
    "press on your stomach", "press on your abdomen", "feel your stomach",  "feel your abdomen",
};
constexpr Phrase EXAM_PELVIS[] = {
    "check your pelvis", "checking your pelvis", "check the pelvis",
    "feel your hips",    "press on your hips",   "press on your pelvis",
};
// Each leg and arm phrase names its side, so "check your leg" alone fits neither list.
constexpr Phrase EXAM_RIGHT_LEG[] = {
    "check your right leg",
    "checking your right leg",
    "check the right leg",
    "feel your right leg",
};
constexpr Phrase EXAM_LEFT_LEG[] = {
    "check your left leg",
    "checking your left leg",
    "check the left leg",
    "feel your left leg",
};
constexpr Phrase EXAM_RIGHT_ARM[] = {
    "check your right arm",
    "checking your right arm",
    "check the right arm",
    "feel your right arm",
};
constexpr Phrase EXAM_LEFT_ARM[] = {
    "check your left arm",
    "checking your left arm",
    "check the left arm",
    "feel your left arm",
};
// These phrases name no single region, which is why their row in TRIGGERS has a kind of its own,
// AllRegions.
constexpr Phrase RAPID_TRAUMA_GENERAL[] = {
    "rapid trauma", "any other injuries", "checking you over",
    "head to toe",  "any other pain",     "anything else hurt",
};

// Kept apart from SPO2, though both lead to the key "spo2", so that it can have a row ahead of
// PULSE.
constexpr Phrase SPO2_BY_PULSE_OX[] = {"pulse ox"};
constexpr Phrase PULSE[] = {"pulse", "heart rate"};
constexpr Phrase BP[] = {"blood pressure", "check bp"};
constexpr Phrase BGL[] = {"glucose", "blood sugar", "blood glucose"};
constexpr Phrase SPO2[] = {"spo2", "spo 2", "oxygen saturation", "sats"};
constexpr Phrase ETCO2[] = {"etco2", "et co2", "capno", "end tidal", "capnography", "capnogram"};

} // namespace

// The size has to follow the rows: one row too many does not compile, but one too few can compile
// and leave an empty entry at the end. The nine Exam rows equal in number the entries of
// EXAM_REGION_MAP.
constexpr std::array<TriggerCategory, 23> TRIGGERS = {{
    {"symptoms", TriggerKind::Assessment, SYMPTOMS},
    {"onset", TriggerKind::Assessment, ONSET},
    {"provocation", TriggerKind::Assessment, PROVOCATION},
    {"quality", TriggerKind::Assessment, QUALITY},
    {"radiation", TriggerKind::Assessment, RADIATION},
    {"severity", TriggerKind::Assessment, SEVERITY},
    {"time", TriggerKind::Assessment, TIME},
    {"history", TriggerKind::Assessment, HISTORY},
    {"medications", TriggerKind::Assessment, MEDICATIONS},
    {"allergies", TriggerKind::Assessment, ALLERGIES},
    {"last_oral", TriggerKind::Assessment, LAST_ORAL},
    {"events", TriggerKind::Assessment, EVENTS},
    {"orientation", TriggerKind::Assessment, ORIENTATION},
    {"exam_head", TriggerKind::Exam, EXAM_HEAD},
    {"exam_neck", TriggerKind::Exam, EXAM_NECK},
    {"exam_chest", TriggerKind::Exam, EXAM_CHEST},
    {"exam_abdomen", TriggerKind::Exam, EXAM_ABDOMEN},
    {"exam_pelvis", TriggerKind::Exam, EXAM_PELVIS},
    {"exam_right_leg", TriggerKind::Exam, EXAM_RIGHT_LEG},
    {"exam_left_leg", TriggerKind::Exam, EXAM_LEFT_LEG},
    {"exam_right_arm", TriggerKind::Exam, EXAM_RIGHT_ARM},
    {"exam_left_arm", TriggerKind::Exam, EXAM_LEFT_ARM},
    {"rapid_trauma_general", TriggerKind::AllRegions, RAPID_TRAUMA_GENERAL},
}};

// Pairs each region's exam category with its key, in the order of BODY_REGION_TABLE. Being
// evaluated at compile time, a table with fewer than nine entries stops the build, while entries
// past the ninth would be left out until the size here is raised.
constexpr std::array<ExamRegion, 9> EXAM_REGION_MAP = [] {
    std::array<ExamRegion, 9> map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = {BODY_REGION_TABLE[i].exam_category, BODY_REGION_TABLE[i].key};
    }
    return map;
}();

// Order matters to a reader that stops at the first match: "check the pulse ox" contains both
// "pulse ox" and "pulse", so it gives "spo2" with the rows as they stand and "pulse" if the first
// two were swapped.
constexpr std::array<VitalRequestTest, 6> VITAL_REQUEST_TESTS = {{
    {SPO2_BY_PULSE_OX, "spo2"},
    {PULSE, "pulse"},
    {BP, "bp"},
    {BGL, "bgl"},
    {SPO2, "spo2"},
    {ETCO2, "etco2"},
}};

// Index i names the same region here as in EXAM_REGION_MAP, since both copy the table in order; a
// key renamed there carries over to both.
constexpr std::array<std::string_view, 9> BODY_REGIONS = [] {
    std::array<std::string_view, 9> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = BODY_REGION_TABLE[i].key;
    }
    return keys;
}();

} // namespace tarn
