/*
 * Checks what the session controls do from Start to closing the program, through the output they
 * leave behind. The fixture collects transcript lines, spoken text, usage-log records and message
 * boxes in lists, and a snapshot of the session gives its state, so a test presses a button or
 * calls the app and compares these. The manual clock begins at 5000 seconds, and durations come
 * from advancing it. The later tests also give the app a folder for session records and read back
 * the record and debrief files, including after a crash and on a disk that takes no more data.
 */
#include "app_fixture.h"
#include "common/small_tmpfs.h"
#include "record/session_record.h"
#include "scenario/catalogue.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

namespace tarn::testing {
namespace {

// The escaped quotes around "crushing" must come through the JSON parser unharmed, into both the
// transcript and the spoken text.
const char* CHEST_PAIN = R"({
  "dispatch": "Medic 7, respond to 14 Elm St for a 58-year-old male with \"crushing\" chest pain.",
  "instructor_notes": "Expect 12-lead and aspirin.",
  "baseline": {"pulse": 98, "systolic": 150, "diastolic": 92, "bgl": 110, "spo2": 94.0,
               "etco2": 35, "ecg": "Sinus Tachycardia", "resp_rate": 22}
})";

using SessionControlTest = AppFixture;

TEST_F(SessionControlTest, StartWritesDispatchAndNotesAndSpeaksTheDispatch) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    EXPECT_EQ(transcript_,
              (std::vector<std::string>{
                  "\n========== SCENARIO START ==========\n",
                  "DISPATCH: Medic 7, respond to 14 Elm St for a 58-year-old male with "
                  "\"crushing\" chest pain.\n",
                  "[INSTRUCTOR NOTES]: Expect 12-lead and aspirin.\n"}));
    // The dispatch alone is spoken. The instructor's notes go to the transcript and must not be
    // heard by the trainees.
    EXPECT_EQ(speech_.spoken,
              (std::vector<Spoken>{{"Medic 7, respond to 14 Elm St for a 58-year-old male with "
                                    "\"crushing\" chest pain.",
                                    "female"}}));
    EXPECT_EQ(records_,
              (std::vector<std::string>{"[T] SCENARIO STARTED - chest - Agency: Test Agency"}));
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(session.scenario_name, "chest");
    EXPECT_EQ(session.state.at("resp_rate"), 22);
    // The value the manual clock begins with, taken at the moment of Start.
    EXPECT_EQ(*session.scenario_start_time, 5000.0);
    EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(SessionControlTest, StartWithoutDispatchOrNotesWritesAnEmptyDispatch) {
    // A dispatch that is a number counts as no text, so the line is written with nothing after the
    // colon and an empty text still goes to speech. Empty notes are left out altogether.
    write_scenario("bare", R"({"instructor_notes": "", "dispatch": 911})");
    make_app();
    start("bare");
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n========== SCENARIO START ==========\n",
                                                     "DISPATCH: \n"}));
    EXPECT_EQ(speech_.spoken, (std::vector<Spoken>{{"", "female"}}));
}

TEST_F(SessionControlTest, FailedStartsShowTheirBoxAndChangeNothing) {
    write_scenario("good", CHEST_PAIN);
    write_scenario("broken", R"({"dispatch": )");
    write_scenario("list", R"([1, 2])");
    write_scenario("bom", "\xEF\xBB\xBF{}");
    write_scenario("gone", "{}");
    make_app();
    // Nothing has been chosen yet, which gives the first of the five boxes and starts nothing.
    app_->ui().start_btn->click();
    start("good");
    clock_.advance(30);
    // The file is deleted after the list was filled, so the name can still be chosen and the
    // failure comes at Start.
    std::filesystem::remove(resources() / "scenarios" / "gone.json");
    // Drops what the good start wrote, so that the lists are empty at the end only if the four
    // failed starts added nothing.
    transcript_.clear();
    speech_.spoken.clear();
    records_.clear();

    for (const char* name : {"broken", "list", "bom", "gone"}) {
        start(name);
    }
    ASSERT_EQ(messages_.boxes.size(), 5u);
    EXPECT_EQ(messages_.boxes[0],
              (Box{MessageKind::Warning, "Warning", "Select a scenario first"}));
    // Boxes 1 to 3 belong to the files that exist but cannot be used: broken JSON, an array at the
    // top level, and a file with a byte order mark.
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(messages_.boxes[i].title, "Error");
        EXPECT_EQ(messages_.boxes[i].text.rfind("Could not load scenario:\n", 0), 0u)
            << messages_.boxes[i].text;
        // The heading with its line break is 25 characters long, so the search begins just after
        // it: the reason that follows has to stay on one line.
        EXPECT_EQ(messages_.boxes[i].text.find('\n', 25), std::string::npos);
    }
    // The message shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    auto gone_path = path_to_utf8((resources() / "scenarios" / "gone.json").make_preferred());
    EXPECT_EQ(messages_.boxes[4],
              (Box{MessageKind::Error, "Error", "Scenario file not found:\n" + gone_path}));
    EXPECT_TRUE(transcript_.empty());
    EXPECT_TRUE(speech_.spoken.empty());
    EXPECT_TRUE(records_.empty());
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(session.scenario_name, "good");
    // Still the time of the good start and not 30 seconds later, so a failed start leaves the
    // running session as it was.
    EXPECT_EQ(*session.scenario_start_time, 5000.0);
    EXPECT_EQ(session.state.at("pulse"), 98);
}

TEST_F(SessionControlTest, StartWhileRunningBeginsAfreshWithoutAnEndRecord) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    clock_.advance(100);
    // Start has to work from a paused session too, and must leave the new one running.
    app_->pause();
    start("chest");
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(*session.scenario_start_time, 5100.0);
    // Two start records and nothing between them: replacing a session writes no end record to the
    // usage log.
    EXPECT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[1], "[T] SCENARIO STARTED - chest - Agency: Test Agency");
}

TEST_F(SessionControlTest, PauseAndEndWriteTheirLinesAndEndRecordsOnce) {
    write_scenario("chest", CHEST_PAIN);
    write_scenario("other", "{}");
    make_app();
    // With no session, Pause and End still write their transcript lines, but the usage log gets
    // nothing.
    app_->ui().pause_btn->click();
    app_->ui().end_btn->click();
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n[SCENARIO PAUSED]\n",
                                                     "\n========== SCENARIO END ==========\n"}));
    EXPECT_TRUE(records_.empty());

    start("chest");
    // Choosing another scenario does not touch the running session: the end record below must
    // still name "chest".
    select("other");
    // 754.9 seconds are 12.58 minutes, and the record counts whole minutes, so it says 12m.
    clock_.advance(754.9);
    app_->ui().pause_btn->click();
    app_->ui().end_btn->click();
    // The second End finds no running session and adds no record, so the total stays at one start
    // and one end.
    app_->ui().end_btn->click();
    EXPECT_EQ(records_.back(), "[T] SCENARIO ENDED - chest - Duration: 12m - Agency: Test Agency");
    EXPECT_EQ(records_.size(), 2u);
    auto session = app_->session_snapshot();
    EXPECT_FALSE(session.running);
    EXPECT_FALSE(session.scenario_start_time.has_value());
    EXPECT_EQ(session.scenario_name, "chest");
    // End clears the start time but keeps the last vitals and the scenario's name for the tools
    // that work after it.
    EXPECT_EQ(session.state.at("pulse"), 98);
}

TEST_F(SessionControlTest, MonitorRowShowsValuesOnlyWhenRevealedAndKeepsTheSetting) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"PULSE: ---", "BP: ---/---", "BGL: ---",
                                                         "SPO2: ---", "ETCO2: ---", "ECG: ---"}));
    app_->ui().vitals_toggle_btn->click();
    // Two dashes mean that the values are shown but no scenario has supplied any; three dashes, as
    // above, mean that they are hidden.
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"PULSE: --", "BP: --/--", "BGL: --",
                                                         "SPO2: --", "ETCO2: --", "ECG: --"}));
    EXPECT_EQ(app_->ui().vitals_toggle_btn->text(), "Vitals Display: VISIBLE");
    start("chest");
    app_->pause();
    app_->end();
    // Pausing and ending leave the values in the row. The saturation keeps its decimal, 94.0, as
    // the scenario gives it.
    EXPECT_EQ(monitor_texts(),
              (std::vector<std::string>{"PULSE: 98", "BP: 150/92", "BGL: 110", "SPO2: 94.0",
                                        "ETCO2: 35", "ECG: Sinus Tachycardia"}));
    app_->ui().vitals_toggle_btn->click();
    EXPECT_EQ(monitor_texts()[0], "PULSE: ---");
    EXPECT_EQ(app_->ui().vitals_toggle_btn->text(), "Vitals Display: HIDDEN");
    EXPECT_EQ(transcript_.front(), "\n[VITALS DISPLAY: VISIBLE]\n");
    EXPECT_EQ(transcript_.back(), "\n[VITALS DISPLAY: HIDDEN]\n");
}

TEST_F(SessionControlTest, MicButtonFlipsTextColourAndLines) {
    make_app();
    QPushButton* mic = app_->ui().mic_mute_btn;
    mic->click();
    EXPECT_TRUE(app_->mic_muted());
    EXPECT_EQ(mic->text(), "Mic: MUTED");
    // The colour is set through the style sheet, so the test looks for its name in that text.
    EXPECT_NE(mic->styleSheet().indexOf("red"), -1);
    mic->click();
    EXPECT_FALSE(app_->mic_muted());
    EXPECT_EQ(mic->text(), "Mic: LIVE");
    EXPECT_NE(mic->styleSheet().indexOf("green"), -1);
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n[MIC MUTED]\n", "\n[MIC LIVE]\n"}));
}

TEST_F(SessionControlTest, ClosingWritesOnlyTheCloseRecord) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    // 125.5 seconds give 2 whole minutes. Closing writes its own record in place of the one End
    // writes, so the count is the start record and this one.
    clock_.advance(125.5);
    window_->close();
    EXPECT_EQ(records_.back(), "[T] APP CLOSED - Session Duration: 2m - Agency: Test Agency");
    EXPECT_EQ(records_.size(), 2u);
}

TEST_F(SessionControlTest, TranscriptKeepsEverythingAndFollowsTheEnd) {
    make_app();
    // Puts text into the widget behind the app's back. New lines must be appended after it, which
    // would fail if the app rewrote the widget from a list of its own.
    app_->ui().output->setPlainText("typed by the user");
    // Each call writes its line, even when the session is already paused or, as here, was never
    // started.
    for (int i = 0; i < 60; ++i) {
        app_->pause();
    }
    QString text = app_->ui().output->toPlainText();
    EXPECT_TRUE(text.startsWith("typed by the user\n[SCENARIO PAUSED]"));
    EXPECT_EQ(text.count("[SCENARIO PAUSED]"), 60);
}

// The sessions folder's records, oldest first, and what they hold.
class SessionEndTest : public AppFixture {
protected:
    std::filesystem::path sessions() const { return root_dir_ / "sessions"; }

    // Builds the app with session recording into the given folder, or into the sessions folder
    // when none is given.
    TarnwickSimApp& make_recording_app(std::filesystem::path folder = {}) {
        return make_app([&](AppServices& services) {
            services.records_folder = folder.empty() ? sessions() : folder;
        });
    }

    // Lists the session files with one extension. A missing folder gives an empty list, because
    // the error code is taken and ignored. Record names begin with the date and time, so sorting
    // by name also sorts by age.
    std::vector<std::filesystem::path> files(const std::string& extension) const {
        std::vector<std::filesystem::path> found;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(sessions(), ignored)) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path());
            }
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // Gives the record's last "end" event, or a null value if the file cannot be read or holds no
    // such event; the callers use the null to tell an open record from a finished one.
    static Json last_end(const std::filesystem::path& record) {
        const auto read = read_session_record(record);
        Json end;
        for (const Json& event : read ? read->events : std::vector<Json>{}) {
            if (event.value("event", "") == "end") {
                end = event;
            }
        }
        return end;
    }

    // Reads in binary mode, so that line endings are kept and two files can be compared byte for
    // byte.
    static std::string text_of(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// However a session stops, its record ends with the reason and End's moment, and its
// debrief is written beside it; the transcript and the usage log show what they always did.
TEST_F(SessionEndTest, EverySessionEndsInItsRecordWithItsReason) {
    const struct {
        const char* name;
        // The way the session is stopped. Each case runs it 75 seconds after Start, and the other
        // fields say what must be found afterwards.
        std::function<void()> stop;
        const char* reason;
        std::vector<std::string> usage_after_start; // the usage log's records after Start
        const char* last_line;                      // the transcript's, after the stop
    } cases[] = {
        {"End",
         [this] { app_->end(); },
         "ended",
         {"[T] SCENARIO ENDED - chest - Duration: 1m - Agency: Test Agency"},
         "\n========== SCENARIO END ==========\n"},
        {"Start again",
         [this] { start("chest"); },
         "replaced",
         {"[T] SCENARIO STARTED - chest - Agency: Test Agency"},
         "[INSTRUCTOR NOTES]: Expect 12-lead and aspirin.\n"},
        {"Start another while paused",
         [this] {
             app_->pause();
             start("other");
         },
         "replaced",
         {"[T] SCENARIO STARTED - other - Agency: Test Agency"},
         "DISPATCH: \n"},
        {"close",
         [this] { window_->close(); },
         "closed",
         {"[T] APP CLOSED - Session Duration: 1m - Agency: Test Agency"},
         "[INSTRUCTOR NOTES]: Expect 12-lead and aspirin.\n"},
        {"quit",
         [this] { app_.reset(); },
         "closed",
         {},
         "[INSTRUCTOR NOTES]: Expect 12-lead and aspirin.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with an empty folder, since the counts of records and pages below
        // allow for one session's files.
        std::filesystem::remove_all(sessions());
        write_scenario("chest", CHEST_PAIN);
        write_scenario("other", "{}");
        make_recording_app();
        start("chest");
        clock_.advance(75);
        // Drops the start record, so that what remains was written by the stop itself.
        records_.clear();
        c.stop();
        // After the "quit" case there is no app left to wait on, so its debrief must have been
        // finished by the time the app was destroyed.
        if (app_) {
            app_->wait_for_debriefs();
        }
        EXPECT_EQ(records_, c.usage_after_start);
        EXPECT_EQ(transcript_.back(), c.last_line);
        // The two "replaced" cases leave two records, the old one with its end and the new one
        // still open, so the finished one has to be picked out.
        std::vector<std::filesystem::path> ended; // Start's new record has no end yet
        for (const auto& record : files(".jsonl")) {
            if (!last_end(record).is_null()) {
                ended.push_back(record);
            }
        }
        ASSERT_EQ(ended.size(), 1U);
        const Json end = last_end(ended.front());
        EXPECT_EQ(end.value("reason", ""), c.reason);
        EXPECT_EQ(end.value("t", -1.0), 75.0);
        // The record counts seconds, 75, where the usage log rounds the same time down to 1
        // minute.
        EXPECT_EQ(end.value("seconds", -1), 75);
        const auto pages = files(".html");
        ASSERT_EQ(pages.size(), 1U);
        // The page and the PDF share the record's name and differ in the extension, which is how a
        // debrief is matched to its session.
        EXPECT_EQ(pages.front().stem(), ended.front().stem());
        EXPECT_TRUE(std::filesystem::is_regular_file(
            std::filesystem::path(pages.front()).replace_extension(".pdf")));
        // Releases the app before the next round deletes the sessions folder it was writing to.
        app_.reset();
        transcript_.clear();
        records_.clear();
    }
}

// The END line carries End's moment, in the record and in the saved transcript.
TEST_F(SessionEndTest, TheEndLineCarriesEndsTime) {
    write_scenario("chest", CHEST_PAIN);
    make_recording_app();
    start("chest");
    clock_.advance(100);
    app_->end();
    const auto read = read_session_record(files(".jsonl").front());
    ASSERT_TRUE(read);
    const Json& last = read->events.back();
    EXPECT_EQ(last.value("text", ""), "========== SCENARIO END ==========");
    // 100 seconds after Start, which the saved transcript writes as 1:40. The line must not lose
    // its time because End has already stopped the session.
    EXPECT_EQ(last.value("t", -1.0), 100.0);
    EXPECT_NE(app_->timed_transcript().find("[1:40] ========== SCENARIO END =========="),
              std::string::npos)
        << app_->timed_transcript();
}

// A record that a crash left without an end is finished at the next start, at its last
// event's time, and gets its debrief; one that ended is left as it is.
TEST_F(SessionEndTest, ARecordLeftByACrashIsFinishedAtTheNextStart) {
    std::filesystem::create_directories(sessions());
    const auto crashed = sessions() / "2026-12-15_10-00-00_chest.jsonl";
    const std::string ended = R"({"t":0,"event":"start","scenario":"x"})"
                              "\n"
                              R"({"t":5,"event":"end","seconds":5})"
                              "\n";
    // Two whole events and a third cut off in the middle, as a crash during a write would leave
    // it. The cut line counts as the one that cannot be read, and the end takes its time and wall
    // clock from the second event, at 41.5.
    std::ofstream(crashed, std::ios::binary)
        << R"({"t":0,"wall":"2026-12-15T10:00:00+00:00","event":"start","scenario":"chest","vitals":{"pulse":98}})"
        << "\n"
        << R"({"t":41.5,"wall":"2026-12-15T10:00:41+00:00","event":"line","text":"HEARD: hello"})"
        << "\n{\"t\":4";
    std::ofstream(sessions() / "2026-12-15_09-00-00_x.jsonl", std::ios::binary) << ended;
    make_recording_app();
    app_->finish_interrupted_sessions();
    app_->wait_for_debriefs();
    const Json end = last_end(crashed);
    EXPECT_EQ(end.value("reason", ""), "interrupted");
    EXPECT_EQ(end.value("t", -1.0), 41.5);
    EXPECT_EQ(end.value("wall", ""), "2026-12-15T10:00:41+00:00");
    // The finished record must stay the same to the last byte, and the single page counted below
    // shows that it got no debrief either.
    EXPECT_EQ(text_of(sessions() / "2026-12-15_09-00-00_x.jsonl"), ended);
    const std::string page = text_of(sessions() / "2026-12-15_10-00-00_chest.html");
    EXPECT_NE(page.find("The program stopped during the session"), std::string::npos);
    EXPECT_NE(page.find("1 line cannot be read"), std::string::npos);
    EXPECT_EQ(files(".html").size(), 1U);
    ASSERT_EQ(console_.size(), 1U);
    EXPECT_NE(console_[0].find("interrupted"), std::string::npos);

    // The first call wrote the missing end, so the second finds the record finished and makes no
    // further page.
    app_->finish_interrupted_sessions(); // nothing is left to finish
    app_->wait_for_debriefs();
    EXPECT_EQ(files(".html").size(), 1U);
}

#ifndef _WIN32

// A sessions folder that takes nothing: the window says so once, and the debrief is made
// from the events the program holds, wherever the instructor can write it.
TEST_F(SessionEndTest, AFolderThatTakesNothingIsShownAndTheDebriefStillWritten) {
    const test::SmallTmpfs read_only(root_dir_ / "read-only", 64 * 1024, true);
    // Mounting may not be permitted where the tests run, in which case the test is skipped and not
    // failed.
    if (!read_only.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    write_scenario("chest", CHEST_PAIN);
    make_recording_app(read_only.path());
    start("chest");
    clock_.advance(10);
    app_->end();
    app_->wait_for_debriefs();
    const std::string note =
        "\n[SESSION RECORD CANNOT BE WRITTEN: " + path_to_utf8(read_only.path()) + "]\n";
    // Start and End both have events to write, yet the note appears once and names the folder.
    EXPECT_EQ(std::count(transcript_.begin(), transcript_.end(), note), 1);
    const auto page = root_dir_ / "debrief.html";
    // An empty result means the page was written; the events come from memory, as the folder holds
    // none.
    EXPECT_EQ(app_->write_debrief_to(page), std::nullopt);
    const std::string html = text_of(page);
    EXPECT_NE(html.find("Events missing from the sessions folder"), std::string::npos);
    EXPECT_NE(html.find("========== SCENARIO END =========="), std::string::npos);
}

// The disk fills mid-session: the record keeps whole lines up to there, the window says so
// once, the debrief that cannot be written beside it says so too, and one written elsewhere
// holds every event and notes those missing from the file.
TEST_F(SessionEndTest, AFullDiskMidSessionIsShownAndNothingIsLost) {
    const test::SmallTmpfs disk(root_dir_ / "disk", 64 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here";
    }
    write_scenario("chest", CHEST_PAIN);
    make_recording_app(disk.path());
    start("chest");
    // Filled after Start, so the record file already exists and has its first lines when the space
    // runs out.
    disk.fill();
    // Each reply adds events to the session, 200 times over, so the record is certain to meet the
    // full disk well before End.
    for (int i = 0; i < 200; ++i) {
        app_->respond_exam_region("chest");
    }
    clock_.advance(20);
    app_->end();
    app_->wait_for_debriefs();
    // Delivers what is still queued for this thread, so that a notice posted while the debrief was
    // being written is counted too.
    QCoreApplication::sendPostedEvents();
    // Counts transcript lines by their beginning, because the notices go on with a path.
    const auto shown = [&](const std::string& start) {
        return std::count_if(transcript_.begin(), transcript_.end(),
                             [&](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_EQ(shown("\n[SESSION RECORD CANNOT BE WRITTEN: "), 1);
    EXPECT_EQ(shown("\n[DEBRIEF CANNOT BE WRITTEN: "), 1);
    const auto page = root_dir_ / "debrief.html";
    EXPECT_EQ(app_->write_debrief_to(page), std::nullopt);
    const std::string html = text_of(page);
    EXPECT_NE(html.find("Events missing from the record file"), std::string::npos);
    EXPECT_NE(html.find("========== SCENARIO END =========="), std::string::npos);
    const auto record = app_->session_record_file();
    ASSERT_TRUE(record);
    const auto read = read_session_record(*record);
    ASSERT_TRUE(read);
    // A write that failed halfway must not leave part of a line in the record: what is there can
    // be read to the last line.
    EXPECT_EQ(read->unreadable_lines, 0U);
    // A debrief that could not be finished must not leave its partial file behind on the disk.
    for (const auto& entry : std::filesystem::directory_iterator(disk.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();
    }
}

#endif

} // namespace
} // namespace tarn::testing
