// Records that a crash left without an end are finished at the next start; every other
// file in the sessions folder is left as it is.
#include "common/temp_folder.h"
#include "record/record_recovery.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;

using test::file_text;

// The newline makes this a whole line in a file. Json::parse skips it as white space, so the same
// text also serves for append.
constexpr char START[] = R"({"t":0,"event":"start","scenario":"x"})"
                         "\n";

TEST(RecordRecovery, OnlyRecordsWithoutAnEndAreFinished) {
    test::TempFolder folder;
    const struct {
        const char* name;
        std::string text;
        // Whether recovery should add an end. Only cut.jsonl qualifies: it has a start, no end, a
        // .jsonl name without a leading dot, and no writer holding it.
        bool finished;
    } cases[] = {
        {"ended.jsonl",
         START + std::string(R"({"t":5,"event":"end","seconds":5})"
                             "\n"
                             R"({"t":5,"event":"line","text":"== END =="})"
                             "\n"),
         false},
        {"cut.jsonl",
         START + std::string(R"({"t":7.5,"event":"line","text":"a"})"
                             "\n{\"t\":8,\"ev"),
         true},
        {"no-start.jsonl",
         R"({"t":0,"event":"line"})"
         "\n",
         false},
        {"empty.jsonl", "", false},
        {"notes.txt", START, false},
        {".hidden.jsonl", START, false},
    };
    for (const auto& c : cases) {
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // recovery reads it. Binary mode keeps the newlines as written, which the comparison of
        // whole texts below relies on.
        std::ofstream(folder / c.name, std::ios::binary) << c.text;
    }
    std::ofstream(folder / ".page-1.part") << "left by a crash";
    std::ofstream(folder / ".page-2.part") << "being written";
    // Age separates the two temporary files: the one set back two hours is removed, the fresh one
    // may still be in use and stays.
    fs::last_write_time(folder / ".page-1.part",
                        fs::file_time_type::clock::now() - std::chrono::hours(2));
    // The writer must live until the end of the test. Its record has a start and no end, just like
    // an interrupted one, and only the hold keeps recovery away from it.
    auto held = SessionRecordWriter::create(folder.path(), "held.jsonl"); // a running program's
    ASSERT_TRUE(held && held->append(Json::parse(START)));

    const auto finished = finish_interrupted_records(folder.path());
    ASSERT_EQ(finished.size(), 1U);
    EXPECT_EQ(finished[0].file, folder / "cut.jsonl");
    const Json& end = finished[0].record.events.back();
    // The end takes its time from the last readable line, 7.5, with the seconds cut to 7. The torn
    // line after it, which began with 8, does not count.
    EXPECT_EQ(end, Json::parse(R"({"t":7.5,"event":"end","seconds":7,"reason":"interrupted"})"));
    EXPECT_EQ(finished[0].record.unreadable_lines, 1U);
    for (const auto& c : cases) {
        if (!c.finished) {
            EXPECT_EQ(file_text(folder / c.name), c.text) << c.name;
        }
    }
    EXPECT_FALSE(fs::exists(folder / ".page-1.part"));
    EXPECT_TRUE(fs::exists(folder / ".page-2.part"));
    EXPECT_TRUE(record_has_end(folder / "cut.jsonl"));
    // The start, the one whole line and the added end; the torn piece is not an event.
    EXPECT_EQ(read_session_record(folder / "cut.jsonl")->events.size(), 3U);
    EXPECT_FALSE(record_has_end(folder / "held.jsonl"));
    // A second run finds nothing to do, since cut.jsonl now has its end and held.jsonl is still
    // held.
    EXPECT_TRUE(finish_interrupted_records(folder.path()).empty());
}

// A long session: the end is found among the last lines without reading the whole file.
TEST(RecordRecovery, AnEndBehindALongRecordIsFound) {
    test::TempFolder folder;
    std::string text = START;
    // About 335,000 bytes of transcript lie between the start and the end.
    for (int i = 0; i < 5000; ++i) {
        text += R"({"t":1,"event":"line","text":"a line of the session's transcript"})"
                "\n";
    }
    // A transcript line follows the end event, so a look at the very last line alone would miss
    // it.
    std::ofstream(folder / "long.jsonl", std::ios::binary)
        << text << R"({"t":9,"event":"end","seconds":9})"
        << "\n"
        << R"({"t":9,"event":"line","text":"end"})"
        << "\n";
    EXPECT_TRUE(record_has_end(folder / "long.jsonl"));
    EXPECT_TRUE(finish_interrupted_records(folder.path()).empty());
}

#ifndef _WIN32

// kill -9 while a session is recorded: every line written is in the file, and the next
// start finds the record no longer held and finishes it.
TEST(RecordRecovery, AKilledWriterLosesNothingAndItsRecordIsFinishedNext) {
    test::TempFolder folder;
    // The child sends one byte through this pipe once its lines are appended, so the kill cannot
    // come in the middle of the writing.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto writer = SessionRecordWriter::create(folder.path(), "killed.jsonl");
        writer->append(Json::parse(START));
        for (int i = 1; i <= 300; ++i) {
            writer->append({{"t", i}, {"event", "line"}, {"text", "line " + std::to_string(i)}});
        }
        (void)!write(ready[1], "x", 1);
        // Keeps the process, and with it the hold on the record, alive until the signal arrives.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_TRUE(finish_interrupted_records(folder.path()).empty()); // still held
    // SIGKILL cannot be caught, so no destructor or final flush runs in the child. Whatever
    // recovery reads had already left the process when append returned.
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the process is gone, because its hold on the record has to end before recovery
    // can open the file.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(ready[0]);
    close(ready[1]);

    const auto finished = finish_interrupted_records(folder.path());
    ASSERT_EQ(finished.size(), 1U);
    const auto& events = finished[0].record.events;
    // One start, 300 lines and the added end. Line i therefore sits at index i, and the end at 301
    // repeats the last line's time, 300.
    ASSERT_EQ(events.size(), 302U);
    EXPECT_EQ(events[300]["text"], "line 300");
    EXPECT_EQ(events[301]["reason"], "interrupted");
    EXPECT_EQ(events[301]["t"], 300);
}

#endif

} // namespace
} // namespace tarn
