// The instructor panel's "Session Record" buttons as an instructor presses them: each asks
// where to save through the save dialog, a cancelled dialog writes nothing, the debrief
// opens once written, and "Sessions Folder" shows the folder that keeps the records.
#include "common/temp_folder.h"
#include "record/session_record.h"
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"

#include <algorithm>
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

// Two sessions of the class: the button writes the page and the CSV where chosen and opens
// the page; the console's overview takes one day, and a day without a session is an empty
// page, not an error.
TEST(SessionFilesTest, ClassOverviewButtonListsEverySessionOfTheFolder) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const fs::path page = work.path() / "class.html";
    const auto pressed = press_after_session(
        work.path(),
        {"end", "start", "wait 3", "end", "save-as " + page.string(), "press 1 Class Overview",
         "overview " + (work.path() / "none.html").string() + " 1999-01-01"});
    EXPECT_NE(pressed.output.find("DIALOG \"Save Class Overview\"\nOPEN \"class.html\"\n"),
              std::string::npos)
        << pressed.output;
    EXPECT_NE(pressed.output.find("none.html\" 0\nECHO"), std::string::npos) << pressed.output;
    const std::string csv = test::file_text(work.path() / "class.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv; // the heading and two rows
    EXPECT_NE(test::file_text(page).find("<p>2 sessions</p>"), std::string::npos);
    EXPECT_NE(test::file_text(work.path() / "none.html").find("No session was recorded."),
              std::string::npos);
}

using test::file_text;

std::vector<fs::path> files_in(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == extension) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Runs `lines` in a program of its own on the work folder's program folder.
std::string rehearse(const fs::path& work, const std::vector<std::string>& lines) {
    RehearsalOptions options;
    options.resources = TARNSIM_FIXTURES_DIR;
    options.app_dir = work / "app";
    std::ostringstream out;
    {
        Rehearsal rehearsal(options, out);
        for (const auto& line : lines) {
            rehearsal.run_line(line);
        }
    }
    std::string shown;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("LOG ")) {
            shown += line + "\n";
        }
    }
    return shown;
}

// Closing the window mid-session ends the record ("closed") and writes its debrief; after
// a restart "Debrief" offers the sessions folder's latest record, and writes its debrief
// where chosen.
TEST(SessionFilesTest, AfterARestartDebriefChoosesARecord) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    rehearse(work.path(), {"select talk", "start", "wait 3", "close"});
    const fs::path sessions = work.path() / "app" / "sessions";
    const auto records = files_in(sessions, ".jsonl");
    ASSERT_EQ(records.size(), 1U);
    EXPECT_NE(file_text(records[0]).find("\"reason\":\"closed\""), std::string::npos);
    EXPECT_EQ(files_in(sessions, ".html").size(), 1U);
    EXPECT_EQ(files_in(sessions, ".pdf").size(), 1U);

    const fs::path page = work.path() / "chosen.html";
    const std::string shown = rehearse(
        work.path(), {"open-panel", "press 1 Debrief", "choose-record " + records[0].string(),
                      "save-as " + page.string(), "press 1 Debrief"});
    const std::string offered = records[0].filename().string();
    EXPECT_EQ(shown, "PANEL 1\nDIALOG \"Choose a Session Record\" \"" + offered +
                         "\"\nDIALOG \"Choose a Session Record\" \"" + offered +
                         "\"\nDIALOG \"Save Debrief\"\nOPEN \"chosen.html\"\n");
    EXPECT_NE(file_text(page).find("The session was ended by closing the program."),
              std::string::npos);
    EXPECT_EQ(file_text(work.path() / "chosen.pdf").substr(0, 5), "%PDF-");
}

// The save dialog asks about the page; a PDF of the same name beside it is replaced only
// when the instructor says so, and a "no" writes nothing.
TEST(SessionFilesTest, APdfBesideThePageIsReplacedOnlyWhenConfirmed) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const fs::path page = work.path() / "chosen.html";
    std::ofstream(work.path() / "chosen.pdf") << "kept";
    const auto declined =
        press_after_session(work.path(), {"save-as " + page.string(), "press 1 Debrief"});
    EXPECT_EQ(declined.output,
              "DIALOG \"Save Debrief\"\nASK \"Replace PDF\" \"chosen.pdf already "
              "exists beside the page.\\nDo you want to replace it?\"\nECHO \"done\"\n");
    EXPECT_EQ(file_text(work.path() / "chosen.pdf"), "kept");
    EXPECT_FALSE(fs::exists(page));

    const auto confirmed = press_after_session(
        work.path(), {"save-as " + page.string(), "confirm yes", "press 1 Debrief"});
    EXPECT_NE(confirmed.output.find("OPEN \"chosen.html\""), std::string::npos) << confirmed.output;
    EXPECT_EQ(file_text(work.path() / "chosen.pdf").substr(0, 5), "%PDF-");
}

// Start while a session runs ends it in its record ("replaced") and writes its debrief;
// the new session has a record of its own.
TEST(SessionFilesTest, StartTwiceEndsTheFirstRecord) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    const std::string shown =
        rehearse(work.path(), {"select talk", "start", "wait 2", "start", "wait 1", "end"});
    EXPECT_EQ(shown.find("CONSOLE"), std::string::npos) << shown;
    const fs::path sessions = work.path() / "app" / "sessions";
    const auto records = files_in(sessions, ".jsonl");
    ASSERT_EQ(records.size(), 2U);
    std::string reasons;
    for (const auto& record : records) {
        const std::string text = file_text(record);
        const auto at = text.find("\"reason\":\"");
        ASSERT_NE(at, std::string::npos) << text;
        reasons += text.substr(at + 10, text.find('"', at + 10) - at - 10) + " ";
    }
    // "name.jsonl" and "name-2.jsonl": the second sorts first.
    EXPECT_EQ(reasons, "ended replaced ");
    EXPECT_EQ(files_in(sessions, ".html").size(), 2U);
}

// `tarnsim --debrief` as the console runs it: a record becomes a page and a PDF, a file that
// is no record is one error line.
TEST(SessionFilesTest, DebriefFromARecordFile) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-session-files");
    rehearse(work.path(), {"select talk", "start", "wait 2", "end"});
    const auto record = files_in(work.path() / "app" / "sessions", ".jsonl").at(0);
    const fs::path page = work.path() / "out.html";
    std::ofstream(work.path() / "empty.jsonl") << "";
    const std::string shown =
        rehearse(work.path(), {"debrief-from " + record.string() + " " + page.string(),
                               "debrief-from " + (work.path() / "empty.jsonl").string()});
    const std::string empty = (work.path() / "empty.jsonl").string();
    EXPECT_EQ(shown, "DEBRIEF " + Json(page.string()).dump() + "\nERROR " +
                         Json("tarnsim: no events in the session record " + empty).dump() + "\n");
    EXPECT_NE(file_text(page).find("DISPATCH: Medic 4"), std::string::npos);
    EXPECT_EQ(file_text(work.path() / "out.pdf").substr(0, 5), "%PDF-");
}

} // namespace
} // namespace tarn
