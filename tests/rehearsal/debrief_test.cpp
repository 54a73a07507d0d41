// The session record and the debrief made from it, through the real application object:
// what was asked and what was not, a critical action met and one missed, the PDF beside
// the page, and the record with its debrief kept at End.
#include "common/temp_folder.h"
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

using test::file_text;

// Writes the one scenario the first test plays, under the name that "select debrief" uses. Its two
// critical actions are chosen so that the script meets one and leaves the other undone.
void write_scenario(const fs::path& resources) {
    fs::create_directories(resources / "scenarios");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // anything reads it.
    std::ofstream(resources / "scenarios" / "debrief.json") << R"({
  "title": "Chest pain at the depot",
  "dispatch": "Medic 2, chest pain.",
  "baseline": {"pulse": 96, "systolic": 150, "diastolic": 90, "spo2": 95, "ecg": "Sinus Rhythm"},
  "assessment": {"onset": "An hour ago.", "allergies": "None."},
  "wounds_by_region": {"chest": "Nothing to see."},
  "progression": [{"time": 3, "changes": {"pulse": 104}}],
  "critical_actions": [
    {"label": "Ask about onset", "assessment": "onset", "within_seconds": 60},
    {"label": "Examine the abdomen", "exam": "abdomen", "within_seconds": 120}
  ]
})";
}

TEST(DebriefTest, RecordAndDebriefOfAShortSession) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-debrief");
    // The scenario has to be on disk before the Rehearsal is built, because the list that "select"
    // picks from is filled at start-up.
    write_scenario(work.path() / "resources");
    RehearsalOptions options;
    options.resources = work.path() / "resources";
    options.app_dir = work.path() / "app";
    std::ostringstream out;
    Rehearsal rehearsal(options, out);
    // The waits set the times expected below: the onset question comes at 2 seconds, the chest
    // examination at 2 + 3 = 5. Nothing asks about allergies or examines the abdomen.
    for (const char* line : {"select debrief", "start", "wait 2", "hear when did this start",
                             "wait 3", "hear let me check your chest", "end"}) {
        rehearsal.run_line(line);
    }
    const fs::path page = work.path() / "debrief.html";
    rehearsal.run_line("debrief " + page.string());
    EXPECT_NE(out.str().find("DEBRIEF "), std::string::npos) << out.str();

    const std::string html = file_text(page);
    EXPECT_NE(html.find("<h1>Debrief - Chest pain at the depot</h1>"), std::string::npos);
    EXPECT_NE(html.find("Scenario debrief &middot; Started "), std::string::npos);
    EXPECT_EQ(html.find("Started 20"), std::string::npos) << "the raw ISO stamp is shown";
    // Two seconds is well within the 60 allowed, so the same question also meets the first
    // critical action.
    EXPECT_NE(html.find("<td>Onset (O)</td><td class=\"time done\">0:02</td>"), std::string::npos);
    EXPECT_NE(html.find("<td>Allergies (A)</td><td class=\"missed\">not asked</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>Chest</td><td class=\"time done\">0:05</td>"), std::string::npos);
    EXPECT_NE(html.find("<td class=\"done\">met</td>"), std::string::npos);
    // The limit of 120 seconds is printed as 2:00. The session ends at 5 seconds, long before
    // that, yet an action not done by the end counts as missed.
    EXPECT_NE(html.find("<td>Examine the abdomen</td><td class=\"time\">2:00</td><td "
                        "class=\"time\">-</td><td class=\"missed\">missed</td>"),
              std::string::npos);
    // The picture is embedded in the page as a data URI, so the page can be moved without a
    // separate image file.
    EXPECT_NE(html.find("src=\"data:image/png;base64,"), std::string::npos);
    EXPECT_NE(html.find("PATIENT: An hour ago."), std::string::npos);
    // The command names only the page; the PDF takes the same path with another extension. A PDF
    // file starts with these five bytes.
    EXPECT_EQ(file_text(work.path() / "debrief.pdf").substr(0, 5), "%PDF-");

    // End kept the record and wrote its debrief beside it.
    int records = 0;
    for (const auto& entry : fs::directory_iterator(work.path() / "app" / "sessions")) {
        if (entry.path().extension() == ".jsonl") {
            ++records;
            // replace_extension changes the path it is called on, and entry.path() is const, so
            // each check works on a copy.
            EXPECT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".html")));
            EXPECT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".pdf")));
        }
    }
    // The "debrief" command run after End must not add a second record.
    EXPECT_EQ(records, 1);
}

// A program folder that cannot be written keeps the record and its debrief in the per-user
// folder. Permission bits do not stop root, so the folders here refuse everyone: a file
// standing where the sessions folder would be, and procfs, which takes no new folders.
TEST(DebriefTest, ReadOnlyProgramFolderKeepsTheRecordInTheUserFolder) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-debrief");
    fs::create_directories(work.path() / "app");
    std::ofstream(work.path() / "app" / "sessions") << "a file where the folder would be";
    struct Case {
        const char* name;
        fs::path app_dir;
        const char* user;
    };
    // Each case has its own user folder, so the count of one record at the end is not disturbed by
    // the other case.
    for (const Case& c : {Case{"sessions is a file", work.path() / "app", "user-a"},
                          Case{"a filesystem without new folders", "/proc", "user-b"}}) {
        std::error_code error;
        // Tries out whether the folder really refuses. In the first case the name is taken by a
        // file, so create_directory returns false and the case runs. Where the folder does not
        // exist, as /proc on some systems, or the attempt succeeds, the case is skipped and the
        // new folder removed.
        if (!fs::is_directory(c.app_dir) || fs::create_directory(c.app_dir / "sessions", error)) {
            fs::remove(c.app_dir / "sessions", error);
            std::cout << c.name << ": skipped, " << c.app_dir << " can be written here\n";
            continue;
        }
        const fs::path user = work.path() / c.user;
        RehearsalOptions options;
        options.resources = TARNSIM_FIXTURES_DIR;
        options.app_dir = c.app_dir;
        options.user_data_dir = user;
        std::ostringstream out;
        {
            // The block destroys the rehearsal first, so anything it writes while closing is there
            // when the output and the folder are examined.
            Rehearsal rehearsal(options, out);
            for (const char* line : {"select talk", "start", "wait 1", "end", "record"}) {
                rehearsal.run_line(line);
            }
        }
        EXPECT_NE(out.str().find("RECORD {\"event\":\"end\""), std::string::npos)
            << c.name << out.str();
        int records = 0;
        // With the error code, a missing folder gives an empty loop instead of an exception, and
        // the count of 0 then fails below with the case's name.
        for (const auto& entry : fs::directory_iterator(user / "sessions", error)) {
            if (entry.path().extension() == ".jsonl") {
                ++records;
                EXPECT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".html")))
                    << c.name;
                EXPECT_TRUE(fs::exists(fs::path(entry.path()).replace_extension(".pdf"))) << c.name;
            }
        }
        EXPECT_EQ(records, 1) << c.name;
    }
}

// Without a session there is nothing to debrief: the command prints an error line and must not
// leave even an empty page behind.
TEST(DebriefTest, NothingRecordedYet) {
    test::make_qt_app();
    const test::TempFolder work("tarnsim-debrief");
    RehearsalOptions options;
    options.resources = TARNSIM_FIXTURES_DIR;
    options.app_dir = work.path() / "app";
    std::ostringstream out;
    Rehearsal rehearsal(options, out);
    rehearsal.run_line("debrief " + (work.path() / "d.html").string());
    EXPECT_NE(out.str().find("ERROR \"no session has been recorded\""), std::string::npos)
        << out.str();
    EXPECT_FALSE(fs::exists(work.path() / "d.html"));
}

} // namespace
} // namespace tarn
