// The application's answer times, each beside the floor it cannot beat, measured in the
// same run so that the ratio holds on a noisy machine.
#include "app/main_window.h"
#include "app/message_sink.h"
#include "app/tarnwick_sim_app.h"
#include "scenario/scenario_reader.h"
#include "support/clock.h"
#include "voice/interpretation.h"
#include "voice/speech.h"
#include "voice/speech_process.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class NoBoxes final : public tarn::MessageSink {
public:
    void show(tarn::MessageKind, const std::string&, const std::string&) override {}
};

class Silent final : public tarn::SpeechBackend {
public:
    void say(const std::string&, const std::string&) override {}
};

// The real application on an offscreen window with the shipped scenarios.
struct Harness {
    tarn::SteadyClock clock;
    NoBoxes boxes;
    tarn::MainWindow window;
    std::unique_ptr<tarn::TarnwickSimApp> app;

    // Null `speech`: the system synthesizer.
    explicit Harness(tarn::SpeechBackend* speech = nullptr) {
        tarn::AppServices services;
        services.clock = &clock;
        services.messages = &boxes;
        services.speech = speech;
        services.resource_root = TARNSIM_RESOURCE_DIR;
        services.agency_name = "Bench";
        services.start_workers = false;
        app = std::make_unique<tarn::TarnwickSimApp>(&window, std::move(services));
    }
    void start(const char* name) {
        app->ui().scenario_combo->setCurrentIndex(app->ui().scenario_combo->findText(name));
        app->load_scenario();
        QCoreApplication::processEvents();
    }
};

const char* const UTTERANCE = "okay sir can you tell me what medications you take every day";
// What the chest-pain patient answers to it.
const char* const ANSWER =
    "Lisinopril and atorvastatin. And, uh, I took a Viagra last night. Don't tell my wife.";

// Waits, outside the timed part, until the speech children this thread started have ended
// and been reaped, so that each iteration starts on a quiet machine instead of beside the
// synthesizers of all the iterations before it.
void wait_for_speech_children() {
    const std::string children = "/proc/self/task/" + std::to_string(gettid()) + "/children";
    for (int waited_ms = 0; waited_ms < 30000; ++waited_ms) {
        std::ifstream list(children);
        if (!list || list.peek() == std::ifstream::traits_type::eof()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

template <typename Step> double microseconds_of(Step step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// Recogniser final result -> the first speak() call has returned, with the real backend,
// taken in turns with its floor: the same synthesizer started directly with the same text.
// Turns alternate so that a change in the machine's load hits both; each figure is the
// median of its turns (counters app_us and floor_us).
void BM_FinalResultToFirstSpeak(benchmark::State& state) {
    Harness harness;
    harness.start("911_chest_pain_01");
    tarn::ProcessSpeechBackend floor_backend(tarn::default_synthesizer_command());
    const std::string result = std::string(R"({"text": ")") + UTTERANCE + "\"}";
    std::vector<double> app_us;
    std::vector<double> floor_us;
    for (auto _ : state) {
        app_us.push_back(microseconds_of([&] { harness.app->handle_final_result(result); }));
        state.PauseTiming();
        QCoreApplication::processEvents();
        wait_for_speech_children();
        floor_us.push_back(microseconds_of([&] { floor_backend.say(ANSWER, "male"); }));
        wait_for_speech_children();
        state.ResumeTiming();
    }
    state.counters["app_us"] = median_of(app_us);
    state.counters["floor_us"] = median_of(floor_us);
}
// Each turn waits out its synthesizer (about 0.2 s), hence a fixed count.
BENCHMARK(BM_FinalResultToFirstSpeak)->Iterations(100)->Unit(benchmark::kMicrosecond);

void BM_InterpretUtterance(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::interpret_text(UTTERANCE));
    }
}
BENCHMARK(BM_InterpretUtterance);

// Floor: one find pass over the same text for one phrase.
void BM_OneFindPassFloor(benchmark::State& state) {
    const std::string text = UTTERANCE;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.find("last time you ate or drank"));
    }
}
BENCHMARK(BM_OneFindPassFloor);

// Start of a shipped scenario, through the refreshed monitor row and the transcript. Each
// Start begins on an empty transcript: what a longer transcript costs has its own figure
// (BM_TranscriptAppend), and thousands of Starts in one transcript are no classroom's.
void BM_StartShippedScenario(benchmark::State& state) {
    Silent silent;
    Harness harness(&silent);
    for (auto _ : state) {
        harness.start("911_welfare_check_elderly_01");
        state.PauseTiming();
        harness.app->ui().output->clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartShippedScenario)->Unit(benchmark::kMicrosecond);

// Floor: reading and parsing the same file.
void BM_ReadAndParseFloor(benchmark::State& state) {
    const fs::path file =
        fs::path(TARNSIM_RESOURCE_DIR) / "scenarios" / "911_welfare_check_elderly_01.json";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::read_scenario_file(file));
    }
}
BENCHMARK(BM_ReadAndParseFloor)->Unit(benchmark::kMicrosecond);

// One transcript append with its scroll, after `range(0)` lines.
void BM_TranscriptAppend(benchmark::State& state) {
    Harness harness;
    harness.window.show();
    QString lines;
    for (int i = 0; i < state.range(0); ++i) {
        lines += "HEARD: what medications do you take\n";
    }
    harness.app->ui().output->setPlainText(lines);
    for (auto _ : state) {
        harness.app->append_output("\nHEARD: what medications do you take\n");
    }
}
BENCHMARK(BM_TranscriptAppend)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Resident memory of this process in megabytes.
double resident_megabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// One running scenario whose vitals change every second, through the real application
// object on a shown window and the simulated clock.
struct EverySecondSession {
    tarn::ManualClock clock;
    NoBoxes boxes;
    tarn::MainWindow window;
    std::unique_ptr<tarn::TarnwickSimApp> app;

    EverySecondSession(const fs::path& resources, tarn::SpeechBackend& speech) {
        tarn::AppServices services;
        services.clock = &clock;
        services.messages = &boxes;
        services.speech = &speech;
        services.resource_root = resources;
        services.start_workers = false;
        app = std::make_unique<tarn::TarnwickSimApp>(&window, std::move(services));
        window.show();
        app->toggle_vitals_visibility();
        app->ui().scenario_combo->setCurrentIndex(0);
        app->load_scenario();
        QCoreApplication::processEvents();
    }
    // The workers' pass, the posted change with its monitor refresh and transcript line,
    // and the repaint.
    void tick() {
        clock.advance(1.0);
        app->run_worker_ticks(clock.now());
        QCoreApplication::processEvents();
    }
};

// The tick of the tenth hour beside its floor, the tick of the first minute: a session is
// run for ten hours, then a fresh one is started, and the last minute of the first's tenth
// hour is timed in turns with the fresh one's first minute, so that the machine's load
// hits both alike. Counters: the medians of each (tenth_hour_ms, first_minute_ms), their
// ratio, resident memory before and after the ten hours, and the transcript's lines.
void BM_TenHourSessionTick(benchmark::State& state) {
    Silent silent;
    const fs::path resources =
        fs::temp_directory_path() / ("tarn_bench_" + std::to_string(getpid()));
    fs::create_directories(resources / "scenarios");
    std::ofstream(resources / "scenarios" / "every_second.json") << R"({
        "dispatch": "Ten-hour session.",
        "baseline": {"pulse": 80, "systolic": 120, "diastolic": 80, "spo2": 97, "ecg": "Sinus"},
        "progression": {"interval": 1, "changes": {"pulse": "+1", "spo2": -0.5}}})";
    constexpr int ticks = 10 * 3600;
    for (auto _ : state) {
        EverySecondSession long_session(resources, silent);
        const double rss_before = resident_megabytes();
        for (int tick = 1; tick <= ticks - 60; ++tick) {
            long_session.tick();
        }
        const double rss_after = resident_megabytes();
        EverySecondSession fresh_session(resources, silent);
        std::vector<double> first_minute;
        std::vector<double> tenth_hour;
        for (int tick = 0; tick < 60; ++tick) {
            first_minute.push_back(microseconds_of([&] { fresh_session.tick(); }));
            tenth_hour.push_back(microseconds_of([&] { long_session.tick(); }));
        }
        state.counters["first_minute_ms"] = median_of(first_minute) / 1e3;
        state.counters["tenth_hour_ms"] = median_of(tenth_hour) / 1e3;
        state.counters["ratio"] = median_of(tenth_hour) / median_of(first_minute);
        state.counters["rss_before_mb"] = rss_before;
        state.counters["rss_after_mb"] = rss_after;
        state.counters["transcript_lines"] =
            long_session.app->ui().output->document()->blockCount();
    }
    fs::remove_all(resources);
}
BENCHMARK(BM_TenHourSessionTick)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
