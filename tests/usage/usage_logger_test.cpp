/*
 * Checks the usage log by writing records into a temporary folder and reading the text file back
 * line by line. Most tests get a logger with a frozen clock from the fixture, so whole lines can
 * be compared exactly, and some also set a callback that collects the records reported as written.
 * The early tests cover wording, escaping and missing or blocked paths. The later ones, built only
 * off Windows, use child processes and a device that refuses writes to cover cut-short, refused
 * and simultaneous writes.
 */
#include "common/temp_folder.h"
#include "usage/usage_logger.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

class UsageLoggerTest : public ::testing::Test {
protected:
    // The clock is replaced only after construction, so the fixed time applies to the records, not
    // to anything the constructor does.
    UsageLogger logger(const fs::path& dir) {
        UsageLogger log(dir);
        log.timestamp = [] { return std::string("2026-12-15 09:05:03"); };
        return log;
    }

    // Reads in binary so that stray carriage returns stay visible; only on Windows, where they
    // belong to the line ending, is one stripped per line. A file that cannot be opened gives an
    // empty list, and a last line without a line break still counts as a line.
    static std::vector<std::string> lines(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
#ifdef _WIN32
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
#endif
            out.push_back(line);
        }
        return out;
    }

    test::TempFolder temp_;
    // Must stay below temp_: members are initialised in declaration order, and this one reads the
    // folder's path.
    fs::path root_ = temp_.path();
};

TEST_F(UsageLoggerTest, WritesTheFourRecordFormsWithWholeMinutes) {
    auto log = logger(root_ / "logs");
    log.log_app_launch("County EMS");
    log.log_scenario_started("911_cva_01", "County EMS");
    // Minutes are rounded down: 59 s gives 0m, 60 s gives 1m, 754 s gives 12m, and the 3599 s
    // session gives 59m.
    log.log_scenario_ended("911_cva_01", 59, "County EMS");
    log.log_scenario_ended("911_cva_01", 60, "County EMS");
    log.log_scenario_ended("911_cva_01", 754, "County EMS");
    log.log_session_end(3599);
    EXPECT_EQ(
        lines(root_ / "logs" / "usage_log.txt"),
        (std::vector<std::string>{
            "[2026-12-15 09:05:03] APP LAUNCHED - Agency: County EMS",
            "[2026-12-15 09:05:03] SCENARIO STARTED - 911_cva_01 - Agency: County EMS",
            "[2026-12-15 09:05:03] SCENARIO ENDED - 911_cva_01 - Duration: 0m - Agency: County EMS",
            "[2026-12-15 09:05:03] SCENARIO ENDED - 911_cva_01 - Duration: 1m - Agency: County EMS",
            "[2026-12-15 09:05:03] SCENARIO ENDED - 911_cva_01 - Duration: 12m - Agency: County "
            "EMS",
            "[2026-12-15 09:05:03] APP CLOSED - Session Duration: 59m - Agency: Unknown"}));
}

TEST_F(UsageLoggerTest, CreatesNestedFolderAndRecreatesADeletedFileButNotAFolder) {
    auto log = logger(root_ / "a" / "b" / "logs");
    // The folder, parents included, exists before any record is logged, so it is made during
    // construction.
    EXPECT_TRUE(fs::is_directory(root_ / "a" / "b" / "logs"));
    log.log_app_launch();
    fs::remove(log.log_file());
    log.log_scenario_started("x");
    EXPECT_EQ(
        lines(log.log_file()),
        std::vector<std::string>{"[2026-12-15 09:05:03] SCENARIO STARTED - x - Agency: Unknown"});
    // With the folder gone the record is dropped without an exception, and logging does not bring
    // the folder back.
    fs::remove_all(root_ / "a" / "b" / "logs");
    log.log_session_end(5);
    EXPECT_FALSE(fs::exists(root_ / "a" / "b" / "logs"));
}

TEST_F(UsageLoggerTest, AFileStandingAtTheFolderPathDropsEveryRecord) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // logger meets the file.
    std::ofstream(root_ / "logs") << "not a folder";
    auto log = logger(root_ / "logs");
    log.log_app_launch();
    EXPECT_TRUE(fs::is_regular_file(root_ / "logs"));
    std::ifstream in(root_ / "logs");
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "not a folder");
}

TEST_F(UsageLoggerTest, ALineBreakInANameCannotForgeASecondRecord) {
    auto log = logger(root_ / "logs");
    // The line feed and the carriage return each become a space, which is why two spaces follow
    // CLOSED in the expected line.
    log.log_scenario_started("evil\n[2026-01-01 00:00:00] APP CLOSED\r");
    auto written = lines(log.log_file());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "[2026-12-15 09:05:03] SCENARIO STARTED - evil [2026-01-01 00:00:00] "
                          "APP CLOSED  - Agency: Unknown");
}

TEST_F(UsageLoggerTest, ControlCharactersInANameAreWrittenEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"esc\x1b]0;owned\x07", "esc\\x1B]0;owned\\x07"},
        {"vt\x0b ff\x0c tab\t del\x7f nul", "vt\\x0B ff\\x0C tab\\x09 del\\x7F nul"},
        {"nel\xc2\x85 csi\xc2\x9b", "nel\\u0085 csi\\u009B"},
        {"ls\xe2\x80\xa8 ps\xe2\x80\xa9 rlo\xe2\x80\xae fsi\xe2\x81\xa8",
         "ls\\u2028 ps\\u2029 rlo\\u202E fsi\\u2068"},
        {"plain [text] - 'quoted' \\ done", "plain [text] - 'quoted' \\ done"},
#ifndef _WIN32 // there the file holds the code page's bytes for these characters
        {"caf\xc3\xa9 \xc2\xa0nbsp \xe2\x80\x94"
         "dash \xe2\x80\x9cq\xe2\x80\x9d",
         "caf\xc3\xa9 \xc2\xa0nbsp \xe2\x80\x94"
         "dash \xe2\x80\x9cq\xe2\x80\x9d"},
#endif
    };
    auto log = logger(root_ / "logs");
    for (const auto& [name, shown] : cases) {
        log.log_scenario_started(name);
    }
    const auto written = lines(log.log_file());
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(written.size(), std::size(cases));
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i], "[2026-12-15 09:05:03] SCENARIO STARTED - " + cases[i].second +
                                  " - Agency: Unknown");
    }
}

TEST_F(UsageLoggerTest, ObserverSeesOnlyRecordsThatReachedTheFile) {
    // A folder at the log file's own path makes opening the file fail while the log folder itself
    // is fine.
    fs::create_directories(root_ / "logs" / "usage_log.txt");
    auto log = logger(root_ / "logs");
    std::vector<std::string> seen;
    log.on_record = [&](const std::string& record) { seen.push_back(record); };
    log.log_app_launch("A");
    EXPECT_TRUE(seen.empty());
    // Once the obstacle is gone the same logger writes again, and the observer receives the
    // escaped text, as in the file.
    fs::remove(root_ / "logs" / "usage_log.txt");
    log.log_session_end(60, "\x1b[2J");
    EXPECT_EQ(seen,
              std::vector<std::string>{
                  "[2026-12-15 09:05:03] APP CLOSED - Session Duration: 1m - Agency: \\x1B[2J"});
}

TEST_F(UsageLoggerTest, ObserverSeesEachRecordWithoutItsLineBreak) {
    auto log = logger(root_ / "logs");
    std::vector<std::string> seen;
    log.on_record = [&](const std::string& record) { seen.push_back(record); };
    log.log_app_launch("A");
    EXPECT_EQ(seen, std::vector<std::string>{"[2026-12-15 09:05:03] APP LAUNCHED - Agency: A"});
}

} // namespace
} // namespace tarn

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarn {
namespace {

// A full disk: the write stops part-way through a record. A child process stands in for
// it with a file-size limit a few bytes above the file's size (its signal ignored, so the
// write comes back short). The part is taken back, and the next record starts a line.
TEST_F(UsageLoggerTest, ARecordCutShortByAFullDiskIsTakenBackWhole) {
    auto log = logger(root_ / "logs");
    log.log_app_launch("County EMS");
    const auto size_before = fs::file_size(log.log_file());
    // The whole record is 72 characters plus its line break, so each limit cuts it: 0 lets nothing
    // in, 5 stops inside the date, and 40 stops just before the scenario name.
    for (const rlim_t room : {rlim_t{0}, rlim_t{5}, rlim_t{40}}) {
        // The size limit cannot be raised again by an ordinary process, so it is set in a child
        // and the parent can still write afterwards.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{size_before + room, size_before + room};
            setrlimit(RLIMIT_FSIZE, &limit);
            logger(root_ / "logs").log_scenario_started("911_cva_01", "County EMS");
            // Leaves without running destructors or exit handlers, so the child neither tears down
            // the parent's temp folder nor reports test results.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << room;
        EXPECT_EQ(fs::file_size(log.log_file()), size_before) << room;
    }
    log.log_session_end(60, "County EMS");
    EXPECT_EQ(lines(log.log_file()),
              (std::vector<std::string>{
                  "[2026-12-15 09:05:03] APP LAUNCHED - Agency: County EMS",
                  "[2026-12-15 09:05:03] APP CLOSED - Session Duration: 1m - Agency: County EMS"}));
}

TEST_F(UsageLoggerTest, AFileThatRefusesEveryWriteGetsNothing) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    fs::create_directories(root_ / "logs");
    // Opening /dev/full succeeds but each write fails for lack of space, so the failure comes
    // after the open, unlike with a folder in the file's place.
    fs::create_symlink("/dev/full", root_ / "logs" / "usage_log.txt");
    auto log = logger(root_ / "logs");
    std::vector<std::string> seen;
    log.on_record = [&](const std::string& record) { seen.push_back(record); };
    log.log_app_launch();
    EXPECT_TRUE(seen.empty());
}

// Two programs appending at once: every record arrives whole, on a line of its own.
TEST_F(UsageLoggerTest, TwoProcessesAppendingAtOnceNeverMixRecords) {
    constexpr int per_process = 3000;
    std::vector<pid_t> children;
    for (char who : {'a', 'b'}) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Built directly, with the real clock, so the check below looks for text inside the
            // line instead of comparing the timestamp.
            UsageLogger log(root_ / "logs");
            std::string name(200, who);
            for (int i = 0; i < per_process; ++i) {
                log.log_scenario_started(name + std::to_string(i));
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    // Both children must have ended before the file is read, or the count could fall short.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto written = lines(root_ / "logs" / "usage_log.txt");
    ASSERT_EQ(written.size(), 2u * per_process);
    std::map<char, int> next;
    for (const auto& line : written) {
        auto start = line.find("SCENARIO STARTED - ");
        ASSERT_NE(start, std::string::npos) << line;
        // 19 is the length of "SCENARIO STARTED - ", so this is the name's first letter and tells
        // which child wrote the line.
        char who = line[start + 19];
        // Each writer's counter starts at 0 and must rise by one per line, so a lost, repeated or
        // reordered record fails, while the two writers may interleave freely.
        std::string expected_name = std::string(200, who) + std::to_string(next[who]++);
        EXPECT_EQ(line.substr(start + 19), expected_name + " - Agency: Unknown");
    }
    EXPECT_EQ(next['a'], per_process);
    EXPECT_EQ(next['b'], per_process);
}

} // namespace
} // namespace tarn
#endif
