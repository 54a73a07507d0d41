// Starts like the real program (without the agreement and the splash), brings its workers
// into the state named on the command line, closes the main window after a delay and ends
// the way the real program ends. Run by shutdown_test.cpp.
//
// Usage: shutdown_probe <resources> <app-dir> <state> <delay-ms>
//   sleeping  the timed workers sleep between ticks; recognition is unavailable
//   ticking   a trauma scenario runs with the timed workers ticking every millisecond
//   audio     the listen worker waits for audio
//   model     the listen worker is inside a model load that never returns
#include "app/message_sink.h"
#include "app/startup.h"
#include "voice/recognizer.h"
#include "voice/speech.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

class PrintedMessages final : public tarn::MessageSink {
public:
    void show(tarn::MessageKind, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "BOX %s: %s\n", title.c_str(), text.c_str());
    }
};

class Silent final : public tarn::SpeechBackend {
public:
    void say(const std::string&, const std::string&) override {}
};

class NothingHeard final : public tarn::Recognizer {
public:
    bool accept_waveform(std::span<const char>) override { return false; }
    std::string final_result() override { return "{}"; }
};

class QuietMicrophone final : public tarn::Microphone {
public:
    explicit QuietMicrophone(std::atomic<bool>& started) : started_(started) {}
    void start() override { started_ = true; }

private:
    std::atomic<bool>& started_;
};

std::atomic<bool> reached{false};

tarn::ListenSeams seams_for(const std::string& state, tarn::AudioQueue& queue) {
    tarn::ListenSeams seams;
    seams.queue = &queue;
    seams.load_recognizer = [state](const tarn::ConsoleSink&) -> std::unique_ptr<tarn::Recognizer> {
        if (state == "model") {
            reached = true;
            for (;;) {
                std::this_thread::sleep_for(1h);
            }
        }
        if (state == "audio") {
            return std::make_unique<NothingHeard>();
        }
        return nullptr;
    };
    seams.open_microphone = [](tarn::AudioQueue&, int) {
        return std::make_unique<QuietMicrophone>(reached);
    };
    return seams;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shutdown_probe <resources> <app-dir> <state> <delay-ms>\n");
        return 2;
    }
    QApplication application(argc, argv);
    const std::string state = argv[3];
    const int delay_ms = std::stoi(argv[4]);
    Silent silent;
    PrintedMessages messages;

    tarn::StartupOptions options;
    options.messages = &messages;
    options.speech = &silent;
    options.resource_root = std::filesystem::path(argv[1]);
    options.app_dir = std::filesystem::path(argv[2]);
    options.show_agreement = false;
    options.show_splash = false;
    options.tick_interval = state == "ticking" ? std::chrono::milliseconds(1) : 1h;
    options.listen_seams = [state](tarn::AudioQueue& queue) { return seams_for(state, queue); };
    auto program = tarn::start_program(options);
    if (!program) {
        return 3;
    }
    if (state == "sleeping" || state == "ticking") {
        reached = true;
    }
    if (state == "ticking") {
        QComboBox* scenarios = program->app->ui().scenario_combo;
        scenarios->setCurrentIndex(scenarios->findText("911_welfare_check_elderly_01"));
        program->app->load_scenario();
    }

    // Closes the window through its close control once the state is reached, plus the delay.
    QWidget* root = program->root.get();
    auto* watch = new QTimer(root);
    QObject::connect(watch, &QTimer::timeout, root, [watch, root, delay_ms] {
        if (reached) {
            watch->stop();
            QTimer::singleShot(delay_ms, root, &QWidget::close);
        }
    });
    watch->start(1);
    const int status = application.exec();
    tarn::end_program(*program, status);
}
