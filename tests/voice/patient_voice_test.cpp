/*
 * Follows the choice of a voice from a scenario's JSON to the synthesizer that speaks.
 * patient_voice and bystander_voice pick a PatientVoice from sex and age, patient_role and
 * bystander_role name its role, and voice_for_role finds the synthesizer settings for that role.
 * Two parameterized suites cover the first two steps and a plain test the last, so the role
 * strings must agree between them. In these tables faulty data still yields a voice: a default
 * stands in for the bad value, and the callback is told of the fault.
 */
#include "voice/patient_voice.h"
#include "voice/speech_process.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Shared by both suites. The role depends on who speaks: Man is "male" for a patient and
// "bystander-male" for a bystander.
struct VoiceCase {
    const char* document; // JSON of the scenario
    PatientVoice voice;
    const char* role;
    const char* fault; // the console line's text, or "" for none
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// VoiceCase; without it a failing row is printed as raw bytes.
void PrintTo(const VoiceCase& c, std::ostream* out) {
    *out << c.document;
}

class PatientVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(PatientVoiceTest, SexAndAgePickTheVoiceAndItsRole) {
    const VoiceCase& c = GetParam();
    std::vector<std::string> faults;
    const PatientVoice voice = patient_voice(
        Json::parse(c.document), [&faults](const std::string& fault) { faults.push_back(fault); });
    EXPECT_EQ(voice, c.voice);
    EXPECT_EQ(patient_role(voice), c.role);
    // The whole list is compared, so a fault reported twice fails the row just as a missing one
    // does.
    EXPECT_EQ(faults, std::string(c.fault).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.fault});
}

constexpr PatientVoice MAN = PatientVoice::Man;
constexpr PatientVoice WOMAN = PatientVoice::Woman;
constexpr PatientVoice CHILD = PatientVoice::Child;

// The limit lies at 13 and ages are not rounded: 12.9 is a child, 13 is not, and below it sex
// makes no difference. A bad field costs only itself: with the age "8" given as text the patient
// stays a woman. Sex is matched by exact case, so "Female" is a fault and falls back to a man.
INSTANTIATE_TEST_SUITE_P(
    Table, PatientVoiceTest,
    ::testing::Values(
        VoiceCase{"{}", MAN, "male", ""}, VoiceCase{R"({"patient": null})", MAN, "male", ""},
        VoiceCase{R"({"patient": {"sex": "male", "age": 58}})", MAN, "male", ""},
        VoiceCase{R"({"patient": {"sex": "female", "age": 81}})", WOMAN, "patient-female", ""},
        VoiceCase{R"({"patient": {"sex": "female"}})", WOMAN, "patient-female", ""},
        VoiceCase{R"({"patient": {"age": 40}})", MAN, "male", ""},
        VoiceCase{R"({"patient": {"sex": "female", "age": 13}})", WOMAN, "patient-female", ""},
        VoiceCase{R"({"patient": {"sex": "male", "age": 12.9}})", CHILD, "patient-child", ""},
        VoiceCase{R"({"patient": {"sex": "female", "age": 8}})", CHILD, "patient-child", ""},
        VoiceCase{R"({"patient": {"age": 0.5}})", CHILD, "patient-child", ""},
        VoiceCase{R"({"patient": "female"})", MAN, "male", "patient is not an object"},
        VoiceCase{R"({"patient": {"sex": "Female"}})", MAN, "male",
                  "patient.sex is neither \"female\" nor \"male\""},
        VoiceCase{R"({"patient": {"sex": "female", "age": "8"}})", WOMAN, "patient-female",
                  "patient.age is not a number of years"},
        VoiceCase{R"({"patient": {"sex": "male", "age": -4}})", MAN, "male",
                  "patient.age is not a number of years"}));

// The bystander is read as the patient is, but is a woman unless told otherwise; a
// bystander of another kind is the instructor's Replay Bystander's to report.
class BystanderVoiceTest : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(BystanderVoiceTest, SexAndAgePickTheVoiceAndItsRole) {
    const VoiceCase& c = GetParam();
    std::vector<std::string> faults;
    const PatientVoice voice = bystander_voice(
        Json::parse(c.document), [&faults](const std::string& fault) { faults.push_back(fault); });
    EXPECT_EQ(voice, c.voice);
    EXPECT_EQ(bystander_role(voice), c.role);
    EXPECT_EQ(faults, std::string(c.fault).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.fault});
}

// The unreadable sex "man" falls back to a woman here, where the patient's falls back to a man. A
// child bystander shares the role "patient-child" with a child patient.
INSTANTIATE_TEST_SUITE_P(
    Table, BystanderVoiceTest,
    ::testing::Values(
        VoiceCase{"{}", WOMAN, "female", ""},
        VoiceCase{R"({"bystander": {"name": "Wife", "info": "He fell."}})", WOMAN, "female", ""},
        VoiceCase{R"({"bystander": {"sex": "male", "age": 60}})", MAN, "bystander-male", ""},
        VoiceCase{R"({"bystander": {"sex": "female", "age": 34}})", WOMAN, "female", ""},
        VoiceCase{R"({"bystander": {"sex": "male", "age": 9}})", CHILD, "patient-child", ""},
        VoiceCase{R"({"bystander": "Wife"})", WOMAN, "female", ""},
        VoiceCase{R"({"bystander": {"sex": "man"}})", WOMAN, "female",
                  "bystander.sex is neither \"female\" nor \"male\""},
        VoiceCase{R"({"bystander": {"sex": "male", "age": "old"}})", MAN, "bystander-male",
                  "bystander.age is not a number of years"}));

TEST(PatientVoiceRoleTest, EachRoleReachesItsOwnSynthesizerVoice) {
    const SynthesizerCommand command = default_synthesizer_command();
    struct Case {
        const char* role;
        const SynthesizerVoice* voice;
    };
    for (const Case& c :
         {Case{"male", &command.male}, Case{"", &command.male}, Case{"female", &command.female},
          Case{"patient-female", &command.patient_female},
          Case{"patient-child", &command.patient_child},
          Case{"bystander-male", &command.bystander_male}, Case{"Patient-Child", &command.male}}) {
        // Compares addresses, so voice_for_role must return a reference into the command it was
        // given, not a copy. The empty role and the wrongly cased "Patient-Child" both end at the
        // male voice.
        EXPECT_EQ(&voice_for_role(command, c.role), c.voice) << c.role;
    }
#ifndef _WIN32
    using Args = std::vector<std::string>;
    // Three roles share the flite voice slt and differ only in the --setf values for pitch and,
    // for the female patient, a stretch that slows the speech.
    EXPECT_EQ(command.male.arguments, (Args{"-voice", "rms"}));
    EXPECT_EQ(command.female.arguments, (Args{"-voice", "slt"}));
    EXPECT_EQ(command.patient_female.arguments,
              (Args{"-voice", "slt", "--setf", "int_f0_target_mean=215", "--setf",
                    "duration_stretch=1.15"}));
    EXPECT_EQ(command.patient_child.arguments,
              (Args{"-voice", "slt", "--setf", "int_f0_target_mean=295"}));
    EXPECT_EQ(command.bystander_male.arguments, (Args{"-voice", "awb"}));
    for (const SynthesizerVoice* voice : {&command.male, &command.female, &command.patient_female,
                                          &command.patient_child, &command.bystander_male}) {
        EXPECT_EQ(voice->program, "flite");
    }
#else
    // On Windows the prefix tells these voices apart: name, pitch and rate, separated by tabs and
    // ended by a newline. The female patient and the child share one installed voice, so losing
    // pitch and rate would make them sound alike.
    EXPECT_EQ(command.patient_female.input_prefix, "Microsoft Zira Desktop\thigh\tslow\n");
    EXPECT_EQ(command.patient_child.input_prefix, "Microsoft Zira Desktop\tx-high\tmedium\n");
    EXPECT_EQ(command.bystander_male.input_prefix, "Microsoft David Desktop\tlow\tfast\n");
    EXPECT_EQ(command.patient_female.arguments, command.male.arguments);
#endif
}

} // namespace
} // namespace tarn
