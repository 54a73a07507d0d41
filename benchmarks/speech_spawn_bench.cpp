// What one speech call costs its caller: preparing the input and starting the child. A
// silent stand-in program replaces the synthesizer, so nothing is heard.
#include "voice/speech_process.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

tarn::SynthesizerCommand silent_command() {
#ifdef _WIN32
    const tarn::SynthesizerVoice voice{.program = "cmd.exe", .arguments = {"/c", "rem"}};
#else
    const tarn::SynthesizerVoice voice{.program = "true"};
#endif
    return {.male = voice, .female = voice};
}

void BM_SpeakCall(benchmark::State& state) {
    tarn::ProcessSpeechBackend backend(silent_command());
    const std::string text(static_cast<std::size_t>(state.range(0)), 'a');
    for (auto _ : state) {
        backend.say(text, "female");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SpeakCall)->Arg(40)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
