// When the patient asks "Sorry, what?": words that most likely did not come through, never a
// statement of care.
#include "voice/misheard.h"
#include "voice/understanding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

const Understanding* shipped() {
    static auto understanding = [] {
        std::ifstream in(fs::path(TARNSIM_RESOURCE_DIR) / UNDERSTANDING_FILE_NAME);
        std::stringstream text;
        text << in.rdbuf();
        return parse_understanding(text.str()).understanding;
    }();
    return understanding.get();
}

bool misheard(const std::string& text) {
    return sounds_misheard(text, understand(text, shipped()), shipped());
}

TEST(MisheardTest, FragmentsAndStrangeWordsButNotQuestionsOrSmallTalk) {
    struct Case {
        const char* text;
        bool misheard;
    };
    const Case cases[] = {
        {"", false},
        {"okay", false},
        {"thank you", false},
        {"alright sir", false},
        {"the", true},
        {"uh banana", true},
        {"purple monkey dishwasher", true},
        {"harbor seven tangent kilowatt of", true},
        {"what medications do you take", false}, // understood
        {"where does it hurt", false},           // understood
        {"we're going to take good care of you", false},
        {"you're doing really well just keep breathing", false},
        {"i'm going to put this on your finger", false},
    };
    ASSERT_NE(shipped(), nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(misheard(c.text), c.misheard) << "\"" << c.text << "\"";
    }
}

TEST(MisheardTest, WithoutAnUnderstandingOnlyTheTablesWordsAreKnown) {
    const std::string text = "purple monkey dishwasher";
    EXPECT_TRUE(sounds_misheard(text, understand(text, nullptr), nullptr));
    const std::string question = "do you have any allergies";
    EXPECT_FALSE(sounds_misheard(question, understand(question, nullptr), nullptr));
}

// Every statement of care in the held-out sets, written blind to this rule, is taken as
// said to the patient: the patient never answers one with "Sorry, what?".
TEST(MisheardTest, NoStatementOfCareInTheHeldOutSetsSoundsMisheard) {
    int statements = 0;
    for (const auto& entry :
         fs::directory_iterator(fs::path(TARNSIM_SOURCE_DIR) / "tests/voice/data/heldout")) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("nothing | ")) {
                continue;
            }
            ++statements;
            const std::string text = line.substr(std::string("nothing | ").size());
            EXPECT_FALSE(misheard(text)) << entry.path().filename() << ": \"" << text << "\"";
        }
    }
    EXPECT_GT(statements, 100);
}

} // namespace
} // namespace tarn
