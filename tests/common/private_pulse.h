#pragma once

// A private PulseAudio daemon whose null sink's monitor is the default source, reached by
// PortAudio through ALSA's pulse plugin: audio played into the sink is what the program's
// microphone captures, and what the program's synthesizer plays goes into the same sink.
// Linux only. Used by the tests and the benchmarks that need real audio.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tarn::test {

inline std::optional<std::filesystem::path> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

inline bool alsa_pulse_plugin_installed() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/alsa-lib", "/usr/lib/aarch64-linux-gnu/alsa-lib",
          "/usr/lib64/alsa-lib", "/usr/lib/alsa-lib"}) {
        if (std::filesystem::exists(std::filesystem::path(dir) / "libasound_module_pcm_pulse.so")) {
            return true;
        }
    }
    return false;
}

inline std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A child process with its output in a log file (or, with `pipe_out`, its standard output
// in a pipe). It dies with the test program, and is always reaped within a bounded time.
class Child {
public:
    using Clock = std::chrono::steady_clock;
    using milliseconds = std::chrono::milliseconds;

    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::filesystem::path& log, bool pipe_out = false) {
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
        int pipe_ends[2] = {-1, -1};
        if (pipe_out && pipe(pipe_ends) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int out = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(pipe_out ? pipe_ends[1] : out, 1);
            dup2(out, 2);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        if (pipe_out) {
            close(pipe_ends[1]);
            output_ = pipe_ends[0];
        }
        started_ = pid_ > 0;
    }
    ~Child() {
        stop();
        if (output_ >= 0) {
            close(output_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return started_; }
    int output() const { return output_; }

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
    int output_ = -1;
};

// One private daemon on a socket of its own, so that a desktop's own sound server is never
// touched. This process reaches it through ALSA's pulse plugin, which reads PULSE_SERVER
// (set while the object lives); the daemon loads no configuration (-n), only two modules.
class PrivatePulse {
public:
    using milliseconds = std::chrono::milliseconds;

    PrivatePulse() = default;
    ~PrivatePulse() {
        keep_alive_.reset();
        daemon_.reset();
        if (started_) {
            if (saved_server_) {
                setenv("PULSE_SERVER", saved_server_->c_str(), 1);
            } else {
                unsetenv("PULSE_SERVER");
            }
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Starts the daemon; returns why it cannot run here, or nothing once it runs.
    std::optional<std::string> start() {
        for (const char* tool : {"pulseaudio", "pactl", "pacat", "sox"}) {
            if (!find_program(tool)) {
                return std::string("needs ") + tool +
                       " (Debian: pulseaudio pulseaudio-utils libasound2-plugins sox)";
            }
        }
        if (!alsa_pulse_plugin_installed()) {
            return "needs ALSA's pulse plugin (Debian: libasound2-plugins)";
        }
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tarn-pulse-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return "cannot make a runtime folder for PulseAudio";
        }
        dir_ = pattern;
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
        const auto deadline = std::chrono::steady_clock::now() + milliseconds(5000);
        while (!run({*find_program("pactl"), "info"})) {
            if (!daemon_->started() || daemon_->wait_for(milliseconds(0)) ||
                std::chrono::steady_clock::now() >= deadline) {
                return "PulseAudio did not start: " + read_text(dir_ / "daemon.log");
            }
            std::this_thread::sleep_for(milliseconds(50));
        }
        if (!run({*find_program("pactl"), "set-default-source", "vsink.monitor"}) ||
            !run({*find_program("pactl"), "set-default-sink", "vsink"})) {
            return "cannot select the null sink: " + read_text(dir_ / "tools.log");
        }
        // A silent stream that keeps the sink busy, so that blocks come evenly.
        keep_alive_ = play("/dev/zero", "keep_alive.log", 20);
        const char* saved = std::getenv("PULSE_SERVER");
        saved_server_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("PULSE_SERVER", server_.c_str(), 1);
        started_ = true;
        return std::nullopt;
    }

    const std::filesystem::path& dir() const { return dir_; }

    std::map<std::string, std::string> client_env() const {
        return {
            {"XDG_RUNTIME_DIR", dir_.string()}, {"HOME", dir_.string()}, {"PULSE_SERVER", server_}};
    }

    // Runs a short helper program to its end; false when it fails or overruns.
    bool run(const std::vector<std::string>& argv) const {
        Child child(argv, client_env(), dir_ / "tools.log");
        const auto status = child.wait_for(milliseconds(10000));
        return child.started() && status && *status == 0;
    }

    // Converts any WAV file to raw 48 kHz 16-bit mono samples, the capture's format.
    bool to_raw(const std::filesystem::path& wav, const std::filesystem::path& raw) const {
        return run({*find_program("sox"), wav.string(), "-r", "48000", "-c", "1", "-b", "16", "-e",
                    "signed-integer", "-t", "raw", raw.string()});
    }

    // Plays raw 48 kHz mono samples into the sink. The sink never rewinds (norewinds=1),
    // so a stream that starts while another plays is heard from its first sample on.
    // Speech keeps the default buffering, so that it never runs dry; the silent stream
    // asks for a short latency, which keeps the sink working in small steps.
    std::unique_ptr<Child> play(const std::filesystem::path& raw, const std::string& log,
                                std::optional<int> latency_ms = std::nullopt) const {
        std::vector<std::string> argv{*find_program("pacat"), "--playback", "-d", "vsink"};
        argv.insert(argv.end(), {"--raw", "--rate=48000", "--channels=1", "--format=s16le"});
        if (latency_ms) {
            argv.push_back("--latency-msec=" + std::to_string(*latency_ms));
        }
        argv.push_back(raw.string());
        return std::make_unique<Child>(argv, client_env(), dir_ / log);
    }

    // Records the sink's monitor as raw 48 kHz mono samples on the child's output pipe,
    // in steps of `latency_ms`.
    std::unique_ptr<Child> record(int latency_ms) const {
        return std::make_unique<Child>(
            std::vector<std::string>{*find_program("pacat"), "--record", "-d", "vsink.monitor",
                                     "--raw", "--rate=48000", "--channels=1", "--format=s16le",
                                     "--latency-msec=" + std::to_string(latency_ms)},
            client_env(), dir_ / "record.log", true);
    }

private:
    std::filesystem::path dir_;
    std::string server_;
    std::unique_ptr<Child> daemon_;
    std::unique_ptr<Child> keep_alive_;
    std::optional<std::string> saved_server_;
    bool started_ = false;
};

} // namespace tarn::test
