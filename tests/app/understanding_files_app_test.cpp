/*
 * Checks which understanding rules the application uses when the program's own data, an
 * instructor's file in the scenario folder, or neither is present. Each test writes the
 * instructor's file, if it wants one, before making the application, then asks how sample
 * utterances are explained. The explanation's opening words tell whether a rule or the plain
 * phrase table decided.
 */
#include "app_fixture.h"
#include "voice/understanding.h"

#include <filesystem>
#include <fstream>

namespace tarn::testing {
namespace {

// The program's own understanding answers whatever folder of scenarios the application is
// given; an instructor's file there extends it, and the application names both.
class UnderstandingFilesAppTest : public AppFixture {
protected:
    // The file name may include a folder, so its parent is created before the stream opens.
    void write_instructors_file(const std::string& text) {
        const std::filesystem::path file = resources() / UNDERSTANDING_FILE_NAME;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    TarnwickSimApp& make_app_with_program_data() {
        return make_app([](AppServices& services) {
            services.program_data_root = std::filesystem::path(TARNSIM_RESOURCE_DIR);
        });
    }
};

TEST_F(UnderstandingFilesAppTest, TheProgramsFileAnswersBesideAnyFolderOfScenarios) {
    TarnwickSimApp& app = make_app_with_program_data();
    EXPECT_EQ(app.understanding_note(), "");
    // Finding the text at position 0 means the explanation starts with it; what follows is left
    // free.
    EXPECT_EQ(app.explain_utterance("I know this hurts").rfind("understanding: no answer", 0), 0u);
    EXPECT_TRUE(console_.empty());
}

TEST_F(UnderstandingFilesAppTest, AnInstructorsFileExtendsItAndIsNamed) {
    // The first entry switches off a rule of the program's by its id, and the second adds a new
    // one.
    write_instructors_file(R"({"rules": [
        {"id": "care-statement", "off": true},
        {"id": "sling", "when": "arm in a sling", "then": "exam right_arm left_arm"}]})");
    TarnwickSimApp& app = make_app_with_program_data();
    EXPECT_EQ(app.understanding_note(),
              "[UNDERSTANDING: " +
                  (std::filesystem::path(TARNSIM_RESOURCE_DIR) / UNDERSTANDING_FILE_NAME).string() +
                  ", extended by " + (resources() / UNDERSTANDING_FILE_NAME).string() + "]\n");
    EXPECT_EQ(app.explain_utterance("is his arm in a sling")
                  .rfind("understanding: exam right_arm left_arm, rule \"sling\"", 0),
              0u);
    // A rule the instructor's file does not mention still answers.
    EXPECT_EQ(app.explain_utterance("are you allergic to any medications")
                  .rfind("understanding: answer allergies", 0),
              0u);
    // With care-statement off, the sentence no longer gets the "no answer" result it has under the
    // program's file alone.
    EXPECT_EQ(app.explain_utterance("I know this hurts").rfind("understanding: no answer", 0),
              std::string::npos);
}

TEST_F(UnderstandingFilesAppTest, WithoutTheProgramsDataTheFolderOfScenariosAloneIsRead) {
    TarnwickSimApp& app = make_app();
    // The phrase table catches the word "medications", so the question that the program's rules
    // take as allergies is answered as medications here.
    EXPECT_EQ(app.explain_utterance("are you allergic to any medications"),
              "table: answer medications, phrase \"medications\"");
}

} // namespace
} // namespace tarn::testing
