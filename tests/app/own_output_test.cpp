/*
 * Runs two applications side by side on one clock and one resource folder, and checks that what
 * one says or logs stays out of the other's recorders. The fixture supplies the first application;
 * the second is built by hand with its own window, messages, speech and console. Workers are off
 * in the second, and the test calls the worker ticks itself.
 */
#include "app_fixture.h"
#include "voice/understanding.h"

#include <filesystem>
#include <fstream>

namespace tarn::testing {
namespace {

// Two application objects in one process: each one's speech, and its console lines from
// its start-up, its operations and its patient monitor, reach its own sinks and no other.
class OwnOutputTest : public AppFixture {
protected:
    TarnwickSimApp& make_second_app() {
        other_window_ = std::make_unique<MainWindow>();
        AppServices services;
        services.clock = &clock_;
        services.messages = &other_messages_;
        services.speech = &other_speech_;
        services.resource_root = resources();
        services.agency_name = "Other Agency";
        services.start_workers = false;
        services.console = [this](const std::string& line) { other_console_.push_back(line); };
        other_app_ = std::make_unique<TarnwickSimApp>(other_window_.get(), std::move(services));
        return *other_app_;
    }

    // The second application borrows the fixture's clock as well as its own window, so it has to
    // go before either of them.
    void TearDown() override {
        other_app_.reset();
        other_window_.reset();
        AppFixture::TearDown();
    }

    RecordingMessages other_messages_;
    RecordingSpeech other_speech_;
    std::vector<std::string> other_console_;
    std::unique_ptr<MainWindow> other_window_;
    std::unique_ptr<TarnwickSimApp> other_app_;
};

TEST_F(OwnOutputTest, EachApplicationObjectSpeaksAndWritesToItsOwnSinks) {
    const std::filesystem::path understanding = resources() / UNDERSTANDING_FILE_NAME;
    std::filesystem::create_directories(understanding.parent_path());
    // Unfinished JSON, read by both applications from the shared folder, so each must log the same
    // single error at start-up.
    std::ofstream(understanding) << "{";
    // Two faults for two log lines: the 7 at progression[0] and the rhythm name. The entry at
    // index 1 is well formed and adds none.
    write_scenario("odd", R"({"baseline": {"pulse": 80, "ecg": "Wobbly"},
                              "progression": [7, {"time": 60, "changes": {"pulse": 1}}]})");
    make_app();
    TarnwickSimApp& other = make_second_app();
    ASSERT_EQ(console_.size(), 1u);
    EXPECT_EQ(console_[0].rfind("UNDERSTANDING FILE ERROR: ", 0), 0u) << console_[0];
    EXPECT_EQ(other_console_, console_);

    start("odd");
    app_->run_worker_ticks(clock_.now() + 1);
    app_->toggle_vitals_visibility();
    app_->open_patient_monitor();
    other.run_worker_ticks(clock_.now() + 1);
    other.open_patient_monitor();
    QCoreApplication::processEvents();

    // Skips the start-up error already checked above.
    EXPECT_EQ(std::vector<std::string>(console_.begin() + 1, console_.end()),
              (std::vector<std::string>{
                  "Scenario value ignored: progression[0] is not an object",
                  "MONITOR: unknown rhythm \"Wobbly\", drawn as sinus rhythm at the current "
                  "rate"}));
    // Still just the start-up error, although this application has also run a tick and opened a
    // monitor.
    EXPECT_EQ(other_console_.size(), 1u);

    EXPECT_EQ(speech_.spoken, (std::vector<Spoken>{{"", "female"}}));
    EXPECT_TRUE(other_speech_.spoken.empty());
    other.quick_patient_speak("Yes.");
    EXPECT_EQ(other_speech_.spoken, (std::vector<Spoken>{{"Yes.", "male"}}));
    EXPECT_EQ(speech_.spoken.size(), 1u);
}

} // namespace
} // namespace tarn::testing
