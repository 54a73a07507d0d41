// The program's own capture code on a real, real-time input: a private PulseAudio daemon
// whose null sink's monitor is the default source, reached by PortAudio through ALSA's
// pulse plugin. Speech synthesised for the test is played into the sink and must come
// out of the audio queue whole and in order.
#include "common/temp_folder.h"
#include "voice/audio_queue.h"
#include "voice/microphone.h"

#include <gtest/gtest.h>

#ifdef __linux__
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <portaudio.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TARN_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(TARN_THREAD_SANITIZER)
// The sound server's client library hands audio between its own threads and PortAudio's
// through lock-free buffers that the race detector cannot see into.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libpulse.so\nrace:libpulsecommon\nrace:libportaudio.so\n"
           "race:libasound_module_pcm_pulse.so\n";
}
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t BLOCK_BYTES = FRAMES_PER_BLOCK * BYTES_PER_FRAME;

std::optional<fs::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

bool alsa_pulse_plugin_installed() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/alsa-lib", "/usr/lib/aarch64-linux-gnu/alsa-lib",
          "/usr/lib64/alsa-lib", "/usr/lib/alsa-lib"}) {
        if (fs::exists(fs::path(dir) / "libasound_module_pcm_pulse.so")) {
            return true;
        }
    }
    return false;
}

// A child process with its output in a log file. It dies with the test program, and is
// always reaped within a bounded time.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const fs::path& log) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (!env.contains(text.substr(0, text.find('=')))) {
                environment.push_back(text);
            }
        }
        for (const auto& [name, value] : env) {
            environment.push_back(name + "=" + value);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        const std::string log_path = log.string();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
            dup2(out, 2);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        started_ = pid_ > 0;
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return started_; }

    // The exit status, or nothing while it still runs after `limit`.
    std::optional<int> wait_for(milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_ || (done < 0 && errno != EINTR)) {
                pid_ = -1;
                exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (Clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return exit_status_;
    }

    void stop() {
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        if (!wait_for(milliseconds(2000))) {
            kill(pid_, SIGKILL);
            wait_for(milliseconds(2000));
        }
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
    int exit_status_ = -1;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One private daemon for the suite, on a socket of its own, so that a desktop's own sound
// server is never touched. This process reaches it through ALSA's pulse plugin, which
// reads PULSE_SERVER; the daemon loads no configuration (-n), only the two modules.
class PulseMicrophoneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skip_reason_ = start_daemon(); }

    static void TearDownTestSuite() {
        keep_alive_.reset();
        daemon_.reset();
        if (saved_server_) {
            setenv("PULSE_SERVER", saved_server_->c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
        temp_.reset();
    }

    void SetUp() override {
        if (!skip_reason_.empty()) {
            GTEST_SKIP() << skip_reason_;
        }
    }

    static std::map<std::string, std::string> client_env() {
        return {
            {"XDG_RUNTIME_DIR", dir_.string()}, {"HOME", dir_.string()}, {"PULSE_SERVER", server_}};
    }

    // Runs a short helper program to its end; false when it fails or overruns.
    static bool run(const std::vector<std::string>& argv) {
        Child child(argv, client_env(), dir_ / "tools.log");
        const auto status = child.wait_for(milliseconds(5000));
        return child.started() && status && *status == 0;
    }

    static std::string start_daemon() {
        for (const char* tool : {"pulseaudio", "pactl", "pacat", "espeak-ng", "sox"}) {
            if (!find_program(tool)) {
                return std::string("needs ") + tool +
                       " (Debian: pulseaudio pulseaudio-utils libasound2-plugins espeak-ng sox)";
            }
        }
        if (!alsa_pulse_plugin_installed()) {
            return "needs ALSA's pulse plugin (Debian: libasound2-plugins)";
        }
        temp_ = std::make_unique<test::TempFolder>("tarn-pulse");
        if (temp_->path().empty()) {
            return "cannot make a runtime folder for PulseAudio";
        }
        dir_ = temp_->path();
        server_ = "unix:" + (dir_ / "native").string();
        daemon_ = std::make_unique<Child>(
            std::vector<std::string>{*find_program("pulseaudio"), "-n", "--daemonize=no",
                                     "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                                     "module-native-protocol-unix auth-anonymous=1 socket=" +
                                         (dir_ / "native").string(),
                                     "-L",
                                     "module-null-sink sink_name=vsink rate=48000 "
                                     "channels=1 format=s16le norewinds=1"},
            client_env(), dir_ / "daemon.log");
        const auto deadline = Clock::now() + milliseconds(5000);
        while (!run({*find_program("pactl"), "info"})) {
            if (!daemon_->started() || daemon_->wait_for(milliseconds(0)) ||
                Clock::now() >= deadline) {
                return "PulseAudio did not start: " + read_text(dir_ / "daemon.log");
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        if (!run({*find_program("pactl"), "set-default-source", "vsink.monitor"})) {
            return "cannot select the null sink's monitor: " + read_text(dir_ / "tools.log");
        }
        // A silent stream that keeps the sink busy, so that blocks come evenly.
        keep_alive_ = play("/dev/zero", "keep_alive.log", 20);
        saved_server_ = std::getenv("PULSE_SERVER")
                            ? std::optional<std::string>(std::getenv("PULSE_SERVER"))
                            : std::nullopt;
        setenv("PULSE_SERVER", server_.c_str(), 1);
        return "";
    }

    // Speech at 48 kHz, 16-bit mono, as raw samples.
    static std::vector<std::int16_t> make_speech(const std::string& words) {
        const fs::path wav = dir_ / "speech.wav";
        const fs::path raw = dir_ / "speech.raw";
        if (!run({*find_program("espeak-ng"), "-w", wav.string(), words}) ||
            !run({*find_program("sox"), wav.string(), "-r", "48000", "-c", "1", "-b", "16", "-e",
                  "signed-integer", "-t", "raw", raw.string()})) {
            ADD_FAILURE() << "cannot synthesise the test speech: " << read_text(dir_ / "tools.log");
            return {};
        }
        const std::string bytes = read_text(raw);
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    // Plays raw 48 kHz mono samples into the sink. The sink never rewinds (norewinds=1),
    // so a stream that starts while another plays is heard from its first sample on.
    // Speech keeps the default buffering, so that it never runs dry; the silent stream
    // asks for a short latency, which keeps the sink working in small steps.
    static std::unique_ptr<Child> play(const fs::path& raw, const std::string& log,
                                       std::optional<int> latency_ms = std::nullopt) {
        std::vector<std::string> argv{*find_program("pacat"), "--playback", "-d", "vsink"};
        argv.insert(argv.end(), {"--raw", "--rate=48000", "--channels=1", "--format=s16le"});
        if (latency_ms) {
            argv.push_back("--latency-msec=" + std::to_string(*latency_ms));
        }
        argv.push_back(raw.string());
        return std::make_unique<Child>(argv, client_env(), dir_ / log);
    }

    static inline std::string skip_reason_;
    static inline std::unique_ptr<test::TempFolder> temp_;
    static inline fs::path dir_;
    static inline std::string server_;
    static inline std::unique_ptr<Child> daemon_;
    static inline std::unique_ptr<Child> keep_alive_;
    static inline std::optional<std::string> saved_server_;
};

struct Arrival {
    Clock::time_point at;
    AudioBlock block;
};

// Takes blocks until `enough` says so; a watchdog closes the queue at the deadline so
// that a silent device fails the test instead of hanging it.
std::vector<Arrival> collect(AudioQueue& queue, milliseconds limit,
                             const std::function<bool(const std::vector<Arrival>&)>& enough) {
    std::vector<Arrival> arrivals;
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        const auto deadline = Clock::now() + limit;
        while (!done && Clock::now() < deadline) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        queue.close();
    });
    while (auto block = queue.pop()) {
        arrivals.push_back({Clock::now(), std::move(*block)});
        if (enough(arrivals)) {
            break;
        }
    }
    done = true;
    watchdog.join();
    return arrivals;
}

std::vector<std::int16_t> samples_of(const std::vector<Arrival>& arrivals) {
    std::vector<std::int16_t> samples;
    for (const auto& arrival : arrivals) {
        const std::size_t first = samples.size();
        samples.resize(first + arrival.block.size() / 2);
        std::memcpy(samples.data() + first, arrival.block.data(), arrival.block.size() / 2 * 2);
    }
    return samples;
}

// Whether `wanted` lies in `captured` sample for sample.
bool contains(const std::vector<std::int16_t>& captured, const std::vector<std::int16_t>& wanted) {
    return std::search(captured.begin(), captured.end(), wanted.begin(), wanted.end()) !=
           captured.end();
}

TEST_F(PulseMicrophoneTest, PlayedSpeechArrivesInWholeBlocksInOrderAboutSixTimesASecond) {
    const std::vector<std::int16_t> speech = make_speech("check the airway");
    ASSERT_FALSE(speech.empty());

    AudioQueue queue;
    auto microphone = open_microphone(queue);
    ASSERT_TRUE(microphone);
    const std::string microphone_name = microphone->device_name();
    microphone->start();

    // Play once capture is demonstrably running, so that a slow first callback cannot
    // swallow the start of the speech.
    std::unique_ptr<Child> player;
    std::optional<std::size_t> blocks_when_played_out;
    const auto arrivals = collect(queue, milliseconds(10000), [&](const auto& got) {
        if (!player) {
            player = play(dir_ / "speech.raw", "play.log");
        } else if (!blocks_when_played_out && player->wait_for(milliseconds(0))) {
            blocks_when_played_out = got.size();
        }
        return blocks_when_played_out && got.size() >= *blocks_when_played_out + 3;
    });
    microphone.reset();

    ASSERT_TRUE(blocks_when_played_out)
        << "capture stopped after " << arrivals.size() << " blocks on device " << microphone_name;
    for (const auto& arrival : arrivals) {
        ASSERT_EQ(arrival.block.size(), BLOCK_BYTES);
    }
    const auto captured = samples_of(arrivals);
    EXPECT_TRUE(contains(captured, speech))
        << speech.size() << " samples played, not found among " << captured.size()
        << " captured on device " << microphone_name;

    const double seconds =
        std::chrono::duration<double>(arrivals.back().at - arrivals[1].at).count();
    const double per_second = static_cast<double>(arrivals.size() - 2) / seconds;
    EXPECT_GT(per_second, 4.5);
    EXPECT_LT(per_second, 7.5);
}

// That blocks then flow is shown above; here only the choice of device is in question.
TEST_F(PulseMicrophoneTest, AFirstDeviceThatCannotOpenGivesWayToTheDefaultInput) {
    AudioQueue queue;
    auto microphone = open_microphone(queue, 1000);
    ASSERT_TRUE(microphone);
    EXPECT_NE(Pa_GetDefaultInputDevice(), paNoDevice);
    EXPECT_EQ(microphone->device_index(), Pa_GetDefaultInputDevice());
    EXPECT_NO_THROW(microphone->start());
}

} // namespace
} // namespace tarn
#endif
