/*
 * Tests speech at two levels. The first tests need no process: they check what a backend is handed
 * and what input a synthesizer would get. The rest are built only on Linux with a fake
 * synthesizer, and start real child processes. The fake leaves files in a folder named by its
 * first argument, with its arguments, input and open descriptors, and a ".done" file that the
 * tests wait for before they read the others. The tests also read /proc to see that children are
 * reaped and descriptors closed.
 */
#include "common/temp_folder.h"
#include "voice/speech.h"
#include "voice/speech_process.h"

#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#if defined(__linux__) && defined(TARNSIM_FAKE_SYNTH)
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>
// Stands for the whole condition above, so that the tests further down are built exactly when
// their headers are included.
#define TARN_TEST_SPEECH_CHILDREN 1
#endif

namespace tarn {
namespace {

// Keeps what it is told to say, in order. The lock lets say() and said() be called from different
// threads.
class RecordingBackend final : public SpeechBackend {
public:
    void say(const std::string& text, const std::string& role) override {
        std::lock_guard lock(mutex_);
        said_.emplace_back(text, role);
    }
    std::vector<std::pair<std::string, std::string>> said() {
        std::lock_guard lock(mutex_);
        // Returns a copy made under the lock, so the caller can go through it while more texts
        // arrive.
        return said_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> said_;
};

TEST(SpeechSeamTest, TheGivenBackendGetsTextAndRoleExactlyAsPassed) {
    RecordingBackend recorder;
    speak_through(recorder, "He said \"stop\".", "female");
    speak_through(recorder, "Empty role", "");
    // An empty text is passed on too; leaving it out is not up to speak_through.
    speak_through(recorder, "", "monitor");

    using Said = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(recorder.said(),
              (Said{{"He said \"stop\".", "female"}, {"Empty role", ""}, {"", "monitor"}}));
}

// Only the plain double quote is taken out. Apostrophes, shell characters, line breaks and the
// UTF-8 curly quotes stay as they are, and a text of nothing but quotes leaves the prefix alone.
TEST(SynthesizerInput, RemovesOnlyDoubleQuotesAfterThePrefix) {
    const SynthesizerVoice voice{.program = "synth", .arguments = {}, .input_prefix = "V\n"};
    const std::pair<std::string, std::string> cases[] = {
        {"He said \"it hurts\" and I'm \"fine\".", "He said it hurts and I'm fine."},
        {"No, that doesn't hurt.", "No, that doesn't hurt."},
        {"BP 120/80; SpO2 98% (room air) - ok? yes! [x] {y} `z` $a \\b",
         "BP 120/80; SpO2 98% (room air) - ok? yes! [x] {y} `z` $a \\b"},
        {"line one\nline two\ttab", "line one\nline two\ttab"},
        {"caf\xc3\xa9 \xe2\x80\x9csmart\xe2\x80\x9d", "caf\xc3\xa9 \xe2\x80\x9csmart\xe2\x80\x9d"},
        {"\"\"\"", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(synthesizer_input(voice, text), "V\n" + expected) << text;
    }
}

} // namespace
} // namespace tarn

#ifdef TARN_TEST_SPEECH_CHILDREN

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits for an event that a sound build always brings: a child's end, its reaping, its
// recording. There is no time limit here, which a loaded machine could overrun; a build
// where the event never comes is stopped, and failed, by the test runner's limit.
void wait_until(const std::function<bool()>& done) {
    while (!done()) {
        std::this_thread::sleep_for(2ms);
    }
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A /proc file, or nothing when its process has gone meanwhile: a stream would throw on
// that read error, and processes come and go all the time on a busy machine.
std::string read_proc_file(const fs::path& path) {
    // O_CLOEXEC keeps this descriptor out of a child that another thread starts at the same
    // moment.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // Files in /proc do not tell their size beforehand, so the text is read until read() returns
    // 0.
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    // After a read error the part already read is dropped, so a caller never sees half a record.
    return n < 0 ? std::string() : text;
}

// Children of this process, alive or zombie, as pid and state letter.
std::map<pid_t, char> children_of_this_process() {
    std::map<pid_t, char> children;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        // Only the entries made up of digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = read_proc_file(entry.path() / "stat");
        // The command name stands in parentheses and may itself hold spaces or parentheses, so the
        // fields are counted from the last one. In "42 (a) b) S 7" this finds state S and parent
        // 7; the first parenthesis would give "b)".
        const auto name_end = stat.rfind(')');
        if (name_end == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(name_end + 1));
        char state = '?';
        pid_t parent = 0;
        if (fields >> state >> parent && parent == getpid()) {
            children[std::stoi(name)] = state;
        }
    }
    return children;
}

// True once every child has exited, whether or not it has been reaped yet.
bool children_ended() {
    // Without any children this is true as well, so children that are already reaped count as
    // ended.
    return std::ranges::all_of(children_of_this_process(),
                               [](const auto& child) { return child.second == 'Z'; });
}

// Waits for the children to end, then for the reaper to collect them: a zombie left behind
// keeps this waiting.
void wait_until_children_reaped() {
    wait_until(children_ended);
    wait_until([] { return children_of_this_process().empty(); });
}

std::size_t open_descriptor_count() {
    // The count includes the descriptor that reading the folder itself needs. It is the same for
    // each call, so only a difference between two counts means anything.
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

// What one fake synthesizer received, as read back from the files it left.
struct Recording {
    std::vector<std::string> arguments;
    std::string input;
    std::map<int, std::string> descriptors; // number -> what it points at
};

class SpeechChildTest : public ::testing::Test {
protected:
    // The children must be gone before their folder is.
    void TearDown() override { wait_until(children_ended); }

    // The folder comes first, then the voice's name, then any extra arguments. A recording's
    // second argument therefore tells which voice was chosen.
    static SynthesizerCommand fake_command(const fs::path& folder,
                                           const std::vector<std::string>& extra = {}) {
        auto voice = [&](const std::string& name) {
            SynthesizerVoice v{.program = TARNSIM_FAKE_SYNTH, .arguments = {folder, name}};
            v.arguments.insert(v.arguments.end(), extra.begin(), extra.end());
            return v;
        };
        return {.male = voice("male-voice"), .female = voice("female-voice")};
    }

    static std::size_t count(const fs::path& folder, const std::string& extension) {
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(folder)) {
            n += entry.path().extension() == extension ? 1u : 0u;
        }
        return n;
    }

    static std::vector<Recording> wait_for_recordings(const fs::path& folder, std::size_t n) {
        // The other files are read only for children that have a ".done" file, so that file has to
        // be the last one a child writes.
        wait_until([&] { return count(folder, ".done") >= n; });
        std::vector<Recording> recordings;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".done") {
                recordings.push_back(load(entry.path()));
            }
        }
        // A folder is listed in no fixed order, so the recordings need not be in the order of the
        // calls.
        return recordings;
    }

    // Taken by value because replace_extension changes the path in place: "x.done" becomes
    // "x.args", then "x.stdin", then "x.fds".
    static Recording load(fs::path stem) {
        Recording recording;
        std::istringstream arguments(read_file(stem.replace_extension(".args")));
        // The arguments are separated by zero bytes, so one that contains a line break stays
        // whole.
        for (std::string argument; std::getline(arguments, argument, '\0');) {
            recording.arguments.push_back(argument);
        }
        recording.input = read_file(stem.replace_extension(".stdin"));
        std::istringstream descriptors(read_file(stem.replace_extension(".fds")));
        int fd = -1;
        for (std::string target;
             descriptors >> fd && std::getline(descriptors >> std::ws, target);) {
            recording.descriptors[fd] = target;
        }
        return recording;
    }

    // Says one text through a fresh folder and returns what the child received.
    Recording say_one(const std::string& text, const std::string& role) {
        // A new folder for each call, so the one recording found there must belong to this text.
        const fs::path folder = dir_ / std::to_string(++calls_);
        fs::create_directory(folder);
        // The backend is gone at the end of this statement, perhaps before the child has finished,
        // so the child must be able to do its work without it.
        ProcessSpeechBackend(fake_command(folder)).say(text, role);
        auto recordings = wait_for_recordings(folder, 1);
        EXPECT_EQ(recordings.size(), 1u) << text;
        return recordings.empty() ? Recording{} : recordings.front();
    }

    test::TempFolder temp_;
    fs::path dir_ = temp_.path();
    int calls_ = 0;
};

TEST_F(SpeechChildTest, TextReachesTheChildOnlyAsStandardInput) {
    // Without O_CLOEXEC a child would inherit this descriptor unless the backend prevents it, and
    // it would then show up as an extra entry in the comparison below.
    const int stray = open("/dev/null", O_RDONLY); // deliberately inheritable
    ASSERT_GE(stray, 0);
    const std::string pwned = (dir_ / "pwned").string();
    // The texts look like options, shell commands and synthesizer markup. Text that reached a
    // shell could create the "pwned" file, and text that reached the command line would change the
    // number of arguments.
    const std::string texts[] = {
        "--help",
        "-v",
        "$(touch " + pwned + ")",
        "`touch " + pwned + "`",
        "; rm -rf " + dir_.string() + " ; touch " + pwned,
        "[[h@l@U]]",
        "first line\n--help\nthird line\n",
        "I'm \"not\" sure.",
        "",
    };
    for (const std::string& text : texts) {
        const Recording recording = say_one(text, "male");
        std::string expected = text;
        // Double quotes are the one thing taken out on the way. The fake voices have no prefix, so
        // the rest must arrive byte for byte.
        std::erase(expected, '"');
        EXPECT_EQ(recording.input, expected);
        ASSERT_EQ(recording.arguments.size(), 2u)
            << text << ::testing::PrintToString(recording.arguments);
        EXPECT_EQ(recording.arguments[1], "male-voice");
        auto descriptors = recording.descriptors;
        // Standard input must be open, but what it points at is left open. Once it is taken out,
        // only the two /dev/null entries may remain.
        EXPECT_EQ(descriptors.erase(0), 1u) << text;
        EXPECT_EQ(descriptors, (std::map<int, std::string>{{1, "/dev/null"}, {2, "/dev/null"}}))
            << text;
    }
    close(stray);
    EXPECT_FALSE(fs::exists(pwned));
}

// The role is compared exactly: "Female" and "female " with a space at the end both get the male
// voice, as do an empty and an unknown role.
TEST_F(SpeechChildTest, OnlyTheFemaleRoleSelectsTheFemaleVoice) {
    const std::pair<std::string, std::string> cases[] = {
        {"female", "female-voice"}, {"male", "male-voice"},    {"", "male-voice"},
        {"Female", "male-voice"},   {"monitor", "male-voice"}, {"female ", "male-voice"},
    };
    for (const auto& [role, voice] : cases) {
        const Recording recording = say_one("Pulse is 88.", role);
        ASSERT_EQ(recording.arguments.size(), 2u) << role;
        EXPECT_EQ(recording.arguments[1], voice) << role;
    }
}

TEST_F(SpeechChildTest, ReturnsBeforeTheChildHasReadALongText) {
    const std::string gate = (dir_ / "gate").string();
    ProcessSpeechBackend backend(fake_command(dir_, {"--gate", gate}));
    std::string text;
    // One mebibyte is far more than the 64 KiB a Linux pipe holds by default, so a backend that
    // wrote it all to a pipe before returning would hang here, with the gate still shut.
    while (text.size() < (1u << 20)) {
        text += "Word " + std::to_string(text.size()) + ". ";
    }

    backend.say(text, "female");
    // The child reads nothing and cannot finish until the gate opens.
    EXPECT_EQ(count(dir_, ".done"), 0u);

    // Only now may the child go on. This must come after the check above, which relies on the
    // child still waiting.
    std::ofstream(gate).put('\n');
    const auto recordings = wait_for_recordings(dir_, 1);
    ASSERT_EQ(recordings.size(), 1u);
    // The text has no double quotes, so it must arrive complete and unchanged.
    EXPECT_EQ(recordings[0].input, text);
}

TEST_F(SpeechChildTest, ManyCallsFromSeveralThreadsLeaveNoZombieOrDescriptor) {
    ProcessSpeechBackend backend(fake_command(dir_));
    // What the backend opens on its first call and then keeps is thereby part of the count taken
    // as the baseline, and is not mistaken for a leak.
    backend.say("warm up", "male");
    wait_until_children_reaped();
    const std::size_t descriptors_before = open_descriptor_count();

    constexpr int threads = 4;
    constexpr int calls_per_thread = 250;
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t) {
        callers.emplace_back([&backend, t] {
            for (int i = 0; i < calls_per_thread; ++i) {
                // Adding the thread's number makes neighbouring threads use different voices for
                // the same i.
                backend.say("call " + std::to_string(i), (t + i) % 2 == 0 ? "male" : "female");
            }
        });
    }
    for (std::thread& caller : callers) {
        caller.join();
    }

    wait_until([&] { return count(dir_, ".done") >= 1 + threads * calls_per_thread; });
    // The wait ends at 1 + 4 * 250 = 1001 or more; this check then rules out more children than
    // calls.
    EXPECT_EQ(count(dir_, ".done"), 1 + threads * calls_per_thread);
    // The descriptors are counted only when no child is left, so one still in use for a running
    // child does not look like a leak.
    wait_until_children_reaped();
    EXPECT_EQ(open_descriptor_count(), descriptors_before);
}

TEST_F(SpeechChildTest, MissingSynthesizerIsSilentlyIgnored) {
    // Two ways to be missing: a full path to nothing, and a bare name that is not found on the
    // search path.
    ProcessSpeechBackend backend({.male = {.program = (dir_ / "no-such-synth").string()},
                                  .female = {.program = "tarn-no-such-synth-on-the-path"}});
    const std::size_t descriptors_before = open_descriptor_count();

    // Both streams are captured because a failed start must not print anything. The calls stay
    // inside the capture, and the reaping is checked after it.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(backend.say("hello", "male"));
    EXPECT_NO_THROW(backend.say("hello", "female"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    wait_until_children_reaped();
    EXPECT_EQ(open_descriptor_count(), descriptors_before);
}

// A watching caller hears once why a text was not spoken: the child did not start, it
// ended with an error, it said it failed although it ended well (flite without a sound
// device), or it ended long before the text could have been said; a child that speaks and
// ends well is not reported. Either way the caller hears once that the text is over.
TEST_F(SpeechChildTest, AWatchedTextReportsASynthesizerThatFailsOnce) {
    struct Case {
        const char* name;
        // `why` needs to be only a part of the report. The default text is short, so a quick end
        // by itself is not a reason to report it.
        SynthesizerVoice voice;
        std::string why; // empty: no report
        std::string text = "hello";
    };
    const std::string long_text = "About an hour ago, when I was carrying the shopping upstairs.";
    // The shell rows that use cat read their input to the end first, so the status or message
    // alone decides the result. The killed shell and "true" end without reading anything, which
    // the backend has to bear too. Only the stub needs the long text, since a quick end after
    // "hello" would pass as spoken.
    const Case cases[] = {
        {"missing", {.program = (dir_ / "no-such-synth").string()}, "could not be started"},
        {"exits 3",
         {.program = "sh", .arguments = {"-c", "cat >/dev/null; exit 3"}},
         "the synthesizer exited with status 3"},
        {"killed",
         {.program = "sh", .arguments = {"-c", "kill -9 $$"}},
         "the synthesizer was ended by signal 9"},
        {"no sound device",
         {.program = "sh",
          .arguments = {"-c", "cat >/dev/null; echo 'audio_open_alsa: failed to open audio "
                              "device default.' >&2"}},
         "the synthesizer reported: audio_open_alsa: failed to open audio device default."},
        {"a stub", {.program = "true"}, "ended at once without speaking", long_text},
        {"speaks", fake_command(dir_).male, ""},
    };
    for (const Case& c : cases) {
        // Both roles get the same voice, so the role passed below does not affect the result.
        ProcessSpeechBackend backend({.male = c.voice, .female = c.voice});
        // The callbacks may run on another thread than the test, so the reports and the count are
        // touched only under this lock.
        std::mutex mutex;
        std::vector<std::string> reports;
        int ends = 0;
        backend.say_until_ended(
            c.text, "male",
            [&](const std::string& why) {
                std::lock_guard lock(mutex);
                reports.push_back(why);
            },
            [&] {
                std::lock_guard lock(mutex);
                ++ends;
            });
        // The callbacks refer to variables of this loop, so the round must not finish before the
        // end has been told.
        wait_until([&] {
            std::lock_guard lock(mutex);
            return ends > 0;
        });
        // Waiting for the reaping as well gives a second report or a second end time to arrive
        // before the counts are checked.
        wait_until_children_reaped();
        std::lock_guard lock(mutex);
        EXPECT_EQ(ends, 1) << c.name;
        if (c.why.empty()) {
            EXPECT_TRUE(reports.empty()) << c.name;
        } else {
            // ASSERT stops here when there is no report, because the next line reads the first
            // one.
            ASSERT_EQ(reports.size(), 1U) << c.name;
            EXPECT_NE(reports[0].find(c.why), std::string::npos) << c.name << ": " << reports[0];
        }
    }
}

} // namespace
} // namespace tarn

#endif
