/*
 * Lets app tests drive the application without a screen, sound or real waiting. What would reach a
 * user or a log lands in plain vectors that a test can compare. A test usually writes its scenario
 * files, calls make_app, then starts a scenario by name. The QApplication is shared by all tests,
 * while window, logger and application object are built anew by make_app.
 */
#pragma once

#include "app/main_window.h"
#include "app/message_sink.h"
#include "app/tarnwick_sim_app.h"
#include "common/temp_folder.h"
#include "support/clock.h"
#include "usage/usage_logger.h"
#include "voice/speech.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tarn::testing {

// One offscreen QApplication for the whole test program.
inline QApplication& qt_app() {
    // Static because QApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Must be set before the constructor runs, which picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

struct Box {
    MessageKind kind;
    std::string title;
    std::string text;
    bool operator==(const Box&) const = default;
};

class RecordingMessages final : public MessageSink {
public:
    void show(MessageKind kind, const std::string& title, const std::string& text) override {
        boxes.push_back({kind, title, text});
    }
    std::vector<Box> boxes;
};

struct Spoken {
    std::string text;
    std::string role;
    bool operator==(const Spoken&) const = default;
};

class RecordingSpeech final : public SpeechBackend {
public:
    void say(const std::string& text, const std::string& role) override {
        spoken.push_back({text, role});
    }
    // Every text ends as soon as it is handed over, unless `hold_ends`: then at end_all().
    void say_until_ended(const std::string& text, const std::string& role, SpeechFailed failed,
                         SpeechEnded ended) override {
        say_watched(text, role, std::move(failed));
        std::lock_guard lock(mutex_);
        if (hold_ends) {
            held_.push_back(std::move(ended));
        } else if (ended) {
            ended();
        }
    }
    void end_all() {
        // The callbacks run after the lock is released, so one that hands over another text can
        // take the mutex again in say_until_ended. A text held during this loop waits for the next
        // end_all().
        std::vector<SpeechEnded> held;
        {
            std::lock_guard lock(mutex_);
            held.swap(held_);
        }
        for (SpeechEnded& ended : held) {
            ended();
        }
    }
    std::size_t held() {
        std::lock_guard lock(mutex_);
        return held_.size();
    }
    std::vector<Spoken> spoken;
    // Setting this back to false does not release callbacks already held; only end_all() does.
    bool hold_ends = false;

private:
    std::mutex mutex_;
    std::vector<SpeechEnded> held_;
};

// The real application object on a real (offscreen) main window, with a clock that moves
// only when told, recorded boxes, speech and console lines, and a usage log in a private
// folder.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets need a QApplication, so it must exist before make_app builds the window.
        qt_app();
        std::filesystem::create_directories(root_dir_ / "resources" / "scenarios");
    }

    void TearDown() override {
        // The application object goes first because it was given raw pointers to the window and
        // the logger.
        app_.reset();
        window_.reset();
        logger_.reset();
    }

    void write_scenario(const std::string& name, const std::string& text) {
        // Binary mode keeps line breaks as given on every platform, so byte counts in the tests
        // hold.
        std::ofstream(root_dir_ / "resources" / "scenarios" / (name + ".json"), std::ios::binary)
            << text;
    }

    std::filesystem::path resources() const { return root_dir_ / "resources"; }

    // `adjust` may change the services before the application object is built.
    TarnwickSimApp& make_app(const std::function<void(AppServices&)>& adjust = {}) {
        logger_ = std::make_unique<UsageLogger>(root_dir_ / "logs");
        // A fixed stamp lets tests compare whole records, such as "[T] SCENARIO STARTED - ...".
        logger_->timestamp = [] { return std::string("T"); };
        logger_->on_record = [this](const std::string& r) { records_.push_back(r); };
        window_ = std::make_unique<MainWindow>();
        AppServices services;
        // The services take plain pointers to fixture members, which outlive the application
        // object because TearDown destroys it earlier.
        services.clock = &clock_;
        services.messages = &messages_;
        services.speech = &speech_;
        services.usage_logger = logger_.get();
        services.resource_root = resources();
        services.agency_name = "Test Agency";
        services.session_start_time = clock_.now();
        // Without worker threads a test runs the ticks itself, at the times it chooses.
        services.start_workers = false;
        // A worker's lines: read them only once a line it posted later has arrived.
        services.console = [this](const std::string& line) { console_.push_back(line); };
        // Runs after the defaults are set, so a test can replace any of them, such as the speech
        // backend.
        if (adjust) {
            adjust(services);
        }
        app_ = std::make_unique<TarnwickSimApp>(window_.get(), std::move(services));
        app_->on_transcript_append = [this](const std::string& t) { transcript_.push_back(t); };
        return *app_;
    }

    void select(const std::string& name) {
        QComboBox* combo = app_->ui().scenario_combo;
        // A name missing from the list gives index -1, which clears the selection instead of
        // failing here.
        combo->setCurrentIndex(combo->findText(QString::fromStdString(name)));
    }

    void start(const std::string& name) {
        select(name);
        app_->ui().start_btn->click();
    }

    std::vector<std::string> monitor_texts() const {
        std::vector<std::string> texts;
        for (QLabel* label : app_->ui().monitor) {
            texts.push_back(label->text().toStdString());
        }
        return texts;
    }

    // Joined into one text so that a search can span lines that were appended separately.
    std::string transcript_text() const {
        std::string all;
        for (const auto& t : transcript_) {
            all += t;
        }
        return all;
    }

    test::TempFolder temp_{"tarnsim-app"};
    // Must stay declared after temp_, whose path initialises it.
    std::filesystem::path root_dir_ = temp_.path();
    ManualClock clock_{5000.0};
    RecordingMessages messages_;
    RecordingSpeech speech_;
    std::unique_ptr<UsageLogger> logger_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TarnwickSimApp> app_;
    std::vector<std::string> transcript_;
    std::vector<std::string> records_;
    std::vector<std::string> console_;
};

} // namespace tarn::testing
