/*
 * Checks which reaction an utterance gets from the trigger table alone and from the table together
 * with the shipped understanding file. The utterance goes through interpret_text or understand,
 * and reaction() turns the result into a short label such as `exam chest`, which is compared with
 * a label from a corpus file or from the test itself. shipped() parses the real file once and
 * shares it among the tests. Other tests look at single steps: normalising words, matching
 * patterns, taking off plurals, cutting long utterances, and refusing malformed, special or
 * oversized files.
 */
#include "common/temp_folder.h"
#include "voice/triggers.h"
#include "voice/understanding.h"
#include "voice/word_normaliser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The file is read and parsed on the first call, and the static keeps the result for the rest of
// the run. Raw pointers taken with get() therefore stay valid after the temporary shared_ptr is
// gone.
std::shared_ptr<const Understanding> shipped() {
    static auto understanding = [] {
        std::ifstream in(fs::path(TARNSIM_RESOURCE_DIR) / UNDERSTANDING_FILE_NAME);
        std::stringstream text;
        text << in.rdbuf();
        UnderstandingLoad load = parse_understanding(text.str());
        // ASSERT_EQ works only in a function that returns void, so a failed parse is recorded
        // here, in whichever test calls first, and does not stop that test.
        EXPECT_EQ(load.error, "");
        return load.understanding;
    }();
    return understanding;
}

// Puts a space before each item, so the result can follow a word directly: chest and abdomen give
// " chest abdomen", and "exam" in front makes `exam chest abdomen`. An empty list gives an empty
// string.
std::string joined(const std::vector<std::string_view>& items) {
    std::string out;
    for (std::string_view item : items) {
        out += " " + std::string(item);
    }
    return out;
}

// The reaction in the corpus's words: "answer onset", "exam chest", "vital bp", "nothing".
std::string reaction(const Interpretation& result) {
    switch (result.kind) {
    case ReactionKind::Nothing:
        return "nothing";
    case ReactionKind::VitalReading:
        // A result with a list of readings names them all, as in `vital pulse bp resp_rate spo2`;
        // when the list is empty, the key stands in its place.
        return "vital" +
               (result.readings.empty() ? " " + std::string(result.key) : joined(result.readings));
    case ReactionKind::Assessment:
        return "answer " + std::string(result.key);
    case ReactionKind::ExamRegions:
        // This one key is labelled `exam all` whatever regions the result lists, so the expected
        // labels need not spell them out.
        return result.key == "rapid_trauma_general" ? "exam all" : "exam" + joined(result.regions);
    }
    // Reached only if the kind holds a value outside the four cases. No label in the tests below
    // is "?", so such a result shows up as a mismatch.
    return "?";
}

// The reaction with the shipped file in use. table_alone() is its counterpart without the file,
// and comparing the two shows which utterances the file changes.
std::string both_layers(std::string_view text) {
    return reaction(understand(text, shipped().get()).reaction);
}

// One corpus entry, written as `expected | utterance`. The expected part may hold several labels
// joined by a bare bar, which accepted() takes apart.
struct CorpusLine {
    std::string expected;
    std::string utterance;
};

// A file that cannot be opened gives an empty list and no error, so the tests that measure a set
// first assert a least number of lines. Blank lines, lines that start with # and lines without the
// separator are skipped.
std::vector<CorpusLine> corpus(const char* name) {
    std::ifstream in(fs::path(TARNSIM_SOURCE_DIR) / "tests/voice/data" / name);
    std::vector<CorpusLine> lines;
    for (std::string line; std::getline(in, line);) {
        // Only a bar with a space on both sides separates the two parts, so a label such as
        // `answer onset|answer time` stays whole.
        auto bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) {
            continue;
        }
        // The separator is three characters long. In `exam chest | check your chest` it is found
        // at 10, so the label is the first 10 characters and the utterance starts at 13.
        lines.push_back({line.substr(0, bar), line.substr(bar + 3)});
    }
    return lines;
}

// The tally of one corpus file. What questions_right counts is also counted in both_right, and
// lines - questions is the number of entries labelled exactly "nothing"; the held-out test builds
// its check of the statements on both facts.
struct Measured {
    int lines = 0;
    int table_right = 0;
    int both_right = 0;
    int questions = 0; // lines that expect an answer, an exam or a reading
    int questions_right = 0;
    std::string wrong; // one entry per utterance that both layers get wrong
};

// A held-out label "a|b" accepts either reaction.
bool accepted(const std::string& label, const std::string& got) {
    // Compares whole labels between the bars, never a part of one. For `answer onset|answer time`
    // and a reaction of `answer time`, the bar is at 12, the first label differs, `from` becomes
    // 13, and the comparison after the loop accepts the last label. A label without a bar skips
    // the loop.
    std::size_t from = 0;
    for (std::size_t bar; (bar = label.find('|', from)) != std::string::npos; from = bar + 1) {
        if (label.compare(from, bar - from, got) == 0) {
            return true;
        }
    }
    return label.compare(from, std::string::npos, got) == 0;
}

// Scores one corpus file twice, with the table alone and with both layers. The summary is printed
// on success too, so a score that slips but stays above its floor can still be read in the test
// output.
Measured measure(const char* name) {
    Measured m;
    auto lines = corpus(name);
    m.lines = static_cast<int>(lines.size());
    for (const CorpusLine& line : lines) {
        m.table_right += accepted(line.expected, reaction(interpret_text(line.utterance)));
        std::string got = both_layers(line.utterance);
        const bool right = accepted(line.expected, got);
        m.both_right += right;
        // A label with alternatives, such as `nothing|answer onset`, is not equal to "nothing" and
        // so counts as a question.
        if (line.expected != "nothing") {
            ++m.questions;
            m.questions_right += right;
        }
        if (!right) {
            // Each miss gives two lines: the expected label with the utterance, then the reaction
            // it got and explain's account of what decided. The second call to understand is made
            // only for a miss.
            m.wrong += line.expected + " | " + line.utterance + "\n    got " + got + "; " +
                       explain(understand(line.utterance, shipped().get())) + "\n";
        }
    }
    // Multiplying by 100.0 first makes the division a floating-point one: 3 of 8 prints as 37.5,
    // where whole numbers would give 0. It also keeps an empty set from being a whole-number
    // division by zero before the caller has checked the size.
    std::cout << name << ": " << m.lines << " utterances; table alone " << m.table_right
              << " right (" << 100.0 * m.table_right / m.lines << " %), both layers "
              << m.both_right << " right (" << 100.0 * m.both_right / m.lines << " %); questions "
              << m.questions_right << "/" << m.questions << " ("
              << 100.0 * m.questions_right / m.questions << " %)\n"
              << m.wrong;
    return m;
}

TEST(Understanding, OrdinaryPhrasingsOfEveryCategoryRegionAndVital) {
    Measured m = measure("understanding_corpus.txt");
    // A corpus file that could not be read would leave `wrong` empty and pass the next check, so
    // the size is checked first.
    ASSERT_GT(m.lines, 250);
    EXPECT_EQ(m.wrong, "");
}

// Written after the rules and never tuned to; a floor guards against a rule that breaks
// the understanding in general.
TEST(Understanding, ASecondSetWrittenApartStaysAboveAFloor) {
    Measured m = measure("understanding_second_set.txt");
    ASSERT_GT(m.lines, 50);
    // Both sides are scaled and compared as whole numbers, which avoids rounding. Of 60 lines, 48
    // right are enough (4800 against 4800) and 47 are not.
    EXPECT_GE(m.both_right * 100, m.lines * 80);
}

// Sets written by someone who never saw the rules, in plain, casual and regional speech.
// At least 95 % of the questions get the right reaction, and no statement of care is
// answered.
TEST(Understanding, HeldOutSetsStayAboveTheFloor) {
    for (const char* name :
         {"heldout/set_a.txt", "heldout/set_b.txt", "heldout/set_g.txt", "heldout/set_h.txt",
          "heldout/set_i.txt", "heldout/set_j.txt", "heldout/set_k.txt"}) {
        Measured m = measure(name);
        // An empty set would pass both checks below as 0 against 0, so a set that could not be
        // read has to stop the test here.
        ASSERT_GT(m.lines, 100) << name;
        // The floor counts questions only, so many easy statements cannot hide missed questions.
        // Of 120 questions, 114 must be right: 11400 against 11400.
        EXPECT_GE(m.questions_right * 100, m.questions * 95) << name;
        // The left side is the number of statements and the right side the number of statements
        // that got "nothing". With 110 lines and 90 questions there are 20 statements; if one of
        // them is answered, the right side is 19 and the check fails. There is no tolerance here,
        // unlike for the questions.
        EXPECT_EQ(m.lines - m.questions, m.both_right - m.questions_right)
            << name << ": a statement was answered";
    }
}

// interpret_text takes no understanding, so neither the shipped rules nor the word normalising of
// the file can affect this result.
std::string table_alone(std::string_view text) {
    return reaction(interpret_text(text));
}

// Pairs of utterance and expected reaction.
void expect_all(const std::vector<std::pair<const char*, const char*>>& cases) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run lists all the pairs that fail.
    // The explain text is built only for those, and names the rule or phrase to look at.
    for (const auto& [utterance, expected] : cases) {
        EXPECT_EQ(both_layers(utterance), expected)
            << utterance << ": " << explain(understand(utterance, shipped().get()));
    }
}

// Every trigger phrase said alone, and the utterances whose answers the table settles by
// its order, keep the table's answer; only the precedence rules below may change one.
TEST(Understanding, TableAnswersStandBesideTheSecondLayer) {
    // No expected labels are written here: the table's own answer, taken at run time, is the
    // standard. Most of these lines touch two subjects, such as a region and a vital sign, where
    // the order of the table decides which one wins.
    std::vector<std::string> utterances = {
        "i'm going to check your chest and take your pulse",
        "what's your blood pressure",
        "check your pulse ox",
        "impulse",
        "are you reaching for something",
        "any chest pain take a deep breath",
        "head to toe check your pelvis",
        "what happened when did this start",
        "how long have you been taking your medications",
        "have you taken anything today",
        "does the pressure go into your arm",
        "is it sharp does it go anywhere",
        "any problems with your medications",
        "last meal and any allergies",
        "where are you hurt let me check your head",
        "does touching it hurt when i feel your abdomen",
        "what's wrong with your glucose",
        "check your chest and your sats",
    };
    // The phrases are taken from the tables themselves, so a phrase added there is covered without
    // a change here. A precedence rule that catches a bare trigger phrase and gives it another
    // reaction fails this test.
    for (const TriggerCategory& category : TRIGGERS) {
        utterances.insert(utterances.end(), category.phrases.begin(), category.phrases.end());
    }
    for (const VitalRequestTest& test : VITAL_REQUEST_TESTS) {
        utterances.insert(utterances.end(), test.phrases.begin(), test.phrases.end());
    }
    for (const std::string& text : utterances) {
        EXPECT_EQ(both_layers(text), table_alone(text))
            << "\"" << text << "\": " << explain(understand(text, shipped().get()));
    }
}

// An utterance with the reaction and the rule it must get. Checking the rule's id as well as the
// reaction catches an answer that is right only because some other rule happened to match.
struct RuleCase {
    const char* utterance;
    std::string expected;
    const char* rule; // the precedence rule that decides
};

// Each precedence rule mends an utterance that the table answers from the wrong category
// or answers when it should stay silent.
TEST(Understanding, PrecedenceRulesOverTheTable) {
    // The expected regions are not always in the order in which they are spoken: "feel your neck
    // and the back of your head" gives `exam head neck`, and the left leg named before the right
    // one still gives `exam right_leg left_leg`. Labels are compared as text, so a new case must
    // list its regions in the order the result uses.
    const std::vector<RuleCase> cases = {
        {"are you allergic to any medications", "answer allergies", "allergy-first"},
        {"do you have allergies to any medications", "answer allergies", "allergy-first"},
        {"what medications are you on and any allergies", "answer allergies", "allergy-first"},
        {"i'm going to apply pressure to stop the bleeding", "nothing", "care-statement"},
        {"this is going to feel a little tight", "nothing", "care-statement"},
        {"you'll feel a sharp poke", "nothing", "care-statement"},
        {"hold pressure right here", "nothing", "care-statement"},
        {"any pain when i push on your stomach", "exam abdomen", "named-region-pain"},
        {"any pain in your hips", "exam pelvis", "named-region-pain"},
        {"i'm going to check both of your legs, any pain?", "exam right_leg left_leg",
         "named-region-pain"},
        {"any pain anywhere else", "exam all", "anywhere-else"},
        {"what's his pressure", "vital bp", "pressure-is-bp"},
        {"any medical problems like heart trouble, diabetes or high blood pressure",
         "answer history", "condition-is-history"},
        {"do you take medicine for your high blood pressure", "answer medications",
         "medication-for-condition"},
        {"how long ago did you eat", "answer last_oral", "last-ate"},
        {"does your stomach hurt", "answer symptoms", "complaint-region-pain"},
        {"is your chest hurting you", "answer symptoms", "complaint-region-pain"},
        {"check your left leg and check your right leg", "exam right_leg left_leg",
         "several-regions"},
        {"check your chest and your stomach", "exam chest abdomen", "several-regions"},
        {"feel your neck and the back of your head", "exam head neck", "several-regions"},
        {"this cuff is going to squeeze your arm tight", "nothing", "sensation-warning"},
        {"can you get me a pressure", "vital bp", "pressure-is-bp"},
        {"are you taking anything for your blood pressure", "answer medications",
         "medication-for-condition"},
        {"the nurse will ask you about your medications again", "nothing", "care-elsewhere"},
        {"the scan will show what's going on in your head", "nothing", "care-elsewhere"},
        {"the doctor said your blood pressure was fine", "nothing", "care-elsewhere"},
        {"we're gonna get that heart rate down", "nothing", "reading-to-treat"},
        {"i'll keep checking your blood pressure on the way", "nothing", "reading-to-treat"},
        {"that's it, nice deep breaths", "nothing", "care-statement"},
        {"has the midwife said anything about your blood pressure", "answer history",
         "doctor-said"},
        {"how long was he down before you started cpr", "answer events",
         "arrest-smoke-burn-events"},
        {"what was burning", "answer events", "arrest-smoke-burn-events"},
        {"does your throat feel sore or tight", "answer symptoms", "complaint-words"},
        {"is your chest tight", "answer symptoms", "tight-chest"},
        {"any pressure in your chest", "answer symptoms", "tight-chest"},
        {"how long was she under the water", "answer events", "in-the-water"},
        {"how long was he down before you called", "answer events", "arrest-smoke-burn-events"},
        {"your blood pressure's a little high but that's okay", "nothing", "told-it-is-fine"},
        {"we'll check your blood pressure again in a few minutes", "nothing", "reading-to-treat"},
        {"you're going to feel some pressure while i hold this on the bleeding", "nothing",
         "care-statement"},
    };
    for (const RuleCase& c : cases) {
        Understood result = understand(c.utterance, shipped().get());
        // The case proves something only if the table alone answers differently. For "are you
        // allergic to any medications" the table must not already give `answer allergies`; if it
        // does one day, the case no longer shows that the rule is needed.
        EXPECT_NE(table_alone(c.utterance), c.expected) << c.utterance;
        EXPECT_EQ(reaction(result.reaction), c.expected) << c.utterance;
        // The next line reads through result.rule, so the test must stop here if a precedence rule
        // did not decide.
        ASSERT_EQ(result.layer, Understood::Layer::Precedence) << c.utterance;
        EXPECT_EQ(result.rule->id, c.rule) << c.utterance;
    }
}

// What a precedence rule must leave to the table.
TEST(Understanding, PrecedenceRulesStopShortOfTheirExceptions) {
    // Many of these are near twins of the cases above. "any pain in your chest" stays `answer
    // symptoms`, but with "when i press" it becomes `exam chest`; "any pain anywhere else" is an
    // examination, but "does the pain go anywhere else" is `answer radiation`. Only the reaction
    // is checked, not which layer gave it, so a widened precedence rule shows up here when it
    // changes an answer.
    expect_all({
        {"i'm going to put a pulse ox on your finger", "vital spo2"},
        {"let me get a blood pressure", "vital bp"},
        {"does the pain go into your arm", "answer radiation"},
        {"does the pain go anywhere else", "answer radiation"},
        {"what does the pressure feel like", "answer quality"},
        {"is the pressure constant", "answer quality"},
        {"any chest pain", "answer symptoms"},
        {"what's your blood sugar", "vital bgl"},
        {"you got any pain in your chest", "answer symptoms"},
        {"any pain in your belly at all", "answer symptoms"},
        {"any pain in your chest when i press", "exam chest"},
        {"any chest tenderness", "exam chest"},
        {"any pain in your neck", "exam neck"},
        {"does the chest pain go into your arm", "answer radiation"},
        {"is it a burning pain", "answer quality"},
        {"do you smoke", "answer history"},
        {"have you ever had this racing heart before", "answer history"},
        {"when did your heart start racing", "answer onset"},
        {"have you been in the hospital before", "answer history"},
        {"let me feel your pulse", "vital pulse"},
        {"i'll just pop this on your finger to check your oxygen", "vital spo2"},
        {"is the pain tight or sharp", "answer quality"},
        {"does it feel like pressure", "answer quality"},
        {"when did this chest pain first come on", "answer onset"},
        {"when did she last drink some water", "answer last_oral"},
        {"check his blood pressure again", "vital bp"},
        {"have you had a seizure before", "answer history"},
    });
}

TEST(Understanding, WordsAreNormalisedBeforeTheRulesSeeThem) {
    // Several steps show in one case. In "um when'd it uh start, sir" the fillers and "sir" are
    // dropped and "when'd" becomes "when did", which leaves "when did it start". The 's is treated
    // by context: "what's" becomes "what is", while "the patient's sats" loses the ending. "was it
    // this" guards short words that merely end in s from being taken for plurals.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"What's your name?", "what is your name"},
        {"I'm gonna check 'em", "i am going to check em"},
        {"rate it from one to ten", "rate it from 1 to 10"},
        {"any meds, medicines or pills", "any medication medication or medication"},
        {"allergies", "allergy"},
        {"the patient's sats", "the patient spo2"},
        {"what's the o2 sat", "what is the spo2"},
        {"his blood pressure and blood sugar", "his bp and glucose"},
        {"end tidal co2", "etco2"},
        {"respiratory rate", "resp_rate"},
        {"was it this", "was it this"},
        {"um when'd it uh start, sir", "when did it start"},
        {"how'd the uh the fall happen", "how did the fall happen"},
        {"lemme check y'all", "let me check you"},
        {"she's satting okay", "she is spo2"},
        {"why'd you call nine one one", "why did you call 9 1 1"},
    };
    for (const auto& [text, words] : cases) {
        std::string joined_words;
        for (const std::string& word : normalised_words(*shipped(), text)) {
            // The space goes in front of every word but the first, so the joined text can be
            // compared with the expected one exactly.
            joined_words += (joined_words.empty() ? "" : " ") + word;
        }
        EXPECT_EQ(joined_words, words) << text;
    }
}

TEST(Understanding, ExplainNamesTheLayerTheReactionAndWhatDecided) {
    // Whole lines are compared because the layout matters elsewhere: said() in
    // understanding_files_test.cpp cuts the reaction out between the first ": " and the next
    // comma.
    auto line = [](const char* text) { return explain(understand(text, shipped().get())); };
    EXPECT_EQ(line("what medications do you take"),
              "table: answer medications, phrase \"medications\"");
    // The words shown are the normalised ones, so "medications" in the utterance appears as
    // "medication". "precedence rule" marks a rule that goes before the table; the next case says
    // plain "rule".
    EXPECT_EQ(line("are you allergic to any medications"),
              "understanding: answer allergies, precedence rule \"allergy-first\", pattern "
              "\"@allergy\", words \"are you allergic to any medication\"");
    EXPECT_EQ(line("check your legs"),
              "understanding: exam right_leg left_leg, rule \"exam-region\", pattern "
              "\"@exam_verb ... @region\", words \"check your legs\"");
    // One reaction can carry several readings. They are separated by spaces, not commas, so the
    // first comma still ends the reaction.
    EXPECT_EQ(line("set of vitals"),
              "understanding: vital pulse bp resp_rate spo2, rule "
              "\"vital-set\", pattern \"set of vital\", words \"set of vital\"");
    EXPECT_EQ(line("hello sir"), "nothing: no phrase or pattern matched, words \"hello\"");
    // Without an understanding the list of words is empty, though the utterance is the same as in
    // the case before.
    EXPECT_EQ(explain(understand("hello sir", nullptr)),
              "nothing: no phrase or pattern matched, words \"\"");
}

TEST(Understanding, WithoutTheFileTheTableAnswersAlone) {
    // A null understanding is a valid argument and means the table only. The utterances include
    // "are you allergic to any medications", which a precedence rule answers differently when the
    // file is present.
    for (const char* text :
         {"are you allergic to any medications", "check your legs", "any pain"}) {
        EXPECT_EQ(reaction(understand(text, nullptr).reaction), table_alone(text)) << text;
    }
}

// A JSON text and a piece of the message it must cause. Only a piece is looked for, so the wording
// around it may change.
struct Malformed {
    const char* json;
    const char* error;
};

TEST(UnderstandingFile, AMalformedFileIsRefusedWithTheReason) {
    // The cases go from the whole file down to one field: broken JSON, the wrong outer type,
    // missing parts of a rule, unknown names in "then", patterns that cannot work, and sections of
    // the wrong type. Rules are numbered from 1 in the messages, so a rule without an id can still
    // be found.
    const std::vector<Malformed> cases = {
        {"{", "not valid JSON"},
        {"[]", "the file must hold one JSON object"},
        {"{}", "\"rules\" must be a list"},
        {R"({"rules": [{"when": "x", "then": "nothing"}]})", "rule 1: \"id\" must be a text"},
        {R"({"rules": [{"id": "a", "then": "nothing"}]})", "rule 1 (\"a\"): \"when\" is missing"},
        {R"({"rules": [{"id": "a", "when": "x", "then": "answer pizza"}]})",
         "unknown assessment category \"pizza\""},
        {R"({"rules": [{"id": "a", "when": "x", "then": "vital ecg"}]})",
         "no spoken reading \"ecg\""},
        {R"({"rules": [{"id": "a", "when": "x", "then": "exam knee"}]})",
         "unknown body region \"knee\""},
        {R"({"rules": [{"id": "a", "when": "@nope", "then": "nothing"}]})", "unknown group @nope"},
        {R"({"rules": [{"id": "a", "when": "check", "then": "exam @region"}]})",
         "needs @region in every"},
        {R"({"rules": [{"id": "a", "when": "x ^", "then": "nothing"}]})",
         "^ must stand at the start"},
        {R"({"rules": [{"id": "a", "when": "...", "then": "nothing"}]})", "no words to look for"},
        {R"({"rules": [{"id": "a", "when": 3, "then": "nothing"}]})", "a text or a list of texts"},
        {R"({"rewrite": {"a b": "c"}, "rules": []})", "rewrite \"a b\": one word to a text"},
        {R"({"join": {"x": "single"}, "rules": []})", "must be two words or more"},
        {R"({"groups": [], "rules": []})", "\"groups\" must be an object"},
        {R"({"rules": [{"id": "a", "when": "x", "then": "nothing", "over_table": 1}]})",
         "\"over_table\" must be true or false"},
    };
    for (const Malformed& c : cases) {
        UnderstandingLoad load = parse_understanding(c.json);
        // A refused file must yield no understanding at all, not one that holds the rules read
        // before the error.
        EXPECT_EQ(load.understanding, nullptr) << c.json;
        EXPECT_NE(load.error.find(c.error), std::string::npos) << c.json << "\n" << load.error;
    }
}

TEST(UnderstandingFile, MalformedNamesTheFileOnTheConsoleAndMissingIsSilent) {
    // This folder lies in the build tree and is not removed by the test, so a later run finds it
    // again. create_directories accepts a folder that exists, and bad.json is written anew.
    // absent.json must never be created here, since the silent case depends on its absence.
    fs::path folder = fs::path(TARNSIM_TEST_BINARY_DIR) / "understanding_file";
    fs::create_directories(folder);
    std::ofstream(folder / "bad.json")
        << R"({"rules": [{"id": "a", "when": "@x", "then": "nothing"}]})";
    const UnderstandingFile bad = load_understanding(folder / "bad.json");
    const UnderstandingFile absent = load_understanding(folder / "absent.json");
    EXPECT_EQ(bad.understanding, nullptr);
    EXPECT_EQ(absent.understanding, nullptr);
    // A missing file is a normal state and gives no message, while a file that is there but
    // refused must give one. Both leave the understanding null, so only the console line tells
    // them apart.
    EXPECT_EQ(absent.console_line, "");
    EXPECT_EQ(bad.console_line,
              "UNDERSTANDING FILE ERROR: " + (folder / "bad.json").string() +
                  ": rule 1 (\"a\") pattern \"@x\": unknown group @x - answering from the "
                  "trigger table alone");
}

// A pipe would hold start-up and /dev/zero would fill memory: each is refused with a reason
// and the table answers alone.
TEST(UnderstandingFile, SpecialAndHugeFilesAreRefusedWithAReason) {
    test::TempFolder folder;
    // A folder with a .json name shows that the kind of the path is checked, not its ending.
    fs::create_directories(folder / "folder.json");
    std::ofstream(folder / "big.json")
        << R"({"rules": []})" << std::string(MAX_UNDERSTANDING_FILE_BYTES, ' ');
    // `{"rules": []}` is 13 characters long, so this file has exactly MAX_UNDERSTANDING_FILE_BYTES
    // bytes and big.json above has 13 more. JSON allows spaces after the object, so both texts are
    // valid and only the size can make a difference.
    std::ofstream(folder / "at_cap.json")
        << R"({"rules": []})" << std::string(MAX_UNDERSTANDING_FILE_BYTES - 13, ' ');
    // The limit is written out in the expected message, so a change of
    // MAX_UNDERSTANDING_FILE_BYTES needs a change here too.
    std::vector<std::pair<std::string, std::string>> cases = {
        {"folder.json", "the path names a folder, not a file"},
        {"big.json", "the file is larger than 1048576 bytes (1 MiB), the most an understanding "
                     "file may hold"},
    };
#ifndef _WIN32
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. The loader has to look at the kind of file before it opens it, or this test would
    // hang.
    ASSERT_EQ(mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    // The link itself is harmless to look at, so this case passes only if the loader judges the
    // file the link points to.
    fs::create_symlink("/dev/zero", folder / "zero.json");
    const std::string special =
        "the path names a pipe, a device or another special file, not a regular file";
    cases.emplace_back("fifo.json", special);
    cases.emplace_back("zero.json", special);
#endif
    for (const auto& [name, reason] : cases) {
        const UnderstandingFile file = load_understanding(folder / name);
        EXPECT_EQ(file.understanding, nullptr) << name;
        EXPECT_EQ(file.console_line, "UNDERSTANDING FILE ERROR: " + (folder / name).string() +
                                         ": " + reason +
                                         " - answering from the trigger table alone");
    }
    // The limit itself is still allowed. An empty list of rules is valid as well, so the load must
    // succeed.
    const UnderstandingFile at_cap = load_understanding(folder / "at_cap.json");
    EXPECT_NE(at_cap.understanding, nullptr) << at_cap.console_line;
}

TEST(UnderstandingFile, AnInstructorsRuleIsFollowed) {
    UnderstandingLoad load = parse_understanding(R"({
        "rewrite": {"doc": "doctor"},
        "regions": {"right_leg": ["right leg", "right hip"]},
        "rules": [
            {"id": "gp", "when": "family doctor", "then": "answer history"},
            {"id": "hip", "when": "^ look at ... @region $", "then": "exam @region"},
            {"id": "mine-first", "over_table": true, "when": "pulse please", "then": "vital resp_rate"}
        ]})");
    // understand accepts a null understanding and would then answer from the table alone, which
    // would make the checks below misleading. The test stops here instead and prints the parser's
    // reason.
    ASSERT_NE(load.understanding, nullptr) << load.error;
    auto with = [&](const char* text) {
        return reaction(understand(text, load.understanding.get()).reaction);
    };
    EXPECT_EQ(with("who is your family doc"), "answer history");
    EXPECT_EQ(with("look at the right hip"), "exam right_leg");
    // In the hip rule ^ ties the pattern to the first word and $ to the last. "can you" in front
    // or "now" at the end breaks the match, while the gap "..." takes in "the" in the accepted
    // case.
    EXPECT_EQ(with("can you look at the right hip"), "nothing");
    EXPECT_EQ(with("look at the right hip now"), "nothing");
    // The rule gives resp_rate on purpose, a reading the table would not choose for "pulse", so
    // the answer shows that over_table put the rule first. The bare word "pulse" does not fit the
    // pattern and keeps the table's answer.
    EXPECT_EQ(with("pulse please"), "vital resp_rate");
    EXPECT_EQ(with("pulse"), "vital pulse");
}

} // namespace
} // namespace tarn

namespace tarn {
namespace {

// `words` counts words, not rounds of the cycle: eight words of a cycle of six end with its first
// two. Each word is followed by a space, so callers can append more text directly. The cycle must
// not be empty, because its size is the divisor.
std::string repeated(const std::vector<std::string>& cycle, std::size_t words) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += cycle[i % cycle.size()] + " ";
    }
    return text;
}

// Utterances that almost match a pattern used to cost the words to the power of its gaps;
// the results are those of the plain search. The time is the benchmark's.
TEST(UnderstandingMatcher, NearMissesOfManyGapsEndWithTheRightResult) {
    UnderstandingLoad load = parse_understanding(R"({
        "regions": {"chest": ["chest"], "left_leg": ["left leg", "leg"]},
        "rules": [
            {"id": "six", "when": "pain ... in ... my ... chest ... when ... i ... breathe",
             "then": "answer quality"},
            {"id": "where", "when": "hurt ... @region ... @region", "then": "exam @region"}
        ]})");
    ASSERT_NE(load.understanding, nullptr) << load.error;
    const Understanding& u = *load.understanding;
    // This reference, like `u`, points into the object that `load` owns, so `load` has to live as
    // long as they are used.
    const WordPattern& six = u.rules[0].when[0];
    // These are the first six words of the seven that the pattern needs. Repeating them offers a
    // great many ways to begin a match and none to finish it until "breathe" follows.
    const std::vector<std::string> cycle = {"pain", "in", "my", "chest", "when", "i"};
    struct Case {
        std::string text;
        bool matches;
    };
    // 3000 words are 500 rounds of the cycle. "breathe" at the end completes the pattern, but at
    // the front it does not, since the parts must come in order. Six words and "breathe" are the
    // shortest text that fits. The last text has "breathe" many times but never "pain", so no
    // match can even begin.
    const Case cases[] = {
        {repeated(cycle, 3000), false},
        {repeated(cycle, 3000) + "breathe", true},
        {"breathe " + repeated(cycle, 3000), false},
        {repeated(cycle, 6) + "breathe", true},
        {repeated({"chest", "when", "i", "breathe"}, 4000), false},
    };
    for (const Case& c : cases) {
        // Only the first 60 characters and the size are printed, as the texts run to thousands of
        // words.
        EXPECT_EQ(pattern_matches(six, normalised_words(u, c.text)), c.matches)
            << c.text.substr(0, 60) << "... (" << c.text.size() << " bytes)";
    }
    // The first region a match names is the one the plain search finds.
    EXPECT_EQ(reaction(understand(repeated({"hurt", "so"}, 150) + "my left leg and chest",
                                  load.understanding.get())
                           .reaction),
              "exam chest left_leg");
}

// Reassurance, plans and readings told to the patient get no answer, whatever symptom or
// reading they name; a plan to measure or to examine, or a question asked after the
// statement, still gets its answer.
TEST(Understanding, StatementsOfCareAreNotAnswered) {
    expect_all({
        {"I know this hurts", "nothing"},
        {"I know this is scary", "nothing"},
        {"tell me if the pain gets worse", "nothing"},
        {"your pressure's a little low so we'll give you some fluids", "nothing"},
        {"the medicine should start working soon", "nothing"},
        {"we'll find out what's going on", "nothing"},
        {"this splint is going to feel tight", "nothing"},
        {"okay your blood sugar looks fine", "nothing"},
        {"good, your oxygen level is good", "nothing"},
        {"you're doing great, keep breathing slowly", "nothing"},
        {"let me know if you feel dizzy", "nothing"},
        {"can you hold his hand for me", "nothing"},
        {"she's breathing okay, that's good", "nothing"},
        {"I'm going to check your pulse", "vital pulse"},
        {"let me get a blood pressure", "vital bp"},
        {"let me have a listen to your lungs", "exam chest"},
        {"I'm going to press on your stomach, let me know if that hurts", "exam abdomen"},
        {"hi I'm Alex, I'm a paramedic, what's your name", "answer orientation"},
        {"I need you to tell me where it hurts", "answer symptoms"},
        {"tell me if you have any allergies", "answer allergies"},
        {"great, and when did it start", "answer onset"},
        {"I want to know when this started", "answer onset"},
        {"and your name is", "answer orientation"},
        {"we're going to have a look at your ankle at the hospital", "nothing"},
        {"when we get to the hospital they'll check your sugar again", "nothing"},
        {"tell the doctor everything you took", "nothing"},
        {"you passed out for a minute but you're okay now", "nothing"},
        {"if you feel like you're going to be sick tell me", "nothing"},
        {"squeeze my hand if it hurts", "nothing"},
        {"if you had to say a number out of ten what would it be", "answer severity"},
        {"the doctor wants to know if you have allergies", "answer allergies"},
        {"you had a seizure, you're in an ambulance now", "nothing"},
        {"he swallowed a lot of water, we'll watch his breathing closely", "nothing"},
        {"you were under the water for a bit, so we're taking you in to be checked", "nothing"},
        {"i need you to calm down, nobody is going to hurt you", "nothing"},
        {"bring his pill bottles with you", "nothing"},
        {"the stroke team is waiting for us", "nothing"},
        {"you've got a cut on your head but the bleeding has stopped", "nothing"},
        {"we'll check your temperature again in a bit", "nothing"},
        {"this spray goes under your tongue", "nothing"},
        {"grab my hands and squeeze", "exam right_arm left_arm"},
        {"the contractions are getting closer, the baby is coming soon", "nothing"},
        {"the epi is working, your breathing sounds better", "nothing"},
        {"it could be your appendix, the doctors will check", "nothing"},
        {"no food or water until the doctor sees you", "nothing"},
        {"no one is going to hurt you", "nothing"},
        {"let me listen to your breathing", "exam chest"},
    });
}

// Joints, digits and sides name their limb; moving, gripping or feeling one examines it.
TEST(Understanding, BodyPartsAndMotorChecksExamineTheirRegion) {
    // A word without a side stands for both limbs, so "toes" gives `right_leg left_leg`. The limb
    // examined is the patient's: "push your right foot against my hand" gives the right leg and no
    // arm, and "squeeze my hands" gives both arms. One verb can change the kind of reaction: "did
    // you hurt your head" is an examination, but "did you hit your head" asks about events.
    expect_all({
        {"can you wiggle your toes", "exam right_leg left_leg"},
        {"move your left foot for me", "exam left_leg"},
        {"squeeze my hands", "exam right_arm left_arm"},
        {"squeeze both of my fingers", "exam right_arm left_arm"},
        {"grip my fingers with your right hand", "exam right_arm"},
        {"push your right foot against my hand", "exam right_leg"},
        {"can you feel me touching your right knee", "exam right_leg"},
        {"any pain in your wrist", "exam right_arm left_arm"},
        {"let me look at your left elbow", "exam left_arm"},
        {"does your shoulder hurt", "exam right_arm left_arm"},
        {"I'm checking your right hip", "exam right_leg"},
        {"did you hurt your head", "exam head"},
        {"let me look in your ears", "exam head"},
        {"I'm going to feel along the back of your neck", "exam neck"},
        {"does it go down your arm", "answer radiation"},
        {"did you hit your head", "answer events"},
        {"can you follow my finger with your eyes", "exam head"},
        {"can you feel both of your feet", "exam right_leg left_leg"},
    });
}

// A side said anywhere picks one limb of the pair a side-less word names; "both" keeps
// both, and a limb whose side is never said stays both.
TEST(Understanding, ASideNamedAnywherePicksTheLimb) {
    // In the first case "fingers" alone would mean both arms, and "right hand" narrows it to one.
    // In the third the side belongs to an arm, so "toes" still means both legs and only the right
    // arm is added. In the fourth "left knee" must not take away the right leg that "both legs"
    // has named.
    expect_all({
        {"wiggle your fingers on your right hand", "exam right_arm"},
        {"wiggle the toes on your left foot", "exam left_leg"},
        {"check your toes and your right hand", "exam right_leg left_leg right_arm"},
        {"check both legs and your left knee", "exam right_leg left_leg"},
        {"check your left hand and your right hand", "exam right_arm left_arm"},
    });
}

// Where the table's phrase is found inside a question of another kind.
TEST(Understanding, PrecedenceRulesForScalesProvocationDurationAndSpread) {
    // "how long" alone does not settle the category: the length of a seizure or contraction is
    // `answer time`, while "how long have you had the pain", in the list further down, is `answer
    // onset`.
    const std::vector<RuleCase> cases = {
        {"if ten is the worst pain where are you right now", "answer severity", "scale-where"},
        {"does it hurt more when you take a deep breath", "answer provocation", "worse-when"},
        {"how long do the contractions last", "answer time", "how-long-it-lasts"},
        {"how long did the seizure last", "answer time", "how-long-it-lasts"},
        {"do you feel it anywhere else", "answer radiation", "felt-elsewhere"},
    };
    for (const RuleCase& c : cases) {
        Understood result = understand(c.utterance, shipped().get());
        // As in the first test of precedence rules, a case counts only while the table alone gives
        // another reaction.
        EXPECT_NE(table_alone(c.utterance), c.expected) << c.utterance;
        EXPECT_EQ(reaction(result.reaction), c.expected) << c.utterance;
        ASSERT_EQ(result.layer, Understood::Layer::Precedence) << c.utterance;
        EXPECT_EQ(result.rule->id, c.rule) << c.utterance;
    }
    // These share words with the cases above but must not be caught by the same rules. "where are
    // you right now" without a scale in front asks about orientation, and "any pain anywhere else"
    // is an examination, unlike "do you feel it anywhere else".
    expect_all({
        {"any pain anywhere else", "exam all"},
        {"where are you right now", "answer orientation"},
        {"any chest pain take a deep breath", "exam chest"},
        {"how long have you had the pain", "answer onset"},
        {"can you smile for me and show me your teeth", "exam head"},
        {"hold both arms out in front of you and close your eyes", "exam right_arm left_arm"},
    });
}

// An introduction before the question, care whose reason names a region, a warning of
// what may come, a time now over, and a meal eaten just before a reaction.
TEST(Understanding, IntroductionsReasonsOfCareAndFinishedTimes) {
    // The care-to-see cases name a region only as the reason for cutting or removing something, so
    // they must not start an examination. "how long were you stuck in the car" asks about a time
    // that is over and so about events; "how long has he been confused", in the second list, is
    // still going on and gives `answer onset`.
    const std::vector<RuleCase> cases = {
        {"hello, i'm chris with county ems, what seems to be the problem", "answer symptoms",
         "introduced-then-asked"},
        {"good morning, my name is dana, what has been happening", "answer symptoms",
         "introduced-then-asked"},
        {"i'm going to cut your sleeve so i can get to your arm", "nothing", "care-to-see"},
        {"we'll remove your boot so we can see your ankle", "nothing", "care-to-see"},
        {"you probably won't remember what happened, and that's okay", "nothing",
         "forgetting-told"},
        {"how long were you stuck in the car", "answer events", "how-long-it-went-on"},
        {"how long was the baby not breathing", "answer events", "how-long-it-went-on"},
        {"did she eat anything right before the rash came up", "answer events",
         "eaten-before-it-began"},
    };
    // Unlike the two earlier loops over rule cases, this one does not ask for a different answer
    // from the table. It checks the reaction, the layer and the rule only.
    for (const RuleCase& c : cases) {
        Understood result = understand(c.utterance, shipped().get());
        EXPECT_EQ(reaction(result.reaction), c.expected) << c.utterance;
        ASSERT_EQ(result.layer, Understood::Layer::Precedence) << c.utterance;
        EXPECT_EQ(result.rule->id, c.rule) << c.utterance;
    }
    // Each rule above has its limit here. A cuff put on "so i can check your blood pressure" is
    // still a reading, "you don't remember what happened?" is still a question, and "when did he
    // last eat before all this" still asks about the last meal.
    expect_all({
        {"i'll tell you what's happening as we go", "nothing"},
        {"i'm going to put the cuff on so i can check your blood pressure", "vital bp"},
        {"you don't remember what happened?", "answer events"},
        {"how long were you feeling sick before you called", "answer onset"},
        {"how long has he been confused", "answer onset"},
        {"when did he last eat before all this", "answer last_oral"},
        {"she might need a breathing tube later", "nothing"},
        {"the baby is breathing fine", "nothing"},
        {"here's a blanket", "nothing"},
        {"what's happening", "answer symptoms"},
        {"can he swallow", "answer symptoms"},
        {"did the nitro help", "answer provocation"},
        {"does he take the nitro every day", "answer medications"},
        {"has anything like that happened before", "answer history"},
        {"look at my light", "exam head"},
        {"put your tongue out for me", "exam head"},
        {"take a good breath in for me", "exam chest"},
        {"is this the worst pain of your life", "answer severity"},
    });
}

// Parents, bystanders, a child, a birth, an overdose, a crash: the styles of the room.
TEST(Understanding, CasualThirdPersonObstetricAndMechanismQuestions) {
    // Small differences decide in many of these pairs. "how fast were you going" asks about the
    // crash, but "how fast is she breathing" is a reading. "does she react badly to any drugs" is
    // about allergies, but "does she take anything" is about medications. "when was she last
    // normal" gives the onset, while the baby's last bottle is a last meal.
    expect_all({
        {"how ya feeling", "answer symptoms"},
        {"is he acting like himself", "answer symptoms"},
        {"does she have a history of anything", "answer history"},
        {"any history of anything", "answer history"},
        {"when did the baby last have a bottle", "answer last_oral"},
        {"y'all know what she took", "answer medications"},
        {"did he shoot up anything", "answer medications"},
        {"what's her name", "answer orientation"},
        {"how old is she", "answer orientation"},
        {"when is your due date", "answer history"},
        {"are her shots up to date", "answer history"},
        {"is this your first baby", "answer history"},
        {"has your water broken", "answer events"},
        {"how far apart are the contractions", "answer time"},
        {"do you feel the urge to push", "answer symptoms"},
        {"this started like when, this morning or last night", "answer onset"},
        {"how many hours ago did this start", "answer onset"},
        {"were you wearing your seatbelt", "answer events"},
        {"how fast were you going", "answer events"},
        {"how fast is she breathing", "vital resp_rate"},
        {"did she bite her tongue", "answer events"},
        {"what did the seizure look like", "answer quality"},
        {"how ya doin", "answer symptoms"},
        {"whatcha take for your sugar", "answer medications"},
        {"does she take anything", "answer medications"},
        {"when did you last see him acting normal", "answer onset"},
        {"have you thrown up since you hit your head", "answer symptoms"},
        {"did you see him put something in his mouth", "answer events"},
        {"do you feel like you need to push", "answer symptoms"},
        {"does she react badly to any drugs", "answer allergies"},
        {"does your heart feel like it's racing", "answer symptoms"},
        {"what seems to be the trouble", "answer symptoms"},
        {"what were you stung by", "answer events"},
        {"do you carry an epipen", "answer medications"},
        {"is he on any seizure medication", "answer medications"},
        {"are you taking any prenatal vitamins", "answer medications"},
        {"did you have problems with your last delivery", "answer history"},
        {"who pulled him out of the pool", "answer events"},
        {"has he done this before", "answer history"},
        {"was anybody with him when he took it", "answer events"},
        {"when did the wheezing kick in", "answer onset"},
        {"is it a mild, moderate or severe pain", "answer severity"},
        {"can you cycle the cuff again", "vital bp"},
        {"any trouble speaking", "answer symptoms"},
        {"is she acting any different than usual", "answer symptoms"},
        {"when was she last normal", "answer onset"},
        {"when did you find her", "answer onset"},
        {"was he awake when you found him", "answer events"},
        {"did someone hit you", "answer events"},
        {"was the house full of smoke", "answer events"},
        {"how many contractions have you had in the last ten minutes", "answer time"},
        {"who's this with you", "answer orientation"},
    });
}

// The most common words of the corpus, most frequent first, ties in alphabetical order.
std::vector<std::string> most_common_words(std::size_t count) {
    // A std::map keeps its words in alphabetical order, which the sort below relies on for ties.
    std::map<std::string, int> counts;
    for (const CorpusLine& line : corpus("understanding_corpus.txt")) {
        // The words come from the raw utterance and not from normalised_words, which would already
        // have taken the plural endings off.
        for (const std::string& word : split_words(line.utterance)) {
            ++counts[word];
        }
    }
    // Copied to a vector because a map cannot be sorted by its values.
    std::vector<std::pair<std::string, int>> sorted(counts.begin(), counts.end());
    // The sort must be stable: words with equal counts then stay in the map's alphabetical order.
    // Otherwise the choice of words at the cut-off could differ between libraries.
    std::ranges::stable_sort(sorted,
                             [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> words;
    // A corpus with fewer different words gives a shorter list, so the caller checks the size.
    for (std::size_t i = 0; i < sorted.size() && i < count; ++i) {
        words.push_back(sorted[i].first);
    }
    return words;
}

// Of the corpus's 200 most common words, only these lose an ending, and each becomes its
// own singular or stem: no word becomes another word ("toes" never "to", "his" never "hi").
TEST(Understanding, PluralEndingsComeOffOnlyToTheWordsOwnSingular) {
    // The list depends on the corpus as well as on the rules: new corpus lines can bring another
    // plural into the 200 most common words, which then has to be added here.
    const std::map<std::string, std::string> changed = {
        {"allergies", "allergy"}, {"conditions", "condition"}, {"problems", "problem"},
        {"symptoms", "symptom"},  {"thinners", "thinner"},
    };
    const std::vector<std::string> words = most_common_words(200);
    ASSERT_EQ(words.size(), 200u);
    std::map<std::string, std::string> got;
    for (const std::string& word : words) {
        std::string form = plural_to_known_form(*shipped(), word);
        // Only words that change are kept, so comparing the two maps finds both a word that
        // wrongly lost its ending and one that wrongly kept it.
        if (form != word) {
            got[word] = form;
        }
    }
    EXPECT_EQ(got, changed);

    // These mark both sides of the rule. "vomits" and "stings" lose an s and "crashes" loses es,
    // while "gas", "pelvis" and "nauseous" only look like plurals. "tos" must stay as it is and
    // not turn into "to".
    const std::pair<const char*, const char*> beyond_the_corpus[] = {
        {"as", "as"},        {"gas", "gas"},      {"pelvis", "pelvis"}, {"nauseous", "nauseous"},
        {"vomits", "vomit"}, {"stings", "sting"}, {"crashes", "crash"}, {"tos", "tos"},
        {"does", "does"},
    };
    for (const auto& [word, form] : beyond_the_corpus) {
        EXPECT_EQ(plural_to_known_form(*shipped(), word), form) << word;
    }
}

// What follows the first MAX_UNDERSTOOD_WORDS words is not read.
TEST(UnderstandingMatcher, OnlyTheFirstWordsOfALongUtteranceAreUnderstood) {
    // The filler leaves room for exactly four words, and "what is your name" is four, so the
    // question just fits. With "well so" before it the text is two words too long, and "your name"
    // is cut off.
    const std::string filler = repeated({"well", "um"}, MAX_UNDERSTOOD_WORDS - 4);
    EXPECT_EQ(both_layers(filler + "what is your name"), "answer orientation");
    // The limit counts words as spoken. Normalising drops "um", which is half of the filler, so a
    // limit applied after that step would leave room for the whole question and it would be
    // answered.
    EXPECT_EQ(both_layers(filler + "well so what is your name"), "nothing");
    // Neither colour is a filler, so none is dropped, and the number of words left is the limit
    // itself.
    EXPECT_EQ(understand(repeated({"blue", "green"}, 5000), shipped().get()).words.size(),
              MAX_UNDERSTOOD_WORDS);

    struct Case {
        const char* text;
        std::size_t count;
        const char* head;
    };
    // The result is the start of the text, unchanged, up to the end of the last word counted.
    // Leading spaces and the comma between the words stay, but the semicolon after the second word
    // goes. A count larger than the text has words gives the whole text, and a count of zero gives
    // an empty one.
    const Case cases[] = {
        {"one two three", 2, "one two"},
        {"  one, two; three", 2, "  one, two"},
        {"one ' two", 2, "one ' two"}, // an apostrophe alone is no word
        {"one two", 5, "one two"},
        {"", 3, ""},
        {"one", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(first_words(c.text, c.count), c.head) << c.text;
    }
}

} // namespace
} // namespace tarn
