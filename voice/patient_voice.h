#pragma once

#include "scenario/value_words.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarn {

// The voice the patient speaks in, chosen from the scenario's `patient`: a man's unless
// the scenario names a woman or a child.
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

// Reads `patient` (`sex` "female" or "male", `age` in years). A value of another kind, a
// sex other than those two and a negative age are passed over and named to `fault`.
PatientVoice patient_voice(const Json& document,
                           const std::function<void(const std::string&)>& fault);

// The speech role of the patient's voice.
std::string_view patient_role(PatientVoice voice);

} // namespace tarn
