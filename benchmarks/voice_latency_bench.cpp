// End of the trainee's speech -> first sample of the patient's answer on the audio device,
// through the whole program: questions (flite's awb voice, which the program never uses)
// are played into a private PulseAudio null sink, captured by the program's microphone
// code, heard by its fallback recogniser and answered through the system synthesizer,
// which plays into the same sink. A recording of the sink's monitor, read in 10 ms steps,
// timestamps both the end of each question and the start of its answer.
//
// Beside it, the floor: the recogniser's end-of-speech silence, plus the synthesizer's own
// time to its first sample (the same answer spoken directly, measured the same way), plus
// 100 ms.
//
// usage: voice_latency_bench [ROUNDS]     (Linux; needs pulseaudio, pactl, pacat, sox, flite)
#include "app/main_window.h"
#include "app/message_sink.h"
#include "app/tarnwick_sim_app.h"
#include "support/clock.h"
#include "voice/listen_loop.h"
#include "voice/pocketsphinx_recognizer.h"
#include "voice/speech.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include "common/private_pulse.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int STEP_MS = 10;
constexpr int LOUD = 600;   // peak sample value that counts as sound
constexpr int GAP_MS = 350; // a silence this long ends the question

struct Step {
    Clock::time_point at;
    bool loud;
};

// Reads the sink's monitor and keeps, per 10 ms step, when it arrived and whether it held
// sound.
class Monitor {
public:
    explicit Monitor(const tarn::test::PrivatePulse& pulse) : recorder_(pulse.record(STEP_MS)) {
        reader_ = std::thread([this] { read(); });
    }
    ~Monitor() {
        recorder_->stop();
        reader_.join();
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    std::vector<Step> since(Clock::time_point from) {
        std::lock_guard lock(mutex_);
        std::vector<Step> out;
        for (const auto& step : steps_) {
            if (step.at >= from) {
                out.push_back(step);
            }
        }
        return out;
    }

private:
    void read() {
        std::vector<std::int16_t> samples(48 * STEP_MS);
        const std::size_t bytes = samples.size() * sizeof(std::int16_t);
        for (;;) {
            std::size_t got = 0;
            while (got < bytes) {
                const ssize_t n =
                    ::read(recorder_->output(), reinterpret_cast<char*>(samples.data()) + got,
                           bytes - got);
                if (n <= 0) {
                    return;
                }
                got += static_cast<std::size_t>(n);
            }
            int peak = 0;
            for (const std::int16_t s : samples) {
                peak = std::max(peak, std::abs(static_cast<int>(s)));
            }
            std::lock_guard lock(mutex_);
            steps_.push_back({Clock::now(), peak > LOUD});
        }
    }

    std::unique_ptr<tarn::test::Child> recorder_;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<Step> steps_;
};

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The first sound at or after `from`.
std::optional<Clock::time_point> first_sound(const std::vector<Step>& steps) {
    for (const auto& step : steps) {
        if (step.loud) {
            return step.at;
        }
    }
    return std::nullopt;
}

// The end of the first stretch of sound (the question) and the start of the next one (the
// answer), the two parted by at least GAP_MS of silence.
std::optional<std::pair<Clock::time_point, Clock::time_point>>
question_end_and_answer(const std::vector<Step>& steps) {
    std::optional<Clock::time_point> last_loud;
    for (const auto& step : steps) {
        if (!step.loud) {
            continue;
        }
        if (last_loud && ms_between(*last_loud, step.at) >= GAP_MS) {
            return std::make_pair(*last_loud, step.at);
        }
        last_loud = step.at;
    }
    return std::nullopt;
}

class NoBoxes final : public tarn::MessageSink {
public:
    void show(tarn::MessageKind, const std::string&, const std::string&) override {}
};

class WatchedMicrophone final : public tarn::Microphone {
public:
    WatchedMicrophone(std::unique_ptr<tarn::Microphone> inner, std::atomic<bool>& started)
        : inner_(std::move(inner)), started_(started) {}
    void start() override {
        inner_->start();
        started_ = true;
    }

private:
    std::unique_ptr<tarn::Microphone> inner_;
    std::atomic<bool>& started_;
};

bool wait_until(const std::function<bool()>& done, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Question {
    const char* words;
    const char* answer;
};

// Answers that no trigger or pattern takes for a question when the program hears itself.
constexpr Question QUESTIONS[] = {
    {"what medications do you take", "Nothing at all."},
    {"when did this start", "Around noon."},
    {"do you have any allergies", "Not that I know of."},
};

int run(int rounds) {
    if (!tarn::fallback_recognizer_loader()) {
        std::puts("voice_latency_bench: this build has no fallback recogniser");
        return 1;
    }
    tarn::test::PrivatePulse pulse;
    if (!tarn::test::find_program("flite")) {
        std::puts("voice_latency_bench: needs flite");
        return 1;
    }
    if (auto reason = pulse.start()) {
        std::printf("voice_latency_bench: %s\n", reason->c_str());
        return 1;
    }
    const fs::path resources = pulse.dir() / "resources";
    fs::create_directories(resources / "scenarios");
    {
        std::ofstream scenario(resources / "scenarios" / "talk.json");
        scenario << R"({"assessment": {"medications": ")" << QUESTIONS[0].answer
                 << R"(", "onset": ")" << QUESTIONS[1].answer << R"(", "allergies": ")"
                 << QUESTIONS[2].answer << R"("}})";
    }
    std::vector<fs::path> raws;
    for (std::size_t i = 0; i < std::size(QUESTIONS); ++i) {
        const fs::path wav = pulse.dir() / ("q" + std::to_string(i) + ".wav");
        raws.push_back(pulse.dir() / ("q" + std::to_string(i) + ".raw"));
        if (!pulse.run({*tarn::test::find_program("flite"), "-voice", "awb", "-t",
                        QUESTIONS[i].words, "-o", wav.string()}) ||
            !pulse.to_raw(wav, raws.back())) {
            std::puts("voice_latency_bench: cannot render the questions");
            return 1;
        }
    }

    Monitor monitor(pulse);
    tarn::SteadyClock clock;
    NoBoxes boxes;
    std::atomic<bool> microphone_started{false};
    auto queue = std::make_shared<tarn::AudioQueue>();
    tarn::MainWindow window;
    tarn::AppServices services;
    services.clock = &clock;
    services.messages = &boxes;
    services.resource_root = resources;
    services.agency_name = "Benchmark";
    services.session_start_time = clock.now();
    services.tick_interval = std::chrono::hours(1);
    services.audio_queue = queue;
    services.listen_seams = [&](tarn::AudioQueue& q) {
        tarn::ListenSeams seams = tarn::vosk_listen_seams(q, resources / "models" / "absent");
        seams.open_microphone = [open = seams.open_microphone,
                                 &microphone_started](tarn::AudioQueue& input, int frames) {
            return std::make_unique<WatchedMicrophone>(open(input, frames), microphone_started);
        };
        return seams;
    };
    tarn::TarnwickSimApp app(&window, std::move(services));
    if (!wait_until([&] { return microphone_started.load(); }, milliseconds(120000))) {
        std::puts("voice_latency_bench: the program never started listening");
        return 1;
    }
    app.ui().scenario_combo->setCurrentIndex(app.ui().scenario_combo->findText("talk"));
    app.ui().start_btn->click();

    std::vector<double> latencies, synth_firsts;
    std::printf("%-30s %12s %12s %12s\n", "question", "latency ms", "synth ms", "floor ms");
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < std::size(QUESTIONS); ++i) {
            const qsizetype answers_before = app.ui().output->toPlainText().count("PATIENT: ");
            const auto played = Clock::now();
            auto player = pulse.play(raws[i], "question.log");
            const bool answered = wait_until(
                [&] { return app.ui().output->toPlainText().count("PATIENT: ") > answers_before; },
                milliseconds(30000));
            std::this_thread::sleep_for(milliseconds(2500)); // the answer plays out
            player.reset();
            const auto exchange = question_end_and_answer(monitor.since(played));

            const auto spoken = Clock::now();
            tarn::system_speech_backend().say(QUESTIONS[i].answer, "male");
            std::this_thread::sleep_for(milliseconds(2500));
            const auto synth_first = first_sound(monitor.since(spoken));
            if (!answered || !exchange || !synth_first) {
                std::printf("%-30s %12s\n", QUESTIONS[i].words,
                            answered ? "no answer sound found" : "not answered");
                continue;
            }
            const double latency = ms_between(exchange->first, exchange->second);
            const double synth = ms_between(spoken, *synth_first);
            latencies.push_back(latency);
            synth_firsts.push_back(synth);
            std::printf("%-30s %12.0f %12.0f %12.0f\n", QUESTIONS[i].words, latency, synth,
                        tarn::POCKETSPHINX_END_SILENCE_MS + synth + 100.0);
        }
    }
    const double floor = tarn::POCKETSPHINX_END_SILENCE_MS + median(synth_firsts) + 100.0;
    std::printf("\nrecogniser's end-of-speech silence: %d ms\n", tarn::POCKETSPHINX_END_SILENCE_MS);
    std::printf("synthesizer's own time to its first sample: median %.0f ms\n",
                median(synth_firsts));
    std::printf("end of speech -> first sample of the answer: median %.0f ms over %zu "
                "(floor %.0f ms)\n",
                median(latencies), latencies.size(), floor);
    return latencies.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt(argc, argv);
    return run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 2);
}
#else
int main() {
    std::puts("voice_latency_bench: Linux only");
    return 1;
}
#endif
