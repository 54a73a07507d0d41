/*
 * Picks a voice from the scenario's JSON and turns it into a speech role. Both readers go through
 * person_voice(), which differs for them only in the key and in the voice used when nothing is
 * named. Bad values go to `fault` and reading carries on, so a caller gets a voice in each case.
 */
#include "voice/patient_voice.h"

#include "scenario/scenario_format.h"

namespace tarn {

namespace {

using Fault = std::function<void(const std::string&)>;

// A missing or null age means an adult and is no fault.
bool is_child(const Json& person, const std::string& key, const Fault& fault) {
    const Json* age = member(person, keys::AGE);
    if (age == nullptr || age->is_null()) {
        return false;
    }
    // The type is tested first, because get<double>() throws on a value such as a string.
    if (!age->is_number() || age->get<double>() < 0) {
        fault(key + ".age is not a number of years");
        return false;
    }
    // The limit itself is adult: 12.5 gives a child, 13 does not.
    return age->get<double>() < CHILD_AGE_BELOW;
}

// The voice `sex` names; `unnamed` when it names none.
PatientVoice adult_voice(const Json& person, const std::string& key, PatientVoice unnamed,
                         const Fault& fault) {
    const Json* sex = member(person, keys::SEX);
    if (sex == nullptr || sex->is_null()) {
        return unnamed;
    }
    if (*sex == "female") {
        return PatientVoice::Woman;
    }
    if (*sex == "male") {
        return PatientVoice::Man;
    }
    fault(key + ".sex is neither \"female\" nor \"male\"");
    return unnamed;
}

PatientVoice person_voice(const Json& document, const std::string& key, PatientVoice unnamed,
                          const Fault& fault) {
    const Json* person = member(document, key);
    if (person == nullptr || person->is_null()) {
        return unnamed;
    }
    if (!person->is_object()) {
        fault(key + " is not an object");
        return unnamed;
    }
    // The sex is read even for a child, so that a wrong value is still reported.
    const PatientVoice adult = adult_voice(*person, key, unnamed, fault);
    return is_child(*person, key, fault) ? PatientVoice::Child : adult;
}

} // namespace

PatientVoice patient_voice(const Json& document, const Fault& fault) {
    return person_voice(document, keys::PATIENT, PatientVoice::Man, fault);
}

PatientVoice bystander_voice(const Json& document, const Fault& fault) {
    // A bystander of another kind is named when the instructor asks for him.
    const Json* bystander = member(document, keys::BYSTANDER);
    // Unlike a patient, a bystander that is not an object is passed over without a fault.
    if (bystander == nullptr || !bystander->is_object()) {
        return PatientVoice::Woman;
    }
    return person_voice(document, keys::BYSTANDER, PatientVoice::Woman, fault);
}

std::string_view patient_role(PatientVoice voice) {
    switch (voice) {
    case PatientVoice::Woman:
        return PATIENT_FEMALE_ROLE;
    case PatientVoice::Child:
        return PATIENT_CHILD_ROLE;
    case PatientVoice::Man:
        break;
    }
    return PATIENT_ROLE;
}

std::string_view bystander_role(PatientVoice voice) {
    switch (voice) {
    case PatientVoice::Man:
        return BYSTANDER_MALE_ROLE;
    case PatientVoice::Child:
        return PATIENT_CHILD_ROLE;
    case PatientVoice::Woman:
        break;
    }
    return MONITOR_ROLE;
}

} // namespace tarn
