// Interpretation of typical utterances by the trigger table alone and by both layers (the
// shipped understanding file beside the table); the second layer must stay well under a
// millisecond. Then utterances that almost match a pattern, by length: the cost must grow
// no faster than the words.
#include "voice/interpretation.h"
#include "voice/understanding.h"

#include <algorithm>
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

// "reaction to reaction to ...": every word but the last of the shipped allergy rule's
// "reaction ... to ... medication|drug|food|anything", over and over.
std::string near_miss(std::size_t words) {
    std::string text;
    for (std::size_t i = 0; i < words; ++i) {
        text += i % 2 == 0 ? "reaction " : "to ";
    }
    return text;
}

void near_miss_understood(benchmark::State& state) {
    const tarn::Understanding& understanding = shipped();
    const std::string text = near_miss(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::understand(text, &understanding));
    }
}
BENCHMARK(near_miss_understood)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);

// The pattern alone, on every word however long the utterance.
void near_miss_pattern(benchmark::State& state) {
    const tarn::Understanding& understanding = shipped();
    const auto rule =
        std::ranges::find(understanding.rules, "allergy-first", &tarn::UnderstandingRule::id);
    const tarn::WordPattern& pattern = rule->when.at(1);
    const auto words =
        tarn::normalised_words(understanding, near_miss(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::pattern_matches(pattern, words));
    }
}
BENCHMARK(near_miss_pattern)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond);

// An instructor's pattern with six gaps whose words come back in the utterance: every word
// but the last, over and over, so that each gap has many places to end.
void six_gaps(benchmark::State& state) {
    static const auto load = tarn::parse_understanding(R"({"rules": [{"id": "six",
        "when": "is ... it ... is ... it ... is ... it ... sharp", "then": "nothing"}]})");
    std::string text;
    for (long i = 0; i < state.range(0); ++i) {
        text += i % 2 == 0 ? "is " : "it ";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::understand(text, load.understanding.get()));
    }
}
BENCHMARK(six_gaps)->Arg(12)->Arg(30)->Arg(60)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
