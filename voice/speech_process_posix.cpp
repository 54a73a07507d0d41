#include "voice/speech_outcome.h"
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
#include <utility>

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

    // Takes over the child and `output`, the descriptor of the file it writes to.
    void adopt(pid_t pid, int output, std::string text, SpeechFailed failed, SpeechEnded ended) {
        std::lock_guard lock(mutex_);
        pending_.push_back({pid, output, std::chrono::steady_clock::now(), std::move(text),
                            std::move(failed), std::move(ended)});
        if (!started_) {
            std::thread([this] { run(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }

private:
    struct Child {
        pid_t pid;
        int output;
        std::chrono::steady_clock::time_point started;
        std::string text; // kept only while watched
        SpeechFailed failed;
        SpeechEnded ended;
    };
    struct Outcome {
        SpeechFailed failed;
        std::string why;
        SpeechEnded ended;
    };

    // A speech child lives for seconds, so a short poll costs nothing and, unlike blocking
    // on one pid, never lets a child that hangs hold back the others.
    static constexpr std::chrono::milliseconds poll_interval{25};

    [[noreturn]] void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            std::vector<Outcome> outcomes;
            std::erase_if(pending_, [&](Child& child) { return reaped(child, outcomes); });
            if (!outcomes.empty()) {
                lock.unlock(); // a watcher may speak again
                for (Outcome& outcome : outcomes) {
                    tell(outcome);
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

    static void tell(Outcome& outcome) {
        // A watcher's trouble must not end the reaper.
        try {
            if (outcome.failed && !outcome.why.empty()) {
                outcome.failed(outcome.why);
            }
        } catch (...) {
        }
        try {
            if (outcome.ended) {
                outcome.ended();
            }
        } catch (...) {
        }
    }

    static bool reaped(Child& child, std::vector<Outcome>& outcomes) {
        int status = 0;
        const pid_t result = waitpid(child.pid, &status, WNOHANG);
        const bool gone = result == child.pid || (result < 0 && errno != EINTR);
        if (!gone) {
            return false;
        }
        Outcome outcome{std::move(child.failed), {}, std::move(child.ended)};
        if (result == child.pid && outcome.failed) {
            SpeechChildEnd end;
            end.signalled = WIFSIGNALED(status);
            end.code = end.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
            end.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - child.started)
                    .count();
            end.output = written(child.output);
            outcome.why = speech_failure(end, child.text);
        }
        if (child.output >= 0) {
            close(child.output);
        }
        if (outcome.failed || outcome.ended) {
            outcomes.push_back(std::move(outcome));
        }
        return true;
    }

    // The start of what the child wrote: enough for its error lines.
    static std::string written(int fd) {
        if (fd < 0) {
            return {};
        }
        std::string text(4096, '\0');
        const ssize_t n = pread(fd, text.data(), text.size(), 0);
        text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return text;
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

// The child gets the text as standard input, `output_fd` (else /dev/null) as standard output
// and error and no other descriptor, and starts with default signal handling whatever
// thread calls us. Returns the child's pid, or -1 with the error number in `error`.
pid_t spawn_child(const SynthesizerVoice& voice, int input_fd, int output_fd, int& error) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(voice.program.c_str()));
    for (const std::string& argument : voice.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    FileActions actions;
    posix_spawn_file_actions_adddup2(&actions.value, input_fd, STDIN_FILENO);
    if (output_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions.value, output_fd, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions.value, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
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
    // and a child slt raised to about 286 Hz. A man at the scene is awb, so that he never
    // sounds like the patient.
    return {
        .male = {.program = "flite", .arguments = {"-voice", "rms"}, .input_prefix = {}},
        .female = {.program = "flite", .arguments = {"-voice", "slt"}, .input_prefix = {}},
        .patient_female = {.program = "flite",
                           .arguments = {"-voice", "slt", "--setf", "int_f0_target_mean=215",
                                         "--setf", "duration_stretch=1.15"},
                           .input_prefix = {}},
        .patient_child = {.program = "flite",
                          .arguments = {"-voice", "slt", "--setf", "int_f0_target_mean=295"},
                          .input_prefix = {}},
        .bystander_male = {.program = "flite", .arguments = {"-voice", "awb"}, .input_prefix = {}}};
}

void ProcessSpeechBackend::say_until_ended(const std::string& text, const std::string& role,
                                           SpeechFailed failed, SpeechEnded ended) {
    try {
        const SynthesizerVoice& voice = voice_for_role(command_, role);
        const Descriptor input{open_input(synthesizer_input(voice, text))};
        // Only a watched child's output is kept, to read its complaints.
        Descriptor output{failed ? memfd_create("tarn-speech-output", MFD_CLOEXEC) : -1};
        std::string problem;
        if (input.fd < 0) {
            problem = "the text for the synthesizer could not be prepared";
        } else {
            int error = 0;
            const pid_t pid = spawn_child(voice, input.fd, output.fd, error);
            if (pid > 0) {
                std::string watched_text = failed ? text : std::string();
                ChildReaper::instance().adopt(pid, std::exchange(output.fd, -1),
                                              std::move(watched_text), std::move(failed),
                                              std::move(ended));
                return;
            }
            problem = "the synthesizer \"" + voice.program +
                      "\" could not be started: " + std::strerror(error);
        }
        if (failed) {
            failed(problem);
        }
        if (ended) {
            ended();
        }
    } catch (...) {
        // Speech is best effort: the caller goes on as if the text had been spoken.
    }
}

} // namespace tarn
