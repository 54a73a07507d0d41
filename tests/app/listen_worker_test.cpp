#include "app/main_window_ui.h"
#include "app/voice_settings_dialog.h"
#include "app_fixture.h"
#include "voice/audio_queue.h"
#include "voice/listen_loop.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace tarn::testing {
namespace {

// Each block holds the words of one utterance; every block ends one.
class WordsRecognizer final : public Recognizer {
public:
    bool accept_waveform(std::span<const char> block) override {
        last_ = std::string(block.begin(), block.end());
        std::erase(last_, '\0'); // silence holds no words
        return true;
    }
    std::string final_result() override { return R"({"text": ")" + last_ + "\"}"; }

private:
    std::string last_;
};

class SilentMicrophone final : public Microphone {
public:
    void start() override {}
};

class ListenWorkerTest : public AppFixture {
protected:
    // The real listen worker thread, with a scripted recogniser and microphone.
    TarnwickSimApp& make_listening_app(bool recogniser_loads, std::string open_error = {}) {
        queue_ = std::make_shared<AudioQueue>();
        return make_app([this, recogniser_loads, open_error](AppServices& services) {
            services.start_workers = true;
            services.tick_interval = std::chrono::hours(1);
            services.audio_queue = queue_;
            services.listen_seams = [recogniser_loads, open_error](AudioQueue& queue) {
                ListenSeams seams;
                seams.queue = &queue;
                seams.load_recognizer =
                    [recogniser_loads](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
                    if (!recogniser_loads) {
                        return nullptr;
                    }
                    return std::make_unique<WordsRecognizer>();
                };
                seams.open_microphone = [open_error](AudioQueue&,
                                                     int) -> std::unique_ptr<Microphone> {
                    if (!open_error.empty()) {
                        throw std::runtime_error(open_error);
                    }
                    return std::make_unique<SilentMicrophone>();
                };
                return seams;
            };
        });
    }

    void say(const std::string& words) { queue_->push(AudioBlock(words.begin(), words.end())); }

    // Runs posted calls until the transcript holds `text`. No time limit, which a loaded
    // machine could overrun: a line that never comes is failed by the test runner's limit.
    void wait_for_transcript(const QString& text) {
        for (;;) {
            QCoreApplication::processEvents();
            if (app_->ui().output->toPlainText().contains(text)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Runs posted calls until the microphone button says `text`; no time limit, as above.
    void wait_for_mic(const QString& text) {
        while (app_->ui().mic_mute_btn->text() != text) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::shared_ptr<AudioQueue> queue_;
};

TEST_F(ListenWorkerTest, UtterancesReachTheTranscriptAndThePatientInOrder) {
    write_scenario("talk", R"({"assessment": {"medications": "Just aspirin."}})");
    make_listening_app(true);
    say("Hello");
    wait_for_transcript("HEARD: hello");
    start("talk");
    say("What Medications do you take");
    wait_for_transcript("PATIENT: Just aspirin.");
    QString text = app_->ui().output->toPlainText();
    EXPECT_LT(text.indexOf("HEARD: what medications do you take"),
              text.indexOf("PATIENT: Just aspirin."));
    EXPECT_EQ(speech_.spoken.back(), (Spoken{"Just aspirin.", "male"}));
}

TEST_F(ListenWorkerTest, AMissingRecogniserLeavesTheWarningAndEverythingElseWorks) {
    write_scenario("talk", "{}");
    make_listening_app(false);
    wait_for_transcript("WARNING: Voice recognition failed to load");
    EXPECT_EQ(console_, (std::vector<std::string>{
                            "Failed to initialize Vosk. Speech recognition disabled."}));
    start("talk");
    EXPECT_TRUE(app_->session_snapshot().running);
}

TEST_F(ListenWorkerTest, ClosingEndsTheWorkerWhileItWaitsForAudio) {
    make_listening_app(true);
    say("first");
    wait_for_transcript("HEARD: first");
    app_.reset(); // must return at once although the worker waits on the queue
    EXPECT_TRUE(queue_->closed());
}

// Half duplex: the patient's answer, coming back into the microphone while it is said and
// as the room's echo in the tail after, is dropped before the recogniser; a question after
// the tail is heard and answered.
TEST_F(ListenWorkerTest, TheProgramsOwnAnswerIsNeverHeardButTheNextQuestionIs) {
    write_scenario("talk", R"({"assessment": {"medications": "Just aspirin.",
                                             "onset": "About an hour ago."}})");
    speech_.hold_ends = true;
    make_listening_app(true);
    start("talk");
    speech_.end_all(); // whatever Start said
    clock_.advance(1.0);
    say("what medications do you take");
    wait_for_transcript("PATIENT: Just aspirin.");
    while (speech_.held() == 0) {
        std::this_thread::yield();
    }
    say("just aspirin"); // through the loudspeaker, while it is said
    speech_.end_all();
    clock_.advance(SPEAKING_TAIL_S / 2);
    say("just aspirin"); // the echo, in the tail
    clock_.advance(SPEAKING_TAIL_S);
    say("when did this start");
    wait_for_transcript("PATIENT: About an hour ago.");
    const QString text = app_->ui().output->toPlainText();
    EXPECT_EQ(text.count("HEARD: "), 2) << text.toStdString();
    EXPECT_FALSE(text.contains("HEARD: just aspirin")) << text.toStdString();
}

// The microphone button and the voice status line say what the worker could start.
TEST_F(ListenWorkerTest, TheMicButtonAndStatusLineTellWhatListens) {
    const QString none = QString::fromUtf8("Voice: none \u2014 type questions below");
    struct Case {
        const char* name;
        bool recogniser_loads;
        const char* open_error;
        QString mic;
        QString colour;
        QString status;
        QString tooltip; // its start
    };
    const Case cases[] = {
        {"listening", true, "", "Mic: LIVE", "green", "Voice: Vosk", ""},
        {"no microphone", true, "Invalid device", "Mic: UNAVAILABLE", "gray", none,
         "The microphone could not be opened: Invalid device"},
        {"no recogniser", false, "", "Mic: UNAVAILABLE", "gray", none,
         "No speech recogniser could be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_listening_app(c.recogniser_loads, c.open_error);
        if (c.mic == "Mic: LIVE") {
            say("hello"); // heard only once the microphone listens
            wait_for_transcript("HEARD: hello");
        } else {
            wait_for_mic(c.mic);
        }
        QPushButton* mic = app_->ui().mic_mute_btn;
        EXPECT_EQ(mic->text(), c.mic);
        EXPECT_EQ(button_text_colour(mic), c.colour);
        EXPECT_EQ(mic->toolTip().left(c.tooltip.size()), c.tooltip) << mic->toolTip().toStdString();
        EXPECT_EQ(app_->ui().voice_status->text(), c.status);
        mic->click();
        EXPECT_EQ(mic->text(), "Mic: MUTED");
        mic->click();
        EXPECT_EQ(mic->text(), c.mic);
        app_.reset();
    }
}

// Push to talk, chosen in Voice Settings: only what is said while Space is held reaches the
// patient, and for a short tail after; the microphone button tells the mode, and a focused
// button is not pressed by the talk key.
TEST_F(ListenWorkerTest, PushToTalkHearsOnlyWhileSpaceIsHeld) {
    make_listening_app(true);
    app_->open_voice_settings();
    VoiceSettingsDialog* dialog = app_->voice_settings_dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->push_to_talk_box()->setChecked(true);
    dialog->accept();
    EXPECT_TRUE(app_->voice_options().push_to_talk);
    wait_for_mic("Mic: HOLD SPACE");

    QPushButton* mic = app_->ui().mic_mute_btn;
    auto space = [mic](QEvent::Type type) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, " ");
        QCoreApplication::sendEvent(mic, &key);
    };
    say("not meant for the patient");
    space(QEvent::KeyPress);
    EXPECT_EQ(mic->text(), "Mic: TALKING");
    say("for the patient");
    wait_for_transcript("HEARD: for the patient");
    space(QEvent::KeyRelease);
    EXPECT_EQ(mic->text(), "Mic: HOLD SPACE");
    clock_.advance(TALK_KEY_TAIL_S * 2);
    say("after the key came up");
    space(QEvent::KeyPress);
    say("marker");
    wait_for_transcript("HEARD: marker");
    space(QEvent::KeyRelease);

    const QString text = app_->ui().output->toPlainText();
    EXPECT_EQ(text.count("HEARD: "), 2) << text.toStdString();
    EXPECT_FALSE(app_->mic_muted()) << "Space pressed the focused button";
}

} // namespace
} // namespace tarn::testing
