/*
 * Writes small JSON files to a temporary folder, loads them as the program's file and the
 * instructor's file through load_understanding_files, and checks what the pair becomes. Three
 * results are looked at: the paths in `loaded`, the messages in `console_lines`, and the reaction
 * the merged rules give when an utterance goes through understand and explain. The tests cover a
 * merge, a rule replaced by its id, a missing file, the same file given twice, and a file that is
 * refused while the other stays in use.
 */
#include "common/temp_folder.h"
#include "voice/understanding_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The rewrite lets "family doc" reach the pattern "family doctor". The look-region rule needs a
// match for both @look and @region, so its answer shows whether a group or a region was replaced
// in a merge.
constexpr const char* PROGRAM = R"({
    "rewrite": {"doc": "doctor"},
    "groups": {"look": ["look at", "check"]},
    "regions": {"right_leg": ["right leg"]},
    "rules": [
        {"id": "gp", "when": "family doctor", "then": "answer history"},
        {"id": "look-region", "when": "@look ... @region", "then": "exam @region"},
        {"id": "hello", "when": "hello", "then": "answer symptoms"}
    ]})";

// The reaction named by `explain`: "answer history", "exam right_leg", "nothing".
std::string said(const UnderstandingFiles& files, const char* text) {
    // The line reads like `understanding: answer history, rule "gp"`, and the reaction is what
    // stands between the first ": " and the next comma: here it starts at 15 and is `answer
    // history`. A line that begins with "nothing" has a reason in that place instead, so it is
    // tested for separately.
    const std::string line = explain(understand(text, files.understanding.get()));
    const std::size_t from = line.find(": ") + 2;
    const std::string what = line.substr(from, line.find(',', from) - from);
    return line.rfind("nothing", 0) == 0 || what == "no answer" ? "nothing" : what;
}

class UnderstandingFilesTest : public ::testing::Test {
protected:
    fs::path write(const char* name, const std::string& text) {
        fs::path file = folder_.path() / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the loader. Writing the same name again replaces
        // the old content.
        std::ofstream(file) << text;
        return file;
    }
    test::TempFolder folder_;
};

TEST_F(UnderstandingFilesTest, TheInstructorsFileExtendsAndOverridesTheProgramsOwn) {
    const fs::path program = write("program.json", PROGRAM);
    const fs::path instructor = write("instructor.json", R"({
        "rewrite": {"gp": "family doctor"},
        "groups": {"look": ["inspect"]},
        "regions": {"right_leg": ["right leg", "right hip"]},
        "rules": [
            {"id": "hello", "off": true},
            {"id": "gp", "when": "family doctor", "then": "answer medications"},
            {"id": "mine", "when": "family", "then": "answer events"}
        ]})");
    const UnderstandingFiles files = load_understanding_files(program, instructor);
    ASSERT_NE(files.understanding, nullptr);
    EXPECT_TRUE(files.console_lines.empty());
    EXPECT_EQ(files.loaded, (std::vector<fs::path>{program, instructor}));
    EXPECT_EQ(understanding_files_note(files), "[UNDERSTANDING: " + program.string() +
                                                   ", extended by " + instructor.string() + "]\n");

    // A new rule is tried before the program's; one of the same id takes its place.
    EXPECT_EQ(said(files, "family matters"), "answer events");
    // Here gp is rewritten to "family doctor", which the patterns of both gp and mine fit. The
    // expected answer is that of gp, which stands first in the instructor's file.
    EXPECT_EQ(said(files, "who is your gp"), "answer events");
    EXPECT_EQ(said(files, "hello"), "nothing");
    EXPECT_EQ(said(files, "inspect your right hip"), "exam right_leg");
    EXPECT_EQ(said(files, "look at your right leg"), "nothing"); // the group was replaced
}

TEST_F(UnderstandingFilesTest, TheRuleOfTheSameIdTakesThePlaceOfTheProgramsRule) {
    const fs::path program = write("program.json", PROGRAM);
    const fs::path instructor = write("instructor.json", R"({"rules": [
        {"id": "gp", "when": "family doctor", "then": "answer medications"}]})");
    const UnderstandingFiles files = load_understanding_files(program, instructor);
    // This instructor's file has no rewrite section, so "doc" becomes "doctor" only through the
    // program's: replacing one rule leaves the rest of the program's file in force.
    EXPECT_EQ(said(files, "your family doc"), "answer medications");
    EXPECT_EQ(said(files, "hello"), "answer symptoms");
}

TEST_F(UnderstandingFilesTest, EitherFileAloneAndTheSameFileTwice) {
    const fs::path program = write("program.json", PROGRAM);
    const fs::path absent = folder_.path() / "absent.json";

    const UnderstandingFiles own = load_understanding_files(program, absent);
    EXPECT_EQ(own.loaded, std::vector<fs::path>{program});
    // The note stays empty while only the program's own file is in use. An instructor's file makes
    // it speak, even when the program's file is refused, as the end of the next test shows.
    EXPECT_EQ(understanding_files_note(own), "");

    const UnderstandingFiles twice = load_understanding_files(program, program);
    EXPECT_EQ(twice.loaded, std::vector<fs::path>{program});

    const UnderstandingFiles instructor_only = load_understanding_files(absent, program);
    EXPECT_EQ(instructor_only.loaded, std::vector<fs::path>{program});
    EXPECT_EQ(said(instructor_only, "hello"), "answer symptoms");

    const UnderstandingFiles none = load_understanding_files(fs::path(), absent);
    EXPECT_EQ(none.understanding, nullptr);
    EXPECT_TRUE(none.console_lines.empty());
}

TEST_F(UnderstandingFilesTest, ARefusedFileLeavesTheOtherToAnswer) {
    const fs::path program = write("program.json", PROGRAM);
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"{", "not valid JSON"},
        {R"({"rules": [{"id": "x", "when": "@nowhere", "then": "answer history"}]})", "nowhere"},
        {R"({"rules": {}})", "\"rules\" must be a list"},
    };
    for (const Case& c : cases) {
        const fs::path instructor = write("instructor.json", c.text);
        const UnderstandingFiles files = load_understanding_files(program, instructor);
        ASSERT_NE(files.understanding, nullptr) << c.text;
        EXPECT_EQ(files.loaded, std::vector<fs::path>{program}) << c.text;
        // front() below needs an element, so the test stops here if the list has any other size.
        ASSERT_EQ(files.console_lines.size(), 1u) << c.text;
        const std::string& line = files.console_lines.front();
        EXPECT_EQ(line.rfind("UNDERSTANDING FILE ERROR: " + instructor.string() + ": ", 0), 0u)
            << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_NE(line.find("answering with the program's file alone"), std::string::npos) << line;
        EXPECT_EQ(said(files, "hello"), "answer symptoms");
    }

    const fs::path bad_program = write("bad_program.json", "[]");
    const UnderstandingFiles files = load_understanding_files(bad_program, program);
    EXPECT_EQ(files.loaded, std::vector<fs::path>{program});
    ASSERT_EQ(files.console_lines.size(), 1u);
    EXPECT_NE(files.console_lines.front().find("answering without it"), std::string::npos);
    EXPECT_EQ(understanding_files_note(files), "[UNDERSTANDING: " + program.string() + "]\n");
}

} // namespace
} // namespace tarn
