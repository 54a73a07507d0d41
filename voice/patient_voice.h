#pragma once

#include "scenario/value_words.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarn {

// The voice a person of the scene speaks in, chosen from the scenario's `patient` (a man's
// unless it names a woman or a child) or `bystander` (a woman's unless it names a man or a
// child).
enum class PatientVoice { Man, Woman, Child };

// Below this age in years the patient speaks in a child's voice, whatever the sex: before
// puberty the two barely differ.
inline constexpr double CHILD_AGE_BELOW = 13;

// The speech roles handed to the speech backend. "female" is the monitor's voice and
// "male" the patient's as always; the others are the patient's further voices.
inline constexpr char MONITOR_ROLE[] = "female";
inline constexpr char PATIENT_ROLE[] = "male";
inline constexpr char PATIENT_FEMALE_ROLE[] = "patient-female";
inline constexpr char PATIENT_CHILD_ROLE[] = "patient-child";
// A man at the scene speaks in a voice of his own, never the patient's.
inline constexpr char BYSTANDER_MALE_ROLE[] = "bystander-male";

// Reads `patient` (`sex` "female" or "male", `age` in years). A value of another kind, a
// sex other than those two and a negative age are passed over and named to `fault`.
PatientVoice patient_voice(const Json& document,
                           const std::function<void(const std::string&)>& fault);

// Reads `bystander` as `patient` is read; without `sex` the bystander is a woman, who speaks
// in the monitor's voice.
PatientVoice bystander_voice(const Json& document,
                             const std::function<void(const std::string&)>& fault);

// The speech role of the patient's voice.
std::string_view patient_role(PatientVoice voice);

// The speech role of the bystander's voice: the monitor's for a woman, a child's as the
// patient's child voice, a man's of its own.
std::string_view bystander_role(PatientVoice voice);

} // namespace tarn
