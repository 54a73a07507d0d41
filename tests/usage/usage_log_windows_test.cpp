// How the usage log lands on disk on Windows: text-mode line ends, the active code page,
// and one append per record that another program may share.
#ifdef _WIN32

#include "common/temp_folder.h"
#include "support/windows_api.h"
#include "usage/append_file.h"
#include "usage/record_encoding_windows.h"
#include "usage/usage_logger.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* STAMP = "[2026-12-15 09:05:03] ";

class UsageLogWindowsTest : public ::testing::Test {
protected:
    UsageLogger logger() {
        UsageLogger log(root_ / "logs");
        log.timestamp = [] { return std::string("2026-12-15 09:05:03"); };
        return log;
    }

    static std::string bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    test::TempFolder temp_;
    fs::path root_ = temp_.path();
};

TEST_F(UsageLogWindowsTest, RecordsFollowEachOtherWithCarriageReturnLineFeed) {
    auto log = logger();
    log.log_app_launch("County EMS");
    log.log_scenario_started("911_cva_01", "County EMS");
    EXPECT_EQ(bytes(log.log_file()), std::string(STAMP) + "APP LAUNCHED - Agency: County EMS\r\n" +
                                         STAMP +
                                         "SCENARIO STARTED - 911_cva_01 - Agency: County EMS\r\n");
}

TEST(RecordEncoding, EachCodePageGetsItsOwnBytesOrNothing) {
    struct Case {
        UINT code_page;
        std::string record;
        std::optional<std::string> bytes;
    };
    const std::vector<Case> cases = {
        {1252, "caf\xC3\xA9 \xE2\x82\xAC\n", "caf\xE9 \x80\r\n"}, // é, euro sign
        {1252, "snow \xE2\x98\x83\n", std::nullopt},              // no snowman
        {1252, "a\nb\n", "a\r\nb\r\n"},
        {932, "\xE6\x97\xA5\xE6\x9C\xAC\n", "\x93\xFA\x96\x7B\r\n"}, // Japanese
        {932, "caf\xC3\xA9\n", std::nullopt},                        // no é, no best fit
        {CP_UTF8, "snow \xE2\x98\x83\n", "snow \xE2\x98\x83\r\n"},
        {CP_UTF8, "bad \xFF\n", std::nullopt}, // not UTF-8 at all
        {1252, "bad \xC3\n", std::nullopt},
        {1252, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode_record(c.record, c.code_page), c.bytes)
            << "code page " << c.code_page << ": " << c.record;
    }
}

TEST_F(UsageLogWindowsTest, NamesAreWrittenInTheActiveCodePageOrTheRecordIsDropped) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "written for code page 1252; the active code page is " << GetACP();
    }
    auto log = logger();
    log.log_scenario_started("caf\xC3\xA9", "\xE2\x82\xAC Ambulance"); // é and the euro sign
    log.log_scenario_started("snow \xE2\x98\x83 man");                 // no snowman in 1252
    log.log_scenario_started("a\xCE\xB1");                             // nor a Greek alpha
    log.log_scenario_started("next");
    EXPECT_EQ(bytes(log.log_file()), std::string(STAMP) +
                                         "SCENARIO STARTED - caf\xE9 - Agency: \x80 Ambulance\r\n" +
                                         STAMP + "SCENARIO STARTED - next - Agency: Unknown\r\n");
}

TEST_F(UsageLogWindowsTest, AMissingFolderIsNeverCreatedByARecord) {
    const fs::path folder = root_ / "gone";
    EXPECT_FALSE(append_whole_record(folder / "usage_log.txt", "record\n"));
    EXPECT_FALSE(fs::exists(folder));

    auto log = logger();
    fs::remove_all(log.log_dir());
    log.log_app_launch();
    EXPECT_FALSE(fs::exists(log.log_dir()));
}

TEST_F(UsageLogWindowsTest, AFileOpenElsewhereIsSharedAndALockedOneDropsTheRecord) {
    auto log = logger();
    log.log_app_launch("A");

    // An editor or a second copy of the program holding the file open for writing.
    const HANDLE shared = CreateFileW(log.log_file().c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(shared, INVALID_HANDLE_VALUE);
    log.log_scenario_started("while shared", "A");
    CloseHandle(shared);

    const HANDLE locked = CreateFileW(log.log_file().c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    log.log_scenario_started("while locked", "A");
    CloseHandle(locked);

    log.log_session_end(60, "A");
    EXPECT_EQ(bytes(log.log_file()), std::string(STAMP) + "APP LAUNCHED - Agency: A\r\n" + STAMP +
                                         "SCENARIO STARTED - while shared - Agency: A\r\n" + STAMP +
                                         "APP CLOSED - Session Duration: 1m - Agency: A\r\n");
}

// Windows appends a write made through an append-only handle at the end of the file as one
// piece. Wine moves to the end and then writes, so two writers can overwrite each other
// there, and the check is left to Windows.
TEST_F(UsageLogWindowsTest, TwoWritersAppendingAtOnceNeverMixRecords) {
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr) {
        GTEST_SKIP() << "Wine does not append atomically";
    }
    constexpr int per_writer = 500;
    const fs::path file = root_ / "usage_log.txt";
    auto writer = [&file](char who) {
        const std::string name(200, who);
        for (int i = 0; i < per_writer; ++i) {
            append_whole_record(file, name + std::to_string(i) + "\n");
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();

    std::istringstream content(bytes(file));
    std::map<char, int> next;
    int count = 0;
    for (std::string line; std::getline(content, line); ++count) {
        ASSERT_FALSE(line.empty());
        ASSERT_EQ(line.back(), '\r');
        const char who = line[0];
        EXPECT_EQ(line, std::string(200, who) + std::to_string(next[who]++) + "\r");
    }
    EXPECT_EQ(count, 2 * per_writer);
    EXPECT_EQ(next['a'], per_writer);
    EXPECT_EQ(next['b'], per_writer);
}

} // namespace
} // namespace tarn

#endif
