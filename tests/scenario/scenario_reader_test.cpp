/*
 * Follows a scenario from raw text to the list of names on offer. The first tests give text
 * straight to parse_scenario_text and check the document or the error it returns. The
 * CatalogueTest cases fill a temporary folder and check which files list_scenarios names, and that
 * scenario_file and read_scenario_file lead from such a name back to a document. Bad input is
 * expected to come back as a failed result or an empty list, not as an exception.
 */
#include "common/temp_folder.h"
#include "scenario/catalogue.h"
#include "scenario/scenario_reader.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// 98 and 98.0 are equal as numbers, so the kind has to be checked separately.
TEST(ScenarioReaderTest, ParsesAnObjectAndKeepsNumberKinds) {
    auto result = parse_scenario_text(R"({"baseline": {"pulse": 98, "spo2": 98.0}})");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.document["baseline"]["pulse"].is_number_integer());
    EXPECT_TRUE(result.document["baseline"]["spo2"].is_number_float());
}

TEST(ScenarioReaderTest, RefusesWhatWouldBeMisread) {
    struct Case {
        std::string text;
        const char* error_part;
    };
    // The NUL case needs its length of 19 spelled out, or the string would end at the NUL: 17
    // characters of a complete object, the NUL and one more bracket. The byte C3 must be followed
    // by a continuation byte, which 28 is not, so that text is invalid UTF-8.
    const Case cases[] = {
        {"\xEF\xBB\xBF{}", "byte-order mark"},
        {std::string("{\"dispatch\": \"a\"}\0{", 19), "NUL byte"},
        {std::string(MAX_SCENARIO_DEPTH + 1, '[') + std::string(MAX_SCENARIO_DEPTH + 1, ']'),
         "nested"},
        {"[1, 2]", "not a list"},
        {"\"text\"", "not string"},
        {"42", "not number"},
        {"null", "not null"},
        {"", "parse error"},
        {"{\"a\": }", "parse error"},
        {"{\"a\": \"\xC3\x28\"}", "parse error"},
        {"{\"a\": 1} trailing", "parse error"},
    };
    for (const auto& c : cases) {
        auto result = parse_scenario_text(c.text);
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
        // Parser messages must be brought to a single line too.
        EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    }
}

TEST(ScenarioReaderTest, BracketsInsideStringsDoNotCountAsNesting) {
    // The escaped quote after the brackets must not be taken for the end of the string.
    std::string text = "{\"notes\": \"" + std::string(500, '[') + "\\\"" + "\"}";
    EXPECT_TRUE(parse_scenario_text(text).ok());
    // MAX_SCENARIO_DEPTH - 1 lists around one object make exactly the permitted depth, so the
    // refusal must be about the list and not the nesting.
    std::string deep_enough =
        std::string(MAX_SCENARIO_DEPTH - 1, '[') + "{}" + std::string(MAX_SCENARIO_DEPTH - 1, ']');
    EXPECT_NE(parse_scenario_text(deep_enough).error.find("list"), std::string::npos);
}

TEST(ScenarioReaderTest, EmptyObjectIsAccepted) {
    auto result = parse_scenario_text("{}");
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.document.empty());
}

class CatalogueTest : public ::testing::Test {
protected:
    // The temporary stream closes at the end of the statement, so the file is complete on return;
    // {} is the smallest text the reader accepts.
    void touch(const std::string& name) { std::ofstream(folder_ / utf8_to_path(name)) << "{}"; }

    test::TempFolder temp_;
    // Members are initialised in the order they are declared, so temp_ must stay above folder_.
    fs::path folder_ = temp_.path();
};

TEST_F(CatalogueTest, ListsLowerCaseJsonFilesSortedByCharacterCode) {
    for (const char* name : {"ift_allergic_reaction_01.json", "IFT_Missed_Dialysis.json",
                             "911_cva_01.json", "upper.JSON", "notes.txt", "a.json.json",
                             "b.json.bak", "\xC3\xA9tude.json", "Zed.json"}) {
        touch(name);
    }
    // Sorting by byte puts digits before capitals, capitals before small letters and the accented
    // name last. upper.JSON, notes.txt and b.json.bak are left out.
    EXPECT_EQ(list_scenarios(folder_),
              (std::vector<std::string>{"911_cva_01", "IFT_Missed_Dialysis", "Zed", "a.json",
                                        "ift_allergic_reaction_01", "\xC3\xA9tude"}));
    // The extension is appended, not replaced: "a.json" must lead back to a.json.json.
    EXPECT_EQ(scenario_file(folder_, "a.json").filename(), "a.json.json");
}

#ifndef _WIN32
// Such a name could be listed only with stand-in characters, and Start would then look
// for a file of that other name.
TEST_F(CatalogueTest, LeavesOutNamesThatAreNotUtf8) {
    // In turn: a byte that UTF-8 does not use, a sequence cut short, an overlong form and a
    // surrogate; only the last name is valid.
    for (const char* name : {"bad\xFF.json", "cut\xC3.json", "overlong\xC0\xAF.json",
                             "surrogate\xED\xA0\x80.json", "good\xE2\x80\x94.json"}) {
        std::ofstream(folder_ / name) << "{}";
    }
    const auto names = list_scenarios(folder_);
    EXPECT_EQ(names, std::vector<std::string>{"good\xE2\x80\x94"});
    for (const auto& name : names) {
        EXPECT_TRUE(read_scenario_file(scenario_file(folder_, name)).ok()) << name;
    }
}
#endif

TEST_F(CatalogueTest, UnreadableFolderGivesAnEmptyList) {
    // A missing folder and a plain file in its place give the same empty list.
    EXPECT_TRUE(list_scenarios(folder_ / "missing").empty());
    touch("plain_file");
    EXPECT_TRUE(list_scenarios(folder_ / "plain_file").empty());
}

TEST_F(CatalogueTest, ReadsFilesAndRefusesFolders) {
    std::ofstream(folder_ / "ok.json") << R"({"dispatch": "Unit 4"})";
    auto ok = read_scenario_file(folder_ / "ok.json");
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.document["dispatch"], "Unit 4");
    // The name ends in .json, so it is being a folder that must cause the refusal.
    fs::create_directories(folder_ / "dir.json");
    EXPECT_FALSE(read_scenario_file(folder_ / "dir.json").ok());
    EXPECT_FALSE(read_scenario_file(folder_ / "none.json").ok());
}

} // namespace
} // namespace tarn
