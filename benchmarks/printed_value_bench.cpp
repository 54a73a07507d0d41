#include "physiology/printed_value.h"

#include <benchmark/benchmark.h>
#include <charconv>

// The monitor row prints six values at every refresh; this is the cost of one real.
static void BM_PrintedReal(benchmark::State& state) {
    double value = 98.6;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tarn::printed_real(value));
        value += 0.1;
    }
}
BENCHMARK(BM_PrintedReal);

// Floor: std::to_chars alone, the shortest round-trip digits without the layout.
static void BM_ToCharsFloor(benchmark::State& state) {
    double value = 98.6;
    char buffer[64];
    for (auto _ : state) {
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        benchmark::DoNotOptimize(result.ptr);
        value += 0.1;
    }
}
BENCHMARK(BM_ToCharsFloor);

BENCHMARK_MAIN();
