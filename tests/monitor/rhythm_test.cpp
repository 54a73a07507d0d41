/*
 * Checks how the free text of a rhythm becomes a RhythmReading: the rhythm itself, the flags for
 * changes of shape, and whether the text was known at all. Fixed texts cover the first two, and
 * nonsense covers the fallback to sinus. The last test walks through the shipped scenario files
 * and puts every rhythm text found there through read_rhythm, so a scenario with a wording the
 * reader does not know fails here.
 */
#include "monitor/rhythm.h"
#include "scenario/scenario_reader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tarn {
namespace {

struct Named {
    const char* text;
    Rhythm rhythm;
};

TEST(ReadRhythm, NamesEachRhythmByItsUsualWords) {
    // Several texts contain the words of another rhythm: "Supraventricular Tachycardia" contains
    // "ventricular tachycardia", and "type II" begins with "type I". Keep such pairs when changing
    // the order in which the reader tries its words. "STEMI" names no rhythm, but still counts as
    // known and as sinus.
    const Named cases[] = {
        {"Normal Sinus Rhythm", Rhythm::Sinus},
        {"NSR", Rhythm::Sinus},
        {"Newborn: regular narrow-complex rhythm", Rhythm::Sinus},
        {"Sinus Tachycardia with frequent PACs", Rhythm::SinusTachycardia},
        {"sinus brady", Rhythm::SinusBradycardia},
        {"STEMI", Rhythm::Sinus},
        {"Atrial Fibrillation with Rapid Ventricular Response", Rhythm::AtrialFibrillation},
        {"A-fib", Rhythm::AtrialFibrillation},
        {"Atrial flutter 2:1", Rhythm::AtrialFlutter},
        {"Supraventricular Tachycardia", Rhythm::Svt},
        {"PSVT", Rhythm::Svt},
        {"Paced Rhythm", Rhythm::Paced},
        {"First-Degree AV Block", Rhythm::FirstDegreeBlock},
        {"Second-Degree AV Block Type I (Wenckebach)", Rhythm::SecondDegreeTypeI},
        {"2nd degree type II", Rhythm::SecondDegreeTypeII},
        {"Mobitz II", Rhythm::SecondDegreeTypeII},
        {"Third-Degree AV Block (Junctional Escape)", Rhythm::ThirdDegreeBlock},
        {"Complete Heart Block", Rhythm::ThirdDegreeBlock},
        {"Ventricular Tachycardia", Rhythm::VentricularTachycardia},
        {"V-Tach", Rhythm::VentricularTachycardia},
        {"Ventricular Fibrillation", Rhythm::VentricularFibrillation},
        {"VF", Rhythm::VentricularFibrillation},
        {"Asystole", Rhythm::Asystole},
        {"PEA", Rhythm::Pea},
        {"Pulseless Electrical Activity", Rhythm::Pea},
        {"Sine Wave Pattern", Rhythm::SineWave},
        {"Junctional Bradycardia with Wide QRS", Rhythm::Junctional},
        // The rhythm is named before "with"; what follows changes only its shape.
        {"Sinus Tachycardia with ST Elevation V1-V4 and runs of Ventricular Tachycardia",
         Rhythm::SinusTachycardia},
    };
    for (const auto& c : cases) {
        const RhythmReading reading = read_rhythm(c.text);
        EXPECT_TRUE(reading.known) << c.text;
        // Comparing the names makes a failure print words instead of numbers; it tells two rhythms
        // apart only as long as their names differ.
        EXPECT_EQ(rhythm_name(reading.rhythm), rhythm_name(c.rhythm)) << c.text;
    }
}

TEST(ReadRhythm, ReadsTheChangesOfShape) {
    const auto stemi = read_rhythm("Sinus Bradycardia with ST Elevation II, III, aVF");
    EXPECT_TRUE(stemi.st_elevation);
    EXPECT_FALSE(stemi.peaked_t);
    // One text can set several flags at once, and "Widening" counts as wide just as "Wide" does.
    const auto potassium = read_rhythm("Sinus Bradycardia with Peaked T Waves and Widening QRS");
    EXPECT_TRUE(potassium.peaked_t);
    EXPECT_TRUE(potassium.wide_qrs);
    EXPECT_FALSE(read_rhythm("Sinus Rhythm").wide_qrs);
}

TEST(ReadRhythm, UnknownTextsAreSinusAndSaySo) {
    for (const char* text : {"", "Banana", "steady", "--"}) {
        // A caller can draw the fallback at once and use known to tell it from a real sinus
        // rhythm.
        const auto reading = read_rhythm(text);
        EXPECT_FALSE(reading.known) << text;
        EXPECT_EQ(reading.rhythm, Rhythm::Sinus) << text;
    }
}

// Goes down through objects and arrays to any depth and appends to texts, which the caller owns
// and which is never cleared here. Duplicates are kept.
void collect_rhythms(const Json& value, std::vector<std::string>& texts) {
    if (value.is_object()) {
        for (const auto& item : value.items()) {
            // Only a string under "ecg" is a rhythm text; an object or array under that key is
            // still searched by the call below. For a plain value that call does nothing, which
            // ends the recursion.
            if (item.key() == "ecg" && item.value().is_string()) {
                texts.push_back(item.value().get<std::string>());
            }
            collect_rhythms(item.value(), texts);
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            collect_rhythms(item, texts);
        }
    }
}

TEST(ReadRhythm, EveryRhythmOfTheShippedScenariosIsKnown) {
    std::vector<std::string> texts;
    // Each entry directly in the folder is read as a scenario, so any other file put there fails
    // the test.
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TARNSIM_RESOURCE_DIR) / "scenarios")) {
        const ScenarioReadResult read = read_scenario_file(entry.path());
        ASSERT_TRUE(read.ok()) << entry.path();
        collect_rhythms(read.document, texts);
    }
    // Without this a wrong key or an empty folder would leave nothing to check, and the loop below
    // would pass.
    ASSERT_GT(texts.size(), 10u);
    for (const auto& text : texts) {
        EXPECT_TRUE(read_rhythm(text).known) << text;
    }
}

} // namespace
} // namespace tarn
