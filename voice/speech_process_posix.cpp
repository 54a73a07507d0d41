#include "voice/speech_process.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tarn {

namespace {

// Reaps speech children by pid so that nobody waits for them and no zombie stays behind,
// and tells a watching caller about a child that ended with an error. It never waits for
// "any child": other parts of the program have children of their own.
class ChildReaper {
public:
    static ChildReaper& instance() {
        // Never destroyed: its detached thread runs until the program ends.
        static auto* reaper = new ChildReaper;
        return *reaper;
    }

    void adopt(pid_t pid, SpeechFailed failed) {
        std::lock_guard lock(mutex_);
        pending_.push_back({pid, std::move(failed)});
        if (!started_) {
            std::thread([this] { run(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }

private:
    struct Child {
        pid_t pid;
        SpeechFailed failed;
    };

    // A speech child lives for seconds, so a short poll costs nothing and, unlike blocking
    // on one pid, never lets a child that hangs hold back the others.
    static constexpr std::chrono::milliseconds poll_interval{25};

    [[noreturn]] void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            std::vector<std::pair<SpeechFailed, std::string>> failures;
            std::erase_if(pending_, [&](Child& child) { return reaped(child, failures); });
            if (!failures.empty()) {
                lock.unlock(); // a watcher may speak again
                for (auto& [failed, why] : failures) {
                    try {
                        failed(why);
                    } catch (...) {
                        // A watcher's trouble must not end the reaper.
                    }
                }
                lock.lock();
            }
            if (pending_.empty()) {
                wake_.wait(lock, [this] { return !pending_.empty(); });
            } else {
                wake_.wait_for(lock, poll_interval);
            }
        }
    }

    static bool reaped(Child& child, std::vector<std::pair<SpeechFailed, std::string>>& failures) {
        int status = 0;
        const pid_t result = waitpid(child.pid, &status, WNOHANG);
        if (result == child.pid && child.failed) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                failures.emplace_back(std::move(child.failed),
                                      "the synthesizer exited with status " +
                                          std::to_string(WEXITSTATUS(status)));
            } else if (WIFSIGNALED(status)) {
                failures.emplace_back(std::move(child.failed),
                                      "the synthesizer was ended by signal " +
                                          std::to_string(WTERMSIG(status)));
            }
        }
        return result == child.pid || (result < 0 && errno != EINTR);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Child> pending_;
    bool started_ = false;
};

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A private in-memory file rather than a pipe, so that a long text never blocks the caller
// until the child has read it.
int open_input(const std::string& input) {
    const int fd = memfd_create("tarn-speech", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (!write_all(fd, input) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct FileActions {
    posix_spawn_file_actions_t value;
    FileActions() { posix_spawn_file_actions_init(&value); }
    ~FileActions() { posix_spawn_file_actions_destroy(&value); }
};

struct SpawnAttributes {
    posix_spawnattr_t value;
    SpawnAttributes() { posix_spawnattr_init(&value); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

// The child gets the text as standard input, /dev/null as output and no other descriptor,
// and starts with default signal handling whatever thread calls us. Returns the child's pid,
// or -1 with the error number in `error`.
pid_t spawn_child(const SynthesizerVoice& voice, int input_fd, int& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(voice.program.c_str()));
    for (const std::string& argument : voice.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    FileActions actions;
    posix_spawn_file_actions_adddup2(&actions.value, input_fd, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions.value, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions.value, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&actions.value, STDERR_FILENO + 1);

    SpawnAttributes attributes;
    sigset_t no_signals;
    sigset_t all_signals;
    sigemptyset(&no_signals);
    sigfillset(&all_signals);
    posix_spawnattr_setsigmask(&attributes.value, &no_signals);
    posix_spawnattr_setsigdefault(&attributes.value, &all_signals);
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    error = posix_spawnp(&pid, argv[0], &actions.value, &attributes.value, argv.data(), environ);
    return error == 0 ? pid : -1;
}

} // namespace

SynthesizerCommand default_synthesizer_command() {
    // flite's CMU voices sound far more natural than espeak-ng's formant voices and start
    // within about 70 ms. Without a file argument flite reads its text from standard input
    // and plays it on the default audio output. flite has one female voice, so the patient
    // as a woman is slt raised from about 167 Hz to about 211 Hz and spoken 15 % slower,
    // and a child slt raised to about 286 Hz.
    return {.male = {.program = "flite", .arguments = {"-voice", "rms"}, .input_prefix = {}},
            .female = {.program = "flite", .arguments = {"-voice", "slt"}, .input_prefix = {}},
            .patient_female = {.program = "flite",
                               .arguments = {"-voice", "slt", "--setf", "int_f0_target_mean=215",
                                             "--setf", "duration_stretch=1.15"},
                               .input_prefix = {}},
            .patient_child = {.program = "flite",
                              .arguments = {"-voice", "slt", "--setf", "int_f0_target_mean=295"},
                              .input_prefix = {}}};
}

void ProcessSpeechBackend::say_watched(const std::string& text, const std::string& role,
                                       SpeechFailed failed) {
    try {
        const SynthesizerVoice& voice = voice_for_role(command_, role);
        const Descriptor input{open_input(synthesizer_input(voice, text))};
        if (input.fd < 0) {
            if (failed) {
                failed("the text for the synthesizer could not be prepared");
            }
            return;
        }
        int error = 0;
        const pid_t pid = spawn_child(voice, input.fd, error);
        if (pid > 0) {
            ChildReaper::instance().adopt(pid, std::move(failed));
        } else if (failed) {
            failed("the synthesizer \"" + voice.program +
                   "\" could not be started: " + std::strerror(error));
        }
    } catch (...) {
        // Speech is best effort: the caller goes on as if the text had been spoken.
    }
}

} // namespace tarn
