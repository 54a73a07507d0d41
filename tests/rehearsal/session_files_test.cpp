// The instructor panel's "Session Record" buttons as an instructor presses them: each asks
// where to save through the save dialog, a cancelled dialog writes nothing, the debrief
// opens once written, and "Sessions Folder" shows the folder that keeps the records.
#include "common/temp_folder.h"
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

struct Pressed {
    std::string output;
};

// Runs `lines` after a short session of the "talk" fixture with one panel open.
Pressed press_after_session(const fs::path& work, const std::vector<std::string>& lines) {
    RehearsalOptions options;
    options.resources = TARNSIM_FIXTURES_DIR;
    options.app_dir = work / "app";
    std::ostringstream out;
    Rehearsal rehearsal(options, out);
    for (const char* line : {"select talk", "start", "wait 2", "open-panel"}) {
        rehearsal.run_line(line);
    }
    out.str("");
    for (const auto& line : lines) {
        rehearsal.run_line(line);
    }
    rehearsal.run_line("echo done");
    return {out.str()};
}

TEST(SessionFilesTest, DebriefButtonSavesWhereChosenAndOpensThePage) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const fs::path page = work.path() / "chosen.html";
    const auto pressed =
        press_after_session(work.path(), {"save-as " + page.string(), "press 1 Debrief"});
    EXPECT_EQ(pressed.output, "DIALOG \"Save Debrief\"\nOPEN \"chosen.html\"\nECHO \"done\"\n");
    EXPECT_TRUE(fs::is_regular_file(page));
    EXPECT_TRUE(fs::is_regular_file(work.path() / "chosen.pdf"));
}

TEST(SessionFilesTest, CancelledDialogWritesNothing) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const auto pressed =
        press_after_session(work.path(), {"press 1 Debrief", "press 1 Save Transcript"});
    EXPECT_EQ(pressed.output,
              "DIALOG \"Save Debrief\"\nDIALOG \"Save Transcript\"\nECHO \"done\"\n");
    for (const auto& entry : fs::directory_iterator(work.path())) {
        EXPECT_EQ(entry.path().filename(), "app") << entry.path();
    }
}

TEST(SessionFilesTest, TranscriptThatCannotBeWrittenIsAnErrorBox) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const fs::path folder = work.path() / "a folder";
    fs::create_directories(folder);
    const auto pressed =
        press_after_session(work.path(), {"save-as " + folder.string(), "press 1 Save Transcript"});
    EXPECT_NE(pressed.output.find("BOX Error \"Could not save the transcript:\\n"),
              std::string::npos)
        << pressed.output;
    EXPECT_EQ(pressed.output.find("OPEN"), std::string::npos) << pressed.output;
}

// The folder exists before the first session has ended, so the instructor is never shown
// an error for looking early.
TEST(SessionFilesTest, SessionsFolderButtonOpensTheRecordsFolder) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const auto pressed = press_after_session(work.path(), {"press 1 Sessions Folder"});
    EXPECT_EQ(pressed.output, "OPEN \"sessions\"\nECHO \"done\"\n");
    EXPECT_TRUE(fs::is_directory(work.path() / "app" / "sessions"));
}

} // namespace
} // namespace tarn
