/*
 * Pins how one recognised utterance becomes a single reaction, and the shape of the phrase tables
 * that decide it. reaction() flattens the result of interpret_text into a short line such as
 * "vital bp", and expect_reactions compares tables of utterances with such lines. The
 * TriggerTables tests read the tables themselves and check their order, sizes and spelling. Order
 * carries meaning here: vital requests are tried first, then exam categories, then assessment
 * categories, and within a kind the earlier table entry wins, so moving an entry can change an
 * answer while no phrase changes.
 */
#include "voice/interpretation.h"
#include "voice/triggers.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarn {
namespace {

// One line per reaction, so that a table row reads like the behaviour it pins.
std::string reaction(std::string_view text) {
    Interpretation result = interpret_text(text);
    switch (result.kind) {
    case ReactionKind::Nothing:
        return "nothing";
    case ReactionKind::VitalReading:
        return "vital " + std::string(result.key);
    case ReactionKind::Assessment:
        return "answer " + std::string(result.key);
    // Regions are joined in the order the result holds them, so a row checks their order as well
    // as their number: head and neck would give "exam head neck", and an empty list plain "exam".
    case ReactionKind::ExamRegions: {
        std::string line = "exam";
        for (std::string_view region : result.regions) {
            line += " " + std::string(region);
        }
        return line;
    }
    }
    // Reached only by a kind that has no case above. No table expects "?", so such a kind fails
    // its row instead of passing as "nothing".
    return "?";
}

// Written out by hand, not built from BODY_REGIONS, so reordering that table makes the whole-body
// rows fail.
constexpr const char* ALL_REGIONS =
    "exam head neck chest abdomen pelvis right_leg left_leg right_arm left_arm";

struct Case {
    const char* utterance;
    std::string expected;
};

void expect_reactions(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a mismatch. Failures in all the tables point at
        // this line, so the utterance in the message is what identifies the row.
        EXPECT_EQ(reaction(c.utterance), c.expected) << "utterance: \"" << c.utterance << "\"";
    }
}

// Many rows hold words for two reactions, and the place in the tables decides, not the place in
// the sentence. "check your left leg and check your right leg" gives right_leg because
// exam_right_leg stands before exam_left_leg, and only that one region is returned.
TEST(InterpretText, RecogniserUtterancesGetOneReactionByTheOrderOfTests) {
    expect_reactions({
        {"i'm going to check your chest and take your pulse", "vital pulse"},
        {"what's your blood pressure", "vital bp"},
        {"check your pulse ox", "vital spo2"},
        {"impulse", "nothing"},
        {"are you reaching for something", "nothing"},
        {"any chest pain take a deep breath", "exam chest"},
        {"check your left leg and check your right leg", "exam right_leg"},
        {"head to toe check your pelvis", "exam pelvis"},
        {"any other injuries", ALL_REGIONS},
        {"what happened when did this start", "answer onset"},
        {"how long have you been taking your medications", "answer onset"},
        {"are you allergic to any medications", "answer medications"},
        {"have you taken anything today", "answer medications"},
        {"anything else today", "nothing"},
        {"does the pressure go into your arm", "answer quality"},
        {"hello sir", "nothing"},
    });
}

// Two tests ask for spo2, the first and the fifth. "heart rate and pulse ox" gives spo2 through
// the first, ahead of pulse; "oxygen saturation and heart rate" gives pulse, because "oxygen
// saturation" belongs to the fifth.
TEST(InterpretText, VitalRequestsInTheirOrder) {
    expect_reactions({
        {"what's your heart rate", "vital pulse"},
        {"let me check bp", "vital bp"},
        {"what's your bp", "nothing"},
        {"check your glucose", "vital bgl"},
        {"blood sugar", "vital bgl"},
        {"blood glucose", "vital bgl"},
        {"spo2", "vital spo2"},
        {"spo 2", "vital spo2"},
        {"oxygen saturation", "vital spo2"},
        {"your sats", "vital spo2"},
        {"etco2", "vital etco2"},
        {"et co2", "vital etco2"},
        {"end tidal", "vital etco2"},
        {"capnography", "vital etco2"},
        // Order of the tests, not of the words.
        {"heart rate and pulse ox", "vital spo2"},
        {"oxygen saturation and heart rate", "vital pulse"},
        {"sats then blood pressure", "vital bp"},
        {"blood sugar and blood pressure", "vital bp"},
        {"end tidal and blood sugar", "vital bgl"},
        {"capno then sats", "vital spo2"},
        // Vital requests come before every trigger category.
        {"check your chest and your sats", "vital spo2"},
        {"what's wrong with your glucose", "vital bgl"},
    });
}

TEST(InterpretText, NoSpokenRequestForTheEcgRhythm) {
    expect_reactions({
        {"ecg", "nothing"},
        {"show me the ecg rhythm", "nothing"},
        {"twelve lead ekg", "nothing"},
    });
}

// Matching does not fold case: "PULSE" is not heard, so callers must pass lower-case text. Outer
// spaces and a comma do no harm. The endings are limited too: "deep breaths" is heard, "deep
// breathing" is not.
TEST(InterpretText, PhrasesStandAsWholeWordsWithTheirEndings) {
    expect_reactions({
        {"", "nothing"},
        {"  pulse  ", "vital pulse"},
        {"pulse, please", "vital pulse"},
        {"pul se", "nothing"},
        {"PULSE", "nothing"},
        {"your saturation", "nothing"},
        // Inside another word a phrase is not heard.
        {"pulseox", "nothing"},
        {"he's pulseless", "nothing"},
        {"any painkillers", "nothing"},
        {"where are your keys", "nothing"},
        {"a sharpie", "nothing"},
        // Its last word may take a plural, possessive, adverb or noun ending.
        {"the pulse's strong", "vital pulse"},
        {"take some deep breaths", "exam chest"},
        {"constantly", "answer time"},
        {"any tightness", "answer quality"},
        {"dullness", "answer quality"},
        {"any pains", "answer symptoms"},
        {"deep breathing", "nothing"},
    });
}

// Exam categories stand after the assessment categories in TRIGGERS and are still tried before
// them: "where are you hurt let me check your head" gives the head exam. Table position therefore
// decides only between categories of the same kind.
TEST(InterpretText, EveryExamCategoryIsReachable) {
    expect_reactions({
        {"any head injury", "exam head"},
        {"let me feel your neck", "exam neck"},
        {"i'll press on your chest", "exam chest"},
        {"i'm going to press on your stomach", "exam abdomen"},
        {"feel your hips", "exam pelvis"},
        {"feel your right leg", "exam right_leg"},
        {"checking your left leg", "exam left_leg"},
        {"check the right arm", "exam right_arm"},
        {"feel your left arm", "exam left_arm"},
        {"rapid trauma assessment", ALL_REGIONS},
        {"i'm checking you over", ALL_REGIONS},
        // Exam categories come before assessment categories, and among themselves by table.
        {"where are you hurt let me check your head", "exam head"},
        {"does touching it hurt when i feel your abdomen", "exam abdomen"},
        {"check your left arm and check your head", "exam head"},
    });
}

// Each of the thirteen assessment categories is reached by at least one row. In the last three
// rows two categories compete: "last meal and any allergies" answers allergies, which stands just
// before last_oral.
TEST(InterpretText, AssessmentCategoriesByEachKindOfPhrase) {
    expect_reactions({
        {"what made you call nine one one", "answer symptoms"},
        {"what's bothering you", "answer symptoms"},
        {"are you short of breath", "answer symptoms"},
        {"what time did this start", "answer onset"},
        {"does rest help", "answer provocation"},
        {"does it radiate", "answer radiation"},
        {"on a scale of 1 to 10", "answer severity"},
        {"is it intermittent", "answer time"},
        {"any diabetes", "answer history"},
        {"do you take insulin", "answer medications"},
        {"any food allergies", "answer allergies"},
        {"when was your last meal", "answer last_oral"},
        {"what triggered this", "answer events"},
        {"do you know where you are", "answer orientation"},
        // Table order among assessment categories.
        {"is it sharp does it go anywhere", "answer quality"},
        {"any problems with your medications", "answer history"},
        {"last meal and any allergies", "answer allergies"},
    });
}

TEST(TriggerTables, CategoriesInOrderWithTheirPhraseCounts) {
    const std::vector<std::pair<std::string_view, std::size_t>> expected = {
        {"symptoms", 17},
        {"onset", 13},
        {"provocation", 11},
        {"quality", 10},
        {"radiation", 9},
        {"severity", 7},
        {"time", 8},
        {"history", 10},
        {"medications", 7},
        {"allergies", 4},
        {"last_oral", 8},
        {"events", 4},
        {"orientation", 7},
        {"exam_head", 6},
        {"exam_neck", 5},
        {"exam_chest", 6},
        {"exam_abdomen", 8},
        {"exam_pelvis", 6},
        {"exam_right_leg", 4},
        {"exam_left_leg", 4},
        {"exam_right_arm", 4},
        {"exam_left_arm", 4},
        {"rapid_trauma_general", 6},
    };
    // Must stop the test on a mismatch: the loop indexes expected, which has 23 rows, by the
    // length of TRIGGERS.
    ASSERT_EQ(TRIGGERS.size(), 23u);
    std::size_t total = 0;
    for (std::size_t i = 0; i < TRIGGERS.size(); ++i) {
        EXPECT_EQ(TRIGGERS[i].name, expected[i].first);
        EXPECT_EQ(TRIGGERS[i].phrases.size(), expected[i].second) << TRIGGERS[i].name;
        total += TRIGGERS[i].phrases.size();
    }
    // 115 assessment phrases, 47 for single regions and 6 for the whole body. Adding or removing a
    // phrase means changing both its row and this total.
    EXPECT_EQ(total, 168u);
}

// A phrase with a capital could never match the lower-case text that interpret_text works on.
// Digits, spaces and apostrophes pass, while an empty phrase is refused.
bool plain_lower_case(std::string_view phrase) {
    if (phrase.empty()) {
        return false;
    }
    for (char c : phrase) {
        // char may be signed, and a non-ASCII byte would then be negative and slip past the 0x80
        // comparison.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (c >= 'A' && c <= 'Z')) {
            return false;
        }
    }
    return true;
}

TEST(TriggerTables, EveryPhraseIsPlainLowerCase) {
    for (const TriggerCategory& category : TRIGGERS) {
        for (std::string_view phrase : category.phrases) {
            EXPECT_TRUE(plain_lower_case(phrase)) << category.name << ": " << phrase;
        }
    }
    for (const VitalRequestTest& test : VITAL_REQUEST_TESTS) {
        for (std::string_view phrase : test.phrases) {
            EXPECT_TRUE(plain_lower_case(phrase)) << phrase;
        }
    }
}

TEST(TriggerTables, ExamMapFollowsTheBodyRegionOrderAndTheExamCategories) {
    std::vector<std::string_view> exam_categories;
    for (const TriggerCategory& category : TRIGGERS) {
        if (category.kind == TriggerKind::Exam) {
            exam_categories.push_back(category.name);
        }
    }
    // The loop below indexes exam_categories by the map's length, so the sizes must agree first.
    ASSERT_EQ(exam_categories.size(), EXAM_REGION_MAP.size());
    for (std::size_t i = 0; i < EXAM_REGION_MAP.size(); ++i) {
        EXPECT_EQ(EXAM_REGION_MAP[i].category, exam_categories[i]);
        EXPECT_EQ(EXAM_REGION_MAP[i].category, "exam_" + std::string(BODY_REGIONS[i]));
        EXPECT_EQ(EXAM_REGION_MAP[i].region, BODY_REGIONS[i]);
    }
    // The loop compares the tables only with one another and would still pass if all were
    // reordered together; the fixed ends catch a reversal.
    EXPECT_EQ(BODY_REGIONS.front(), "head");
    EXPECT_EQ(BODY_REGIONS.back(), "left_arm");
    EXPECT_EQ(TRIGGERS.back().kind, TriggerKind::AllRegions);
}

// The second spo2 is not a spare copy: it places "oxygen saturation" and "sats" behind pulse, bp
// and bgl.
TEST(TriggerTables, VitalTestsAskForTheirReadingsInOrder) {
    std::vector<std::string_view> keys;
    for (const VitalRequestTest& test : VITAL_REQUEST_TESTS) {
        keys.push_back(test.reading_key);
    }
    EXPECT_EQ(keys, (std::vector<std::string_view>{"spo2", "pulse", "bp", "bgl", "spo2", "etco2"}));
}

// A category whose every phrase is taken by an earlier test could never answer.
TEST(TriggerTables, EveryCategoryAnswersToOneOfItsOwnPhrases) {
    for (const TriggerCategory& category : TRIGGERS) {
        bool reachable = false;
        for (std::string_view phrase : category.phrases) {
            Interpretation result = interpret_text(phrase);
            // One phrase that gets through is enough. For an exam the key is the category's name,
            // "exam_head", while regions holds "head". A vital key names a reading, not a
            // category, so it does not count.
            reachable = reachable ||
                        (result.kind != ReactionKind::VitalReading && result.key == category.name);
        }
        EXPECT_TRUE(reachable) << category.name;
    }
}

} // namespace
} // namespace tarn
