#pragma once

#include "voice/audio_queue.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tarn {

// A WAV file's audio: 16-bit PCM, one or two channels (interleaved), any rate.
struct WavAudio {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;
};

// Throws std::runtime_error with a description when the file cannot be read, is not a
// WAV file, or holds anything but 16-bit PCM in one or two channels.
WavAudio read_wav(const std::filesystem::path& path);

// The audio as the microphone would capture it: mono at SAMPLE_RATE in blocks of
// `frames_per_block` frames (the last one padded), followed by one second of silence.
std::vector<AudioBlock> capture_blocks(const WavAudio& audio,
                                       int frames_per_block = FRAMES_PER_BLOCK);

} // namespace tarn
