// Files the program makes for itself: never an existing file or a link, never shared with
// another copy of the program, and a whole file or none.
#include "common/small_tmpfs.h"
#include "common/temp_folder.h"
#include "record/own_file.h"
#include "record/session_record.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;

using test::file_text;

TEST(OwnFile, ATakenNameGetsTheNextFreeOne) {
    test::TempFolder folder;
    std::ofstream(folder / "s.jsonl", std::ios::binary) << "someone else's\n";
    auto first = OwnFile::create_new(folder.path(), "s", ".jsonl");
    auto second = OwnFile::create_new(folder.path(), "s", ".jsonl");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->file(), folder / "s-2.jsonl");
    EXPECT_EQ(second->file(), folder / "s-3.jsonl");
    EXPECT_EQ(file_text(folder / "s.jsonl"), "someone else's\n");
}

#ifndef _WIN32

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A link planted at the next record's or debrief's name is never followed: its target
// stays as it was, and the file goes under the next free name.
TEST(OwnFile, APlantedLinkIsNeverFollowed) {
    test::TempFolder folder;
    std::ofstream(folder / "target.txt") << "precious\n";
    fs::create_symlink(folder / "target.txt", folder / "s.jsonl");
    fs::create_symlink(folder / "nowhere.txt", folder / "s-2.jsonl"); // dangling
    auto own = OwnFile::create_new(folder.path(), "s", ".jsonl");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->file(), folder / "s-3.jsonl");
    EXPECT_TRUE(own->append("mine\n"));
    EXPECT_FALSE(OwnFile::open_unheld(folder / "s.jsonl"));

    std::ofstream(folder / "page.html") << "old";
    fs::create_symlink(folder / "target.txt", folder / "page-2.html");
    const Placed beside = place_whole_file(folder / "page.html", "new", Placement::NextFree);
    EXPECT_EQ(beside.file, folder / "page-3.html") << beside.error;
    const Placed chosen = place_whole_file(folder / "page-2.html", "chosen", Placement::Replace);
    EXPECT_EQ(chosen.file, folder / "page-2.html") << chosen.error;
    EXPECT_FALSE(fs::is_symlink(folder / "page-2.html"));

    EXPECT_EQ(file_text(folder / "target.txt"), "precious\n");
    EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
    EXPECT_EQ(file_text(folder / "page.html"), "old");
    EXPECT_EQ(file_text(folder / "page-2.html"), "chosen");
    EXPECT_EQ(file_text(folder / "page-3.html"), "new");
}

// Two copies of the program starting the same scenario in the same second: each gets a
// record of its own, and every line of each is whole.
TEST(OwnFile, WritersRacingForOneNameNeverShareAFile) {
    test::TempFolder folder;
    constexpr int writers = 8;
    constexpr int lines = 200;
    std::vector<pid_t> children;
    for (int who = 0; who < writers; ++who) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto writer = SessionRecordWriter::create(folder.path(), "same.jsonl");
            for (int i = 0; writer && i < lines; ++i) {
                writer->append({{"event", "line"}, {"who", who}, {"i", i}});
            }
            _exit(writer ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto files = names_in(folder.path());
    ASSERT_EQ(files.size(), static_cast<std::size_t>(writers));
    for (const auto& name : files) {
        const auto record = read_session_record(folder / name);
        ASSERT_TRUE(record);
        ASSERT_EQ(record->events.size(), static_cast<std::size_t>(lines)) << name;
        EXPECT_EQ(record->unreadable_lines, 0U);
        for (const Json& event : record->events) {
            EXPECT_EQ(event["who"], record->events.front()["who"]) << name;
        }
    }
}

// A record that a running program writes is held: it cannot be reopened to be finished,
// until that program lets it go.
TEST(OwnFile, AHeldFileCannotBeOpenedByAnother) {
    test::TempFolder folder;
    auto own = OwnFile::create_new(folder.path(), "s", ".jsonl");
    ASSERT_TRUE(own);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        _exit(OwnFile::open_unheld(folder / "s.jsonl") ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "opened while held";
    own.reset();
    EXPECT_TRUE(OwnFile::open_unheld(folder / "s.jsonl"));
}

// A full disk: a line that does not fit is taken back whole, and so is a page; nothing is
// left half-written, and no temporary file stays behind.
TEST(OwnFile, AFullDiskLeavesWholeLinesAndNoPartOfAFile) {
    test::TempFolder folder;
    const test::SmallTmpfs disk(folder / "disk", 64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    auto writer = SessionRecordWriter::create(disk.path(), "s.jsonl");
    ASSERT_TRUE(writer);
    ASSERT_TRUE(writer->append({{"event", "start"}}));
    disk.fill(100);
    int failed = 0;
    constexpr int lines = 400; // more than the pages left can take
    for (int i = 0; i < lines; ++i) {
        failed += writer->append({{"event", "line"}, {"text", std::string(40, 'x')}}) ? 0 : 1;
    }
    EXPECT_GT(failed, 0);
    const auto record = read_session_record(writer->file());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->unreadable_lines, 0U);
    EXPECT_EQ(record->events.size(), static_cast<std::size_t>(1 + lines - failed));

    const Placed page =
        place_whole_file(disk / "page.html", std::string(200000, 'p'), Placement::NextFree);
    EXPECT_TRUE(page.file.empty());
    EXPECT_NE(page.error.find("page.html"), std::string::npos) << page.error;
    EXPECT_EQ(names_in(disk.path()), (std::set<std::string>{"filler", "s.jsonl"}));
}

TEST(OwnFile, AReadOnlyFolderTakesNothing) {
    test::TempFolder folder;
    const test::SmallTmpfs disk(folder / "disk", 64 * 1024, true);
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    EXPECT_FALSE(SessionRecordWriter::create(disk.path(), "s.jsonl"));
    const Placed page = place_whole_file(disk / "page.html", "page", Placement::Replace);
    EXPECT_TRUE(page.file.empty());
    EXPECT_FALSE(page.error.empty());
    EXPECT_TRUE(names_in(disk.path()).empty());
}

#endif

} // namespace
} // namespace tarn
