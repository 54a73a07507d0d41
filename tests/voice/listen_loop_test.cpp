/*
 * Runs the listen worker on a real thread with a fake microphone and, in all but one test, fake
 * recogniser loaders, and checks what it reports, in which order, and when it stops. A test fills
 * the Harness queue with text commands; run_listen_loop takes them as audio blocks,
 * ScriptedRecognizer turns them into speech, results, errors or a close, and the seams record the
 * effects. The worker writes those records without a lock, so they are read only after it has been
 * joined. A script that gets as far as listening must have the queue closed, or the loop waits for
 * ever.
 */
#include "support/console.h"
#include "voice/listen_loop.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarn {
namespace {

using Lines = std::vector<std::string>;

// One char of audio for each character of text. accept_waveform rebuilds the command from the same
// bytes, so the scripts work only if the loop passes a block on whole and unchanged.
AudioBlock block_of(const std::string& text) {
    return AudioBlock(text.begin(), text.end());
}

// Reads each block as a command: "end:<result>" ends an utterance whose final result is
// <result>, "bad" is rejected, "close" closes the queue as the program does when it ends;
// anything else is speech that goes on.
class ScriptedRecognizer final : public Recognizer {
public:
    explicit ScriptedRecognizer(AudioQueue& queue, int frames = FRAMES_PER_BLOCK)
        : queue_(queue), frames_(frames) {}

    bool accept_waveform(std::span<const char> block) override {
        const std::string command(block.begin(), block.end());
        if (command == "bad") {
            throw std::runtime_error("block rejected");
        }
        if (command == "close") {
            // Closing from the worker's own thread fixes the stopping point without a race: blocks
            // ahead of "close" are handled, those behind it are not. The block itself then counts
            // as speech that goes on.
            queue_.close();
        }
        if (command.starts_with("end:")) {
            // Drops the four characters of "end:", so "end:{}" leaves "{}". The text waits here
            // until the loop, told true, asks for final_result.
            pending_ = command.substr(4);
            return true;
        }
        return false;
    }
    std::string final_result() override { return pending_; }
    int frames_per_block() const override { return frames_; }

private:
    AudioQueue& queue_;
    int frames_;
    std::string pending_;
};

// Kept apart from the microphone because the loop owns and destroys that object; the log belongs
// to the Harness and can still be read afterwards.
struct MicrophoneLog {
    int opened = 0;
    int frames_per_block = 0;
    bool started = false;
    bool closed = false;
    // Fulfilled by start(). A promise can be set only once, so one Harness serves one started
    // microphone.
    std::promise<void> listening;
};

class FakeMicrophone final : public Microphone {
public:
    FakeMicrophone(MicrophoneLog& log, std::string start_error)
        : log_(log), start_error_(std::move(start_error)) {}
    // The loop closes its capture by destroying it, so this flag shows that it let go of the
    // microphone, also after start() threw.
    ~FakeMicrophone() override { log_.closed = true; }
    void start() override {
        // Fails before the log is touched, so a failed start leaves started false and listening
        // unset.
        if (!start_error_.empty()) {
            throw std::runtime_error(start_error_);
        }
        log_.started = true;
        // Comes last, so a thread woken by it finds started already true.
        log_.listening.set_value();
    }

private:
    MicrophoneLog& log_;
    std::string start_error_;
};

// The listen worker with recorded effects. Run it with run(): on a thread of its own, and
// waited for without a time limit, which a loaded machine could overrun; a loop that never
// ends is stopped, and failed, by the test runner's limit.
struct Harness {
    AudioQueue queue;
    Lines console;
    Lines transcript;
    Lines results;
    std::vector<ListenState> states;
    MicrophoneLog microphone;
    bool load_fails = false;
    int recognizer_frames = FRAMES_PER_BLOCK;
    std::string open_error;
    std::string start_error;
    ListenSeams seams;

    // The seams hold this and the address of queue, so a Harness must stay where it was built.
    // They read the settings when the worker calls them, so a test may still set load_fails, the
    // errors or the frames after construction, as long as it does so before the run.
    Harness() {
        seams.queue = &queue;
        seams.load_recognizer = [this](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
            if (load_fails) {
                return nullptr;
            }
            return std::make_unique<ScriptedRecognizer>(queue, recognizer_frames);
        };
        seams.open_microphone = [this](AudioQueue& target,
                                       int frames) -> std::unique_ptr<Microphone> {
            // Compares addresses: the microphone must feed the very queue the loop reads.
            EXPECT_EQ(&target, &queue);
            // Counted before a possible throw, so this is the number of attempts: 1 even when no
            // stream opens.
            ++microphone.opened;
            microphone.frames_per_block = frames;
            if (!open_error.empty()) {
                throw std::runtime_error(open_error);
            }
            return std::make_unique<FakeMicrophone>(microphone, start_error);
        };
        seams.append_transcript = [this](const std::string& text) { transcript.push_back(text); };
        seams.handle_final_result = [this](const std::string& result) {
            // Thrown before the result is recorded, so a failed utterance shows up in the console
            // lines and not in results.
            if (result == "boom") {
                throw std::runtime_error("utterance failed");
            }
            results.push_back(result);
        };
        seams.console = [this](const std::string& line) { console.push_back(line); };
        seams.report_state = [this](const ListenState& state) { states.push_back(state); };
    }

    void push(const std::vector<std::string>& commands) {
        for (const auto& command : commands) {
            queue.push(block_of(command));
        }
    }

    void run() {
        std::packaged_task<void()> task([this] { run_listen_loop(seams); });
        auto ended = task.get_future();
        std::thread worker(std::move(task));
        worker.join();
        // The packaged task keeps an exception that escapes the loop, which would end the whole
        // process if it left a bare thread. get() rethrows it here, in the test's own thread, once
        // the worker is joined.
        ended.get();
    }
};

TEST(ListenLoopTest, EachFailureEndsTheWorkerWithItsLinesAndWarning) {
    struct Case {
        const char* name;
        bool load_fails;
        const char* open_error;
        const char* start_error;
        Lines console;
        Lines transcript;
        int opened;
        std::vector<ListenState> states; // reported, for the instructor
    };
    // Reported once a recogniser is in and before the microphone is tried, so both stream failures
    // show this state first and their Failed state second.
    const ListenState loaded{ListenRecognizer::Primary, ListenCapture::Pending, ""};
    const Case cases[] = {
        {"recogniser does not load",
         true,
         "",
         "",
         {"Failed to initialize Vosk. Speech recognition disabled."},
         {"WARNING: Voice recognition failed to load\n"},
         0,
         {{ListenRecognizer::None, ListenCapture::Failed,
           "No speech recogniser could be loaded."}}},
        {"no stream opens",
         false,
         "Invalid device",
         "",
         {"Audio stream error: Invalid device"},
         {"WARNING: Could not open microphone\n"},
         1,
         {loaded,
          {ListenRecognizer::Primary, ListenCapture::Failed,
           "The microphone could not be opened: Invalid device"}}},
        {"stream does not start",
         false,
         "",
         "Device unavailable",
         {"Audio stream error: Device unavailable"},
         {},
         1,
         {loaded,
          {ListenRecognizer::Primary, ListenCapture::Failed,
           "The microphone could not be opened: Device unavailable"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        harness.load_fails = c.load_fails;
        harness.open_error = c.open_error;
        harness.start_error = c.start_error;
        // An utterance already waiting shows that the worker ends before it reads a block;
        // otherwise this text would turn up in results.
        harness.push({"end:{\"text\":\"unheard\"}"});
        harness.run();
        EXPECT_EQ(harness.console, c.console);
        EXPECT_EQ(harness.transcript, c.transcript);
        EXPECT_EQ(harness.microphone.opened, c.opened);
        EXPECT_EQ(harness.states, c.states);
        EXPECT_FALSE(harness.microphone.started);
        // A microphone object exists only if opening succeeded. The second row also counts one
        // opening but threw before making the object, so closed is true in the third row alone.
        EXPECT_EQ(harness.microphone.closed, c.opened == 1 && !c.open_error[0]);
        EXPECT_TRUE(harness.results.empty());
        // A worker that fails on its own leaves the queue open.
        EXPECT_FALSE(harness.queue.closed());
    }
}

// Vosk first, the fallback only when Vosk gives nothing, the warning only when neither
// loads; the worker listens with whichever loaded.
TEST(ListenLoopTest, TheFallbackListensOnlyWhenTheFirstRecogniserFails) {
    struct Case {
        const char* name;
        bool first_loads;
        bool fallback_loads;
        Lines console;
        Lines transcript;
        int fallback_loaded;
        Lines results;
        std::vector<ListenState> states;
    };
    const std::string fallback_line = FALLBACK_LISTENING_LINE;
    using enum ListenRecognizer;
    using enum ListenCapture;
    const Case cases[] = {
        {"first loads",
         true,
         true,
         {},
         {},
         0,
         {"{\"text\":\"heard\"}"},
         {{Primary, Pending, ""}, {Primary, Started, ""}}},
        {"fallback loads",
         false,
         true,
         {},
         {fallback_line},
         1,
         {"{\"text\":\"heard\"}"},
         {{Fallback, Pending, ""}, {Fallback, Started, ""}}},
        {"neither loads",
         false,
         false,
         {"PocketSphinx initialization error: no model",
          "Failed to initialize Vosk. Speech recognition disabled."},
         {"WARNING: Voice recognition failed to load\n"},
         1,
         {},
         // The last line the loaders wrote says why.
         {{None, Failed,
           "No speech recogniser could be loaded: PocketSphinx initialization error: no model"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness harness;
        harness.load_fails = !c.first_loads;
        int fallback_loaded = 0;
        harness.seams.load_fallback_recognizer =
            [&](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
            ++fallback_loaded;
            if (!c.fallback_loads) {
                // The two loaders fail differently: the first returns null and writes nothing
                // here, while this exception has to be caught by the loop and turned into the
                // PocketSphinx console line, whose text then ends up in the reported state.
                throw std::runtime_error("no model");
            }
            return std::make_unique<ScriptedRecognizer>(harness.queue);
        };
        harness.push({"end:{\"text\":\"heard\"}", "close"});
        harness.run();
        EXPECT_EQ(harness.console, c.console);
        EXPECT_EQ(harness.transcript, c.transcript);
        EXPECT_EQ(fallback_loaded, c.fallback_loaded);
        EXPECT_EQ(harness.results, c.results);
        EXPECT_EQ(harness.states, c.states);
        // In this table a row without results is the one where nothing loaded, and then the
        // microphone must not be tried at all.
        EXPECT_EQ(harness.microphone.opened, c.results.empty() ? 0 : 1);
    }
}

// A null recogniser would normally send the worker on to the fallback. The closed queue has to be
// noticed first, so that ending the program does not wait for a second model to load.
TEST(ListenLoopTest, ClosingWhileTheFirstModelLoadsSkipsTheFallback) {
    Harness harness;
    harness.seams.load_recognizer = [&harness](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
        harness.queue.close();
        return nullptr;
    };
    bool fallback_tried = false;
    harness.seams.load_fallback_recognizer =
        [&](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
        fallback_tried = true;
        return std::make_unique<ScriptedRecognizer>(harness.queue);
    };
    harness.run();
    EXPECT_FALSE(fallback_tried);
    EXPECT_EQ(harness.microphone.opened, 0);
}

// "bad" throws in the recogniser and "end:boom" in the handler; each costs one console line and
// the loop goes on. "end:{}" is handed over like any other result, because the loop does not judge
// its content. The last block is already queued when "close" is handled and is still dropped.
TEST(ListenLoopTest, UtterancesAreHandedOverInOrderAndAnErrorCostsOneBlockOnly) {
    Harness harness;
    harness.push({"hum", "end:{\"text\":\"One\"}", "bad", "hum", "end:{\"text\":\"two\"}",
                  "end:boom", "end:{}", "close", "end:{\"text\":\"after close\"}"});
    harness.run();
    EXPECT_EQ(harness.results, (Lines{"{\"text\":\"One\"}", "{\"text\":\"two\"}", "{}"}));
    EXPECT_EQ(harness.console,
              (Lines{"LISTEN LOOP ERROR: block rejected", "LISTEN LOOP ERROR: utterance failed"}));
    EXPECT_TRUE(harness.transcript.empty());
    EXPECT_TRUE(harness.microphone.started);
    EXPECT_TRUE(harness.microphone.closed);
}

// Vosk keeps the capture's own block; a recogniser that notices silence sooner with
// smaller blocks gets them.
TEST(ListenLoopTest, TheMicrophoneCapturesInTheBlockTheRecogniserAsksFor) {
    // With the default size alone, a loop that passed a constant would pass too; 1440 shows that
    // the recogniser's own number reaches open_microphone.
    for (const int frames : {FRAMES_PER_BLOCK, 1440}) {
        Harness harness;
        harness.recognizer_frames = frames;
        harness.push({"close"});
        harness.run();
        EXPECT_EQ(harness.microphone.opened, 1);
        EXPECT_EQ(harness.microphone.frames_per_block, frames);
    }
}

TEST(ListenLoopTest, ClosingTheQueueEndsAWaitingLoopAndClosesTheMicrophone) {
    Harness harness;
    // Harness::run() would join at once, but here the queue must be closed from outside while the
    // worker waits on it.
    std::packaged_task<void()> task([&] { run_listen_loop(harness.seams); });
    auto ended = task.get_future();
    std::thread worker(std::move(task));
    // Without this wait the 50 ms below could be spent on loading instead of on a loop that is
    // listening.
    harness.microphone.listening.get_future().wait();
    // A timeout is the wanted outcome: with an empty queue the loop must still be running. A slow
    // machine cannot make this fail, since delay only keeps the loop running longer.
    EXPECT_EQ(ended.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    harness.queue.close();
    ended.wait(); // a loop that the close does not end hangs here until the runner's limit
    worker.join();
    EXPECT_TRUE(harness.microphone.closed);
}

// Here the recogniser does load, so only a look at the queue between loading and opening keeps the
// microphone shut. The empty console shows that such an ending is not reported as a failure.
TEST(ListenLoopTest, ClosingWhileTheModelLoadsNeverOpensTheMicrophone) {
    Harness harness;
    harness.seams.load_recognizer = [&harness](const ConsoleSink&) -> std::unique_ptr<Recognizer> {
        harness.queue.close();
        return std::make_unique<ScriptedRecognizer>(harness.queue);
    };
    harness.run();
    EXPECT_EQ(harness.microphone.opened, 0);
    EXPECT_TRUE(harness.console.empty());
}

TEST(ListenLoopTest, AMissingModelFolderLeavesTheMicrophoneClosed) {
    const std::filesystem::path missing =
        std::filesystem::path(::testing::TempDir()) / "no-such-model-folder";
    Harness harness;
    // Only the real loader is taken from these seams; the fake microphone and the recording
    // outputs stay in place.
    ListenSeams real = vosk_listen_seams(harness.queue, missing);
    harness.seams.load_recognizer = real.load_recognizer; // and no fallback
    harness.run();
    // The first two lines come from the real loader through the sink it is given, the third from
    // the loop itself.
    EXPECT_EQ(harness.console, (Lines{"Loading model from: " + missing.string(),
                                      "No Vosk model installed at: " + missing.string(),
                                      "Failed to initialize Vosk. Speech recognition disabled."}));
    EXPECT_EQ(harness.transcript, (Lines{"WARNING: Voice recognition failed to load\n"}));
    EXPECT_EQ(harness.microphone.opened, 0);
}

} // namespace
} // namespace tarn
