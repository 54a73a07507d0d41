// Real audio end to end: a question spoken by a synthetic voice that the program does not
// use for its own output is played into a private sound server, captured by the program's
// own microphone code, heard by its fallback recogniser on the listen worker and answered
// by the patient.
#include "app_fixture.h"

#ifdef __linux__
#include "common/private_pulse.h"
#include "voice/listen_loop.h"
#include "voice/pocketsphinx_recognizer.h"

#include <QPlainTextEdit>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace tarn::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The real microphone, telling the test when its stream runs.
class WatchedMicrophone final : public Microphone {
public:
    WatchedMicrophone(std::unique_ptr<Microphone> inner, std::shared_ptr<std::atomic<bool>> started)
        : inner_(std::move(inner)), started_(std::move(started)) {}
    void start() override {
        inner_->start();
        *started_ = true;
    }

private:
    std::unique_ptr<Microphone> inner_;
    std::shared_ptr<std::atomic<bool>> started_;
};

class SpokenAnswerTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        if (!fallback_recognizer_loader()) {
            GTEST_SKIP() << "this build has no fallback recogniser";
        }
        if (!test::find_program("flite")) {
            GTEST_SKIP() << "needs flite";
        }
        if (auto reason = pulse_.start()) {
            GTEST_SKIP() << *reason;
        }
    }

    // The program's own listen seams, with no Vosk model, so that the fallback listens.
    void make_listening_app() {
        queue_ = std::make_shared<AudioQueue>();
        make_app([this](AppServices& services) {
            services.start_workers = true;
            services.tick_interval = std::chrono::hours(1);
            // Real audio in real time: the capture thread asks the clock whether the
            // program's answer and its tail are over.
            services.clock = &steady_;
            services.session_start_time = steady_.now();
            services.audio_queue = queue_;
            services.listen_seams = [this](AudioQueue& queue) {
                ListenSeams seams = vosk_listen_seams(queue, resources() / "models" / "absent");
                seams.open_microphone = [open = seams.open_microphone,
                                         started = microphone_started_](AudioQueue& q, int frames) {
                    return std::make_unique<WatchedMicrophone>(open(q, frames), started);
                };
                return seams;
            };
        });
    }

    bool wait_until(const std::function<bool()>& done, milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(milliseconds(10));
        }
        return true;
    }

    bool transcript_holds(const QString& text) const {
        return app_->ui().output->toPlainText().contains(text);
    }

    // Speaks `words` into the sink with flite's awb voice, which the program never uses.
    void say(const std::string& words) {
        const fs::path wav = pulse_.dir() / "question.wav";
        const fs::path raw = pulse_.dir() / "question.raw";
        ASSERT_TRUE(pulse_.run({*test::find_program("flite"), "-voice", "awb", "-t", words, "-o",
                                wav.string()}) &&
                    pulse_.to_raw(wav, raw))
            << test::read_text(pulse_.dir() / "tools.log");
        player_ = pulse_.play(raw, "question.log");
    }

    test::PrivatePulse pulse_;
    // Outlives the application object, which the fixture's base ends.
    static inline SteadyClock steady_;
    std::shared_ptr<AudioQueue> queue_;
    std::shared_ptr<std::atomic<bool>> microphone_started_ = std::make_shared<std::atomic<bool>>();
    std::unique_ptr<test::Child> player_;
};

TEST_F(SpokenAnswerTest, AQuestionPlayedIntoTheMicrophoneIsHeardAndThePatientAnswers) {
    write_scenario("talk", R"({"assessment": {"medications": "Just aspirin.",
                                              "onset": "About an hour ago."}})");
    make_listening_app();
    ASSERT_TRUE(wait_until([this] { return microphone_started_->load(); }, milliseconds(120000)))
        << transcript_text();
    EXPECT_TRUE(transcript_holds(QString(FALLBACK_LISTENING_LINE).trimmed()));
    start("talk");

    const struct {
        const char* question;
        const char* answer;
    } cases[] = {
        {"what medications do you take", "PATIENT: Just aspirin."},
        {"when did this start", "PATIENT: About an hour ago."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        say(c.question);
        EXPECT_TRUE(wait_until([&] { return transcript_holds(c.answer); }, milliseconds(60000)))
            << transcript_text();
        player_.reset();
    }
    EXPECT_TRUE(transcript_holds("HEARD: ")) << transcript_text();
}

} // namespace
} // namespace tarn::testing
#endif
