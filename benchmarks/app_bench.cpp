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
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>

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

    Harness() {
        tarn::AppServices services;
        services.clock = &clock;
        services.messages = &boxes;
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

// Recogniser final result -> the first speak() call has returned, with the real backend.
void BM_FinalResultToFirstSpeak(benchmark::State& state) {
    tarn::set_speech_backend(nullptr);
    Harness harness;
    harness.start("911_chest_pain_01");
    const std::string result = std::string(R"({"text": ")") + UTTERANCE + "\"}";
    for (auto _ : state) {
        harness.app->handle_final_result(result);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FinalResultToFirstSpeak)->Unit(benchmark::kMicrosecond);

// Floor: starting the same synthesizer directly.
void BM_SpawnSynthesizerFloor(benchmark::State& state) {
    tarn::ProcessSpeechBackend backend(tarn::default_synthesizer_command());
    for (auto _ : state) {
        backend.say("Lisinopril and atorvastatin.", "male");
    }
}
BENCHMARK(BM_SpawnSynthesizerFloor)->Unit(benchmark::kMicrosecond);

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

// Start of a shipped scenario, through the refreshed monitor row and the transcript.
void BM_StartShippedScenario(benchmark::State& state) {
    Silent silent;
    tarn::set_speech_backend(&silent);
    Harness harness;
    for (auto _ : state) {
        harness.start("911_welfare_check_elderly_01");
    }
    tarn::set_speech_backend(nullptr);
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
