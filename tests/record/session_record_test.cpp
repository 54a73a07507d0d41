/*
 * Exercises the session record through real files in a temporary folder: a writer made by create
 * or reopen appends JSON objects, one per line, and read_session_record turns the file back into
 * events plus a count of the lines it could not use. Failure to open shows as an empty result,
 * which each test checks before dereferencing. The remaining tests cover how a file name is built
 * from a scenario name and a time.
 */
#include "common/temp_folder.h"
#include "record/session_record.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace tarn {
namespace {

using test::file_text;

TEST(SessionRecord, LinesReadBackInOrder) {
    test::TempFolder folder;
    auto writer = SessionRecordWriter::create(folder.path(), "session.jsonl");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->append({{"kind", "start"}, {"t", 0}}));
    // The quotes and the newline inside the text must be escaped: a raw newline would split this
    // one event over two lines of the file.
    ASSERT_TRUE(
        writer->append({{"kind", "heard"}, {"t", 12.5}, {"text", "any allergies \"?\"\n"}}));

    EXPECT_EQ(writer->file(), folder.path() / "session.jsonl");
    // The writer is still open here, so append must already have put its lines into the file.
    EXPECT_EQ(file_text(writer->file()),
              "{\"kind\":\"start\",\"t\":0}\n"
              "{\"kind\":\"heard\",\"t\":12.5,\"text\":\"any allergies \\\"?\\\"\\n\"}\n");
    const auto record = read_session_record(writer->file());
    ASSERT_TRUE(record);
    ASSERT_EQ(record->events.size(), 2U);
    EXPECT_EQ(record->events[1]["text"], "any allergies \"?\"\n");
    EXPECT_EQ(record->unreadable_lines, 0U);
}

// A crash in the middle of a write leaves part of a line: every earlier line is still read,
// and a writer that reopens the record to finish it starts its line afresh.
TEST(SessionRecord, LineCutByACrashLosesOnlyThatLine) {
    test::TempFolder folder;
    const auto file = folder.path() / "session.jsonl";
    {
        // The block closes the stream, so the bytes are in the file before it is read.
        std::ofstream out(file, std::ios::binary);
        out << "{\"kind\":\"start\",\"t\":0}\n{\"kind\":\"heard\",\"t\":3}\n{\"kind\":\"vit";
    }
    auto record = read_session_record(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->events.size(), 2U);
    EXPECT_EQ(record->unreadable_lines, 1U);

    auto writer = SessionRecordWriter::reopen(file);
    ASSERT_TRUE(writer);
    // Written straight after the fragment, this event would join it in one unreadable line and be
    // lost too; the fragment itself stays and still counts as 1.
    ASSERT_TRUE(writer->append({{"kind", "end"}, {"t", 9}}));
    record = read_session_record(file);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->events.size(), 3U);
    EXPECT_EQ(record->events[2]["kind"], "end");
    EXPECT_EQ(record->unreadable_lines, 1U);
}

TEST(SessionRecord, CannotWriteOrRead) {
    test::TempFolder folder;
    EXPECT_FALSE(SessionRecordWriter::create(folder.path() / "missing", "session.jsonl"));
    EXPECT_FALSE(SessionRecordWriter::reopen(folder.path() / "missing.jsonl"));
    EXPECT_FALSE(read_session_record(folder.path() / "missing" / "session.jsonl"));
    EXPECT_FALSE(read_session_record(folder.path())); // a folder is no record
}

TEST(SessionRecord, FileNames) {
    const std::time_t when = 1800000000;
    // The stamp is 19 characters, as in 2000-01-31_23-59-59. Only its shape is checked, so the
    // test holds in any time zone.
    const std::string stamp = record_file_name("", when).substr(0, 19);
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)"))) << stamp;
    const struct {
        std::string scenario;
        std::string name_part;
    } cases[] = {
        {"911_chest_pain_01", "911_chest_pain_01"},
        {"IFT Missed/Dialysis", "IFT_Missed_Dialysis"},
        {"..\\..\\x", "______x"},
        {"caf\xc3\xa9", "caf__"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(record_file_name(c.scenario, when), stamp + "_" + c.name_part + ".jsonl")
            << c.scenario;
    }
    const std::string wall = wall_clock_text(when);
    EXPECT_TRUE(
        std::regex_match(wall, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << wall;
}

// A scenario file name of up to 255 bytes: the record's name is cut to fit, with room for
// "-999" when it is taken, and the record is made.
TEST(SessionRecord, LongScenarioNamesAreCutToFit) {
    test::TempFolder folder;
    for (const std::size_t length : {230U, 250U, 255U}) {
        const std::string name = record_file_name(std::string(length, 'a'), 1800000000);
        // Even 230 needs cutting: 19 for the stamp, 1 for the underscore, 230 and 6 for the
        // extension make 256, while 251 is the most that leaves room for the suffix.
        EXPECT_LE(name.size() + 4, 255U) << length;
        EXPECT_TRUE(name.ends_with("aaa.jsonl")) << name;
        // The second pass asks for a name that is already taken.
        for (int copy = 0; copy < 2; ++copy) {
            auto writer = SessionRecordWriter::create(folder.path(), name);
            ASSERT_TRUE(writer) << length;
            EXPECT_TRUE(writer->append({{"event", "start"}}));
        }
    }
}

} // namespace
} // namespace tarn
