#include "voice/patient_voice.h"

#include "scenario/scenario_format.h"

namespace tarn {

namespace {

bool is_child(const Json& patient, const std::function<void(const std::string&)>& fault) {
    const Json* age = member(patient, keys::AGE);
    if (age == nullptr || age->is_null()) {
        return false;
    }
    if (!age->is_number() || age->get<double>() < 0) {
        fault("patient.age is not a number of years");
        return false;
    }
    return age->get<double>() < CHILD_AGE_BELOW;
}

bool is_female(const Json& patient, const std::function<void(const std::string&)>& fault) {
    const Json* sex = member(patient, keys::SEX);
    if (sex == nullptr || sex->is_null()) {
        return false;
    }
    if (*sex == "female") {
        return true;
    }
    if (*sex != "male") {
        fault("patient.sex is neither \"female\" nor \"male\"");
    }
    return false;
}

} // namespace

PatientVoice patient_voice(const Json& document,
                           const std::function<void(const std::string&)>& fault) {
    const Json* patient = member(document, keys::PATIENT);
    if (patient == nullptr || patient->is_null()) {
        return PatientVoice::Man;
    }
    if (!patient->is_object()) {
        fault("patient is not an object");
        return PatientVoice::Man;
    }
    const bool female = is_female(*patient, fault);
    if (is_child(*patient, fault)) {
        return PatientVoice::Child;
    }
    return female ? PatientVoice::Woman : PatientVoice::Man;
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

} // namespace tarn
