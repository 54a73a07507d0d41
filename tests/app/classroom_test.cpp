// The instructor in control without a microphone: typed questions, the panel's history
// buttons, Resume, the read-only transcript and what the window says about voice and speech.
#include "app/instructor_panel.h"
#include "app/main_window_ui.h"
#include "app/panel_sections.h"
#include "app/question_field.h"
#include "app_fixture.h"
#include "debrief/debrief_summary.h"
#include "record/session_record.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <algorithm>

namespace tarn::testing {
namespace {

// The pulse starts at 100 and rises by 5 after each 30 seconds of running time; the resume test
// counts on these numbers.
const char* SCENARIO = R"({
  "dispatch": "Medic 3, chest pain.",
  "baseline": {"pulse": 100, "systolic": 120},
  "assessment": {"chief_complaint": "My chest.", "onset": "An hour ago.",
                 "medications": "Just aspirin."},
  "progression": {"interval": 30, "changes": {"pulse": 5}}
})";

// Compares the whole label and returns the first match, or nullptr when no button carries that
// text.
QPushButton* find_button(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// sendEvent delivers the press before it returns, so the outcome can be checked on the next line.
void key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, code, modifiers);
    QCoreApplication::sendEvent(widget, &press);
}

// setText replaces whatever the field held; Return then submits it.
void type(QuestionField* field, const QString& text) {
    field->setText(text);
    key(field, Qt::Key_Return);
}

class ClassroomTest : public AppFixture {
protected:
    // The record helpers below read the session's record file, so tests that use them build the
    // application here, with a folder for it.
    TarnwickSimApp& make_recording_app() {
        return make_app([this](AppServices& services) { services.records_folder = root_dir_; });
    }

    // Reads the file afresh at each call and so shows what was written up to that moment.
    std::vector<Json> record_events() const {
        return read_session_record(*app_->session_record_file()).value().events;
    }

    std::vector<Json> heard_events() const {
        std::vector<Json> heard;
        for (const Json& event : record_events()) {
            if (event["event"] == "heard") {
                heard.push_back(event);
            }
        }
        return heard;
    }

    // Advances in steps of one second with a tick after each, so that nothing due in between is
    // jumped over, and delivers posted effects every time. No real time passes.
    void wait(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock_.advance(1.0);
            app_->run_worker_ticks(clock_.now());
            QCoreApplication::processEvents();
        }
    }
};

TEST_F(ClassroomTest, ATypedQuestionIsAnsweredAsHeardWordsAreAlsoWhileMuted) {
    write_scenario("chest", SCENARIO);
    make_recording_app();
    start("chest");
    app_->toggle_mic_mute();
    app_->handle_heard_text("what medications do you take");
    QCoreApplication::processEvents(); // a worker's effects are posted
    // The absence means something only because the posted effects were delivered just before.
    EXPECT_EQ(transcript_text().find("Just aspirin"), std::string::npos) << "muted voice drops";

    QuestionField* field = app_->ui().question;
    EXPECT_EQ(field->placeholderText(), QString::fromUtf8("Ask the patient\u2026"));
    type(field, "What medications do you take?");
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(speech_.spoken.back(), (Spoken{"Just aspirin.", "male"}));
    // The typed line appears in lower case and without its question mark, in the same form as
    // heard words.
    EXPECT_NE(transcript_text().find("\nHEARD: what medications do you take\nPATIENT: Just "
                                     "aspirin.\n"),
              std::string::npos);

    // Up brings the last line back; spaces alone send nothing.
    key(field, Qt::Key_Up);
    EXPECT_EQ(field->text(), "What medications do you take?");
    // Taken before the blank line is sent, so an equal count afterwards shows that nothing was
    // spoken for it.
    const std::size_t said = speech_.spoken.size();
    type(field, "   ");
    EXPECT_EQ(speech_.spoken.size(), said);

    app_->toggle_mic_mute();
    app_->handle_heard_text("when did this start");
    QCoreApplication::processEvents();
    const std::vector<Json> heard = heard_events();
    // Three questions were put, but only the typed one and the one spoken after unmuting count.
    ASSERT_EQ(heard.size(), 2U) << "the muted utterance is not in the record";
    EXPECT_EQ(heard[0]["source"], "typed");
    EXPECT_EQ(heard[0]["understood"], (Json{{"assessment", "medications"}}));
    EXPECT_FALSE(heard[1].contains("source")) << "voice keeps its record unchanged";
}

// One button per assessment category, each counted by the debrief as asked.
TEST_F(ClassroomTest, EveryHistoryButtonAsksAndTheDebriefCountsItAsAsked) {
    // The scenario answers only three assessment categories, yet every button must count: the
    // debrief goes by what was asked, not by what was answered.
    write_scenario("chest", SCENARIO);
    make_recording_app();
    start("chest");
    QWidget* panel = build_instructor_panel(*app_, window_.get());
    const auto questions = history_questions();
    ASSERT_EQ(questions.size(), 13U);
    EXPECT_EQ(questions.front(),
              (std::pair<std::string, std::string>{"symptoms", "Chief complaint"}));
    EXPECT_EQ(questions.back().second, "Orientation");
    for (const auto& [category, label] : questions) {
        // Buttons are found by label, so the panel must show exactly the texts that
        // history_questions() gives.
        QPushButton* button = find_button(panel, QString::fromStdString(label));
        ASSERT_NE(button, nullptr) << label;
        button->click();
    }
    EXPECT_NE(transcript_text().find("\nINSTRUCTOR ASKED: Onset\nPATIENT: An hour ago.\n"),
              std::string::npos);

    const std::vector<Json> heard = heard_events();
    // all_of also holds for an empty list; the per-item check on the summary below covers that
    // case.
    EXPECT_TRUE(std::ranges::all_of(heard, [](const Json& e) { return e["source"] == "panel"; }));
    const DebriefSummary summary =
        summarise_session(*read_session_record(*app_->session_record_file()));
    ASSERT_EQ(summary.history.size(), questions.size());
    for (const FirstDone& item : summary.history) {
        EXPECT_TRUE(item.seconds.has_value()) << item.label << " not counted as asked";
    }
    // The panel is a child of the window but was given the application object, which TearDown
    // destroys before the window. Deleting it here keeps it from outliving that object.
    delete panel;
}

TEST_F(ClassroomTest, ResumeFromThePanelOrCtrlRGoesOnWithoutThePausedTime) {
    write_scenario("chest", SCENARIO);
    make_recording_app();
    start("chest");
    wait(20);
    app_->ui().pause_btn->click();
    // These 100 seconds must not count. The clock stays at 0:20, and the change due at 30 comes
    // only after ten more running seconds: 20 + 9 leaves the pulse at 100, and one more makes it
    // 105.
    wait(100);
    EXPECT_EQ(app_->ui().scenario_clock->text(), "Scenario 0:20 paused");
    QWidget* panel = build_instructor_panel(*app_, window_.get());
    find_button(panel, "Resume")->click();
    EXPECT_EQ(app_->ui().scenario_clock->text(), "Scenario 0:20");
    EXPECT_NE(transcript_text().find("\n[SCENARIO RESUMED]\n"), std::string::npos);
    wait(9);
    EXPECT_EQ(app_->session_snapshot().state.at("pulse"), 100);
    wait(1);
    EXPECT_EQ(app_->session_snapshot().state.at("pulse"), 105) << "30 s of running time";

    // A second pause, so that the shortcut is tried on its own after the panel button.
    app_->ui().pause_btn->click();
    wait(5);
    QShortcut* ctrl_r = nullptr;
    for (QShortcut* shortcut : window_->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence("Ctrl+R")) {
            ctrl_r = shortcut;
        }
    }
    ASSERT_NE(ctrl_r, nullptr);
    // Emitting the signal directly spares the test from needing an active window with keyboard
    // focus.
    emit ctrl_r->activated();
    EXPECT_TRUE(app_->session_snapshot().running);
    std::vector<std::string> kinds;
    for (const Json& event : record_events()) {
        if (event["event"] == "pause" || event["event"] == "resume") {
            kinds.push_back(event["event"]);
        }
    }
    // The record must hold one entry for each pause and resume, in the order they happened,
    // whichever control caused them.
    EXPECT_EQ(kinds, (std::vector<std::string>{"pause", "resume", "pause", "resume"}));
    delete panel;
}

TEST_F(ClassroomTest, TheTranscriptIsReadOnlyKeepsCopyAndTabLeavesIt) {
    make_app();
    // Showing the window and processing events lets the layout settle, so the positions compared
    // below are real ones.
    window_->show();
    QCoreApplication::processEvents();
    QPlainTextEdit* output = app_->ui().output;
    app_->append_output("PATIENT: hello\n");
    output->setFocus();
    key(output, Qt::Key_X);
    key(output, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(output->textCursor().hasSelection()) << "select all still works";
    // With everything selected, Delete would empty an editable field. The comparison that follows
    // covers this key and the X before it.
    key(output, Qt::Key_Delete);
    EXPECT_EQ(output->toPlainText(), "PATIENT: hello\n");
    EXPECT_TRUE(output->isReadOnly());
    EXPECT_TRUE(output->tabChangesFocus());

    // Below the transcript, at its left edge: the question field; the voice status line
    // under the microphone button.
    const MainWindowUi& ui = app_->ui();
    // Maps each widget to the same ancestor, so that heights compare even between different
    // parents. y grows downwards, so a greater value lies lower.
    auto top = [&](QWidget* w) { return w->mapTo(ui.content, QPoint(0, 0)).y(); };
    EXPECT_GT(top(ui.question), top(ui.output));
    EXPECT_EQ(ui.question->mapTo(ui.content, QPoint(0, 0)).x(), 10);
    EXPECT_GT(top(ui.voice_status), top(ui.mic_mute_btn));
    EXPECT_LT(top(ui.voice_status), top(ui.scenario_combo));
}

// A backend whose synthesizer never speaks: every watched text fails.
class FailingSpeech final : public SpeechBackend {
public:
    void say(const std::string&, const std::string&) override { ++said; }
    void say_watched(const std::string& text, const std::string& role,
                     SpeechFailed failed) override {
        say(text, role);
        // The failure is reported before the call returns, once for every watched text.
        failed("no sound card");
    }
    int said = 0;
};

TEST_F(ClassroomTest, AFailedSpeechOutputIsReportedOnceInTheTranscriptAndStatusLine) {
    write_scenario("chest", SCENARIO);
    FailingSpeech failing;
    // Replaces the recording backend that make_app sets by default.
    make_app([&](AppServices& services) { services.speech = &failing; });
    EXPECT_EQ(app_->ui().voice_status->text(),
              QString::fromUtf8("Voice: none \u2014 type questions below"));
    start("chest");
    app_->speak_dispatch();
    QCoreApplication::processEvents();
    // Start speaks the dispatch and speak_dispatch() repeats it, so two failures have to end in a
    // single transcript line.
    EXPECT_EQ(failing.said, 2);
    const std::string text = transcript_text();
    const std::string line = "[SPEECH OUTPUT FAILED: no sound card";
    ASSERT_NE(text.find(line), std::string::npos);
    // The first and the last occurrence are at the same place only if there is just one.
    EXPECT_EQ(text.find(line), text.rfind(line)) << "once";
    EXPECT_EQ(app_->ui().voice_status->text(),
              QString::fromUtf8("Voice: none \u2014 type questions below \u00b7 Speech output "
                                "failed: no sound card"));
    EXPECT_EQ(app_->ui().mic_mute_btn->text(), "Mic: LIVE") << "speech is not the microphone";
}

} // namespace
} // namespace tarn::testing
