// What one event costs the thread that records it: a line written at once, synced by the
// record's own thread at most once a second, against the old way of opening, writing,
// syncing and closing the file for every line. Run it in a folder on the disk that keeps
// the sessions (the current folder).
#include "record/session_record.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

const tarn::Json EVENT = {{"t", 12.5},
                          {"wall", "2026-12-15T14:03:27+01:00"},
                          {"event", "vitals"},
                          {"cause", "progression"},
                          {"values", {{"pulse", 52}, {"systolic", 88}}}};

std::filesystem::path bench_folder() {
    const auto folder = std::filesystem::current_path() / "session-record-bench";
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_RecordLine(benchmark::State& state) {
    const auto folder = bench_folder();
    {
        auto writer = tarn::SessionRecordWriter::create(folder, "bench.jsonl");
        for (auto _ : state) {
            benchmark::DoNotOptimize(writer->append(EVENT));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordLine);

#ifndef _WIN32

// The floor the record replaced: every line pushed to the disk before the next.
void BM_RecordLineSyncedEach(benchmark::State& state) {
    const auto folder = bench_folder();
    const auto file = folder / "bench.jsonl";
    const std::string line = EVENT.dump() + "\n";
    for (auto _ : state) {
        std::FILE* out = std::fopen(file.c_str(), "ab");
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);
        ::fsync(::fileno(out));
        std::fclose(out);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordLineSyncedEach);

#endif

} // namespace

BENCHMARK_MAIN();
