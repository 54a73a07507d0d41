// What End and the panel's Debrief cost against the session's length: a record of a session
// whose course steps every second (a vitals line and a transcript line each second), read
// and written as a debrief, and each stage of it alone. The cost must grow with the record,
// no faster.
#include "app/debrief_chart.h"
#include "app/debrief_files.h"
#include "debrief/debrief_html.h"
#include "debrief/debrief_summary.h"
#include "record/session_record.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

tarn::Json line(double t, const char* event) {
    return {{"t", t}, {"wall", "2026-12-15T14:03:27+01:00"}, {"event", event}};
}

// `minutes` of a session with a one-second progression.
tarn::SessionRecord session_of(long minutes) {
    tarn::SessionRecord record;
    tarn::Json start = line(0, "start");
    start["scenario"] = "bench";
    start["vitals"] = {{"pulse", 80}, {"systolic", 120}, {"diastolic", 80},      {"spo2", 97},
                       {"etco2", 38}, {"resp_rate", 16}, {"ecg", "Sinus Rhythm"}};
    start["critical_actions"] = tarn::Json::parse(R"([{"vital": "bp", "within_seconds": 300}])");
    record.events.push_back(start);
    for (long second = 1; second <= minutes * 60; ++second) {
        const auto t = static_cast<double>(second);
        tarn::Json vitals = line(t, "vitals");
        vitals["cause"] = "progression";
        vitals["values"] = {{"pulse", 80 + second % 40}, {"systolic", 120 - second % 30}};
        record.events.push_back(vitals);
        tarn::Json text = line(t, "line");
        text["text"] = "[PATIENT CONDITION CHANGING - vitals progressed]";
        record.events.push_back(text);
    }
    record.events.push_back(line(static_cast<double>(minutes * 60), "end"));
    return record;
}

fs::path record_file(long minutes) {
    const fs::path file =
        fs::temp_directory_path() / ("tarnsim-debrief-bench-" + std::to_string(minutes) + ".jsonl");
    if (!fs::exists(file)) {
        std::FILE* out = std::fopen((file.string() + ".part").c_str(), "wb");
        for (const tarn::Json& event : session_of(minutes).events) {
            const std::string text = event.dump() + "\n";
            std::fwrite(text.data(), 1, text.size(), out);
        }
        std::fclose(out);
        fs::rename(file.string() + ".part", file);
    }
    return file;
}

void summary(benchmark::State& state) {
    const tarn::SessionRecord record = session_of(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::summarise_session(record));
    }
}

void chart(benchmark::State& state) {
    const tarn::DebriefSummary read = tarn::summarise_session(session_of(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::vitals_chart(read, 1000));
    }
}

void page(benchmark::State& state) {
    const tarn::DebriefSummary read = tarn::summarise_session(session_of(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::debrief_html(read, "chart.png"));
    }
}

// The whole of it, as End and the panel's Debrief do: record read, page and PDF written.
void debrief(benchmark::State& state) {
    const fs::path record = record_file(state.range(0));
    const fs::path html = fs::temp_directory_path() / "tarnsim-debrief-bench.html";
    for (auto _ : state) {
        const auto read = tarn::read_session_record(record);
        benchmark::DoNotOptimize(tarn::write_debrief(*read, html, tarn::Placement::Replace, {}));
    }
}

// 30 minutes, an hour, two hours.
void lengths(benchmark::internal::Benchmark* bench) {
    bench->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);
}

BENCHMARK(summary)->Apply(lengths);
BENCHMARK(chart)->Apply(lengths);
BENCHMARK(page)->Apply(lengths);
BENCHMARK(debrief)->Apply(lengths)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
