// Interpretation of typical utterances by the trigger table alone and by both layers (the
// shipped understanding file beside the table); the second layer must stay well under a
// millisecond.
#include "voice/interpretation.h"
#include "voice/understanding.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string shipped_text() {
    std::ifstream in(std::filesystem::path(TARNSIM_RESOURCE_DIR) / tarn::UNDERSTANDING_FILE_NAME);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const tarn::Understanding& shipped() {
    static auto load = tarn::parse_understanding(shipped_text());
    if (!load.understanding) {
        throw std::runtime_error(load.error);
    }
    return *load.understanding;
}

// Answered by the table; by a precedence rule; by a late fallback rule; by nothing at all.
const char* const UTTERANCES[] = {
    "what medications do you take",
    "are you allergic to any medications",
    "what's your name",
    "okay sir we are here to help you and we will take good care of you today",
};

void table_alone(benchmark::State& state) {
    const char* text = UTTERANCES[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::interpret_text(text));
    }
}
BENCHMARK(table_alone)->DenseRange(0, 3);

void both_layers(benchmark::State& state) {
    const tarn::Understanding& understanding = shipped();
    const char* text = UTTERANCES[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::understand(text, &understanding));
    }
}
BENCHMARK(both_layers)->DenseRange(0, 3);

void read_the_file(benchmark::State& state) {
    std::string text = shipped_text();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::parse_understanding(text));
    }
}
BENCHMARK(read_the_file)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
