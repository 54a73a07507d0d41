// Every thread of a running exercise at once, for a bounded number of rounds: the real
// progression and decompensation workers on a fast clock, utterances handled from another
// thread as the listen worker does, and the instructor's operations on the GUI thread.
// Built with ThreadSanitizer in CI, where any data race fails the run.
#include "app/main_window.h"
#include "app/message_sink.h"
#include "app/tarnwick_sim_app.h"
#include "common/temp_folder.h"
#include "support/clock.h"
#include "voice/speech.h"

#include <QApplication>
#include <QComboBox>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// A thousand simulated seconds pass in each real second, so a one-millisecond worker
// sleep is one simulated second.
class FastClock final : public Clock {
public:
    double now() const override { return steady_.now() * 1000.0; }

private:
    SteadyClock steady_;
};

class CountingSpeech final : public SpeechBackend {
public:
    void say(const std::string&, const std::string&) override { ++count; }
    // Atomic because speech may be requested from the listener thread and the GUI thread at once.
    std::atomic<int> count{0};
};

class CountingMessages final : public MessageSink {
public:
    void show(MessageKind, const std::string&, const std::string&) override { ++count; }
    // A plain int, unlike the speech counter: boxes shown from two threads at once would
    // themselves be a data race and fail the run.
    int count = 0;
};

// Each pair is a file name without its extension and the JSON written to it. The zero interval and
// zero tick_seconds keep the workers busy, and changes come both as numbers and as signed strings
// such as "+1".
const char* SCENARIOS[][2] = {
    {"interval", R"({"baseline": {"pulse": 90, "spo2": 97.5, "ecg": "Sinus"},
                   "progression": {"interval": 0, "changes": {"pulse": "+1", "spo2": -0.5}},
                   "assessment": {"symptoms": "I feel awful."}})"},
    {"timeline", R"({"baseline": {"pulse": 80, "bgl": 120},
                   "progression": [{"time": 0, "changes": {"pulse": 2}}, {"time": 3, "changes": {"bgl": "-10"}},
                                   {"time": 6, "changes": {"ecg": "Atrial Fibrillation"}}]})"},
    {"trauma", R"({"type": "trauma", "baseline": {"pulse": 110, "systolic": 100},
                 "bleeding_sites": [{"id": 1, "severity": "uncontrolled", "controlled_by": ["tourniquet"],
                                     "on_controlled_response": "Ow!"}],
                 "decompensation": {"enabled": true, "trigger_after_seconds": 1, "tick_seconds": 0,
                                    "vitals_drift_per_tick": {"pulse": 1, "systolic": -1}},
                 "loc_changes": {"deteriorate_after_seconds": 2, "stages": {"deteriorating": "Sleepy..."}},
                 "pain_response": {"head": "Ouch."}})"},
};

TEST(SessionStressTest, WorkersListenerAndInstructorTogether) {
    // QApplication takes argc by reference and keeps using argv, so both must live at least as
    // long as it does.
    static int argc = 1;
    static char name[] = "stress_tests";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first;
    // "offscreen" needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);

    const test::TempFolder temp;
    const fs::path resources = temp.path();
    fs::create_directories(resources / "scenarios");
    for (const auto& scenario : SCENARIOS) {
        std::ofstream(resources / "scenarios" / (std::string(scenario[0]) + ".json"))
            << scenario[1];
    }

    // The clock, the sinks and the counters are declared outside the block below because the app
    // holds pointers and references to them and must be destroyed first. The counters are also
    // read after it is gone.
    FastClock clock;
    CountingSpeech speech;
    CountingMessages messages;
    std::atomic<int> console_lines{0};
    std::atomic<int> appended{0};
    {
        // Locals are destroyed in reverse order, so the app goes before the window it was given.
        MainWindow window;
        AppServices services;
        services.clock = &clock;
        services.messages = &messages;
        services.speech = &speech;
        services.resource_root = resources;
        services.agency_name = "Stress";
        // Taken from the same fast clock as later readings; a start time from a normal clock would
        // mix two time scales in the session's duration.
        services.session_start_time = clock.now();
        services.tick_interval = std::chrono::milliseconds(1);
        services.console = [&console_lines](const std::string&) { ++console_lines; };
        TarnwickSimApp app(&window, std::move(services));
        app.on_transcript_append = [&appended](const std::string&) { ++appended; };

        std::atomic<bool> done{false};
        std::atomic<int> utterances_handled{0};
        // Uses the app by reference, so it has to be joined before the block ends.
        std::thread listener([&] {
            const char* utterances[] = {"what is wrong",
                                        "check your pulse",
                                        "any other injuries",
                                        "check your head",
                                        "hello",
                                        "what's your blood pressure"};
            // About as fast as a recogniser could ever deliver, and bounded, so that
            // the GUI thread's queue of posted lines stays small.
            for (std::size_t i = 0; i < 3000 && !done.load(); ++i) {
                app.handle_heard_text(utterances[i % std::size(utterances)]);
                // i % 7 is 0 for 0, 7, 14 and so on, so the very first pass already delivers an
                // invalid result, and a full run of 3000 delivers 429. This is what the check on
                // console lines at the end relies on.
                app.handle_final_result(i % 7 ? R"({"text": "check your pulse ox"})" : "not json");
                utterances_handled += 2;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

        QComboBox* scenarios = app.ui().scenario_combo;
        for (int round = 0; round < 60; ++round) {
            // The remainder keeps the index valid and cycles through the scenarios. Most rounds
            // load over a scenario that was never ended, so replacing a running one is exercised
            // too.
            scenarios->setCurrentIndex(round % scenarios->count());
            app.load_scenario();
            for (int step = 0; step < 20; ++step) {
                // No event loop runs in this test, so work posted to the GUI thread by the others
                // is delivered only at these calls.
                QCoreApplication::processEvents();
                app.adjust_vital("pulse", 5);
                app.adjust_bp(-10);
                app.force_vital("bp");
                app.respond_exam_region("head");
                // Twenty of these sleeps make a round last at least 6 ms, or 6 simulated seconds,
                // which is the time of the last timeline change.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            app.force_progression();
            // Called whatever scenario is loaded, so it also meets ones without any bleeding
            // sites.
            app.apply_bleed_control("tourniquet");
            app.toggle_vitals_visibility();
            app.quick_patient_speak("Yes.");
            if (round % 3 == 0) {
                app.pause();
                // Asked between pause and resume on purpose of the sequence: the typed question
                // meets a paused session while the listener keeps delivering.
                app.ask_typed("any allergies");
                app.resume();
            }
            // Rounds 0, 5, 10 up to 55 end the session, 12 in all; rounds 0, 15, 30 and 45 also
            // pause and resume before that.
            if (round % 5 == 0) {
                app.end();
            }
            QCoreApplication::processEvents();
        }
        // Lets the listener stop before its 3000 passes are up. The join must follow, since
        // destroying a thread that is still joinable terminates the program.
        done = true;
        listener.join();
        // Delivers what the listener posted just before it finished, so that the counts printed
        // next include it.
        QCoreApplication::processEvents();
        std::printf("stress: 60 rounds of the instructor's operations, %d utterances, %d "
                    "transcript appends, %d speak calls, %d console lines\n",
                    utterances_handled.load(), appended.load(), speech.count.load(),
                    console_lines.load());
    }
    EXPECT_GT(console_lines.load(), 0); // the invalid results were reported
    // Lower bounds rather than exact counts, because the totals depend on how the threads happen
    // to interleave.
    EXPECT_GT(appended.load(), 1000);
    EXPECT_GT(speech.count.load(), 1000);
}

} // namespace
} // namespace tarn
