// Recorded audio on its way to a recogniser: WAV files become capture blocks, and the
// fallback recogniser's lower rate keeps speech while removing what would fold back.
#include "voice/downsampler.h"
#include "voice/wav_audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Writes the low `bytes` bytes of the value, least significant first, which is the order WAV uses
// on any machine. For example, put(out, 16000, 4) writes 80 3E 00 00.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

// Writes the file by hand so that a test can choose header values a reader should refuse. The
// samples are interleaved by channel and are stored as 16 bits whatever `bits` says, which changes
// only the header field.
fs::path write_wav(const std::string& name, int rate, int channels, int bits,
                   const std::vector<std::int16_t>& samples) {
    const fs::path path = fs::path(::testing::TempDir()) / name;
    std::ofstream out(path, std::ios::binary);
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The RIFF size counts everything after itself. The 36 is "WAVE" (4), the format chunk (8 +
    // 16) and the data chunk's header (8); 8 + 4 is the LIST chunk, and the samples come on top.
    put(out, 36 + 8 + 4 + data_size, 4);
    out << "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, followed by bytes per frame: 16000 Hz stereo gives 64000 and 4.
    put(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(out, static_cast<std::uint32_t>(channels * 2), 2);
    put(out, static_cast<std::uint32_t>(bits), 2);
    out << "LIST"; // a chunk that readers must step over
    put(out, 4, 4);
    out << "INFO";
    out << "data";
    put(out, data_size, 4);
    for (std::int16_t sample : samples) {
        put(out, static_cast<std::uint16_t>(sample), 2);
    }
    // The stream is closed as the function returns, so the caller can read the finished file at
    // once.
    return path;
}

std::vector<std::int16_t> samples_of(const std::vector<AudioBlock>& blocks) {
    std::vector<std::int16_t> samples;
    for (const AudioBlock& block : blocks) {
        const std::size_t start = samples.size();
        samples.resize(start + block.size() / 2);
        // Each pair of bytes in a block becomes one sample. Copying them avoids any demand on how
        // the block's bytes are aligned.
        std::memcpy(samples.data() + start, block.data(), block.size());
    }
    return samples;
}

TEST(RecordedAudioTest, StereoAtAnyRateBecomesMonoCaptureBlocksFollowedByASecondOfSilence) {
    // Half a second at 16 kHz, left 1000 and right 3000.
    std::vector<std::int16_t> stereo;
    // 8000 frames at 16 kHz become 24000 at 48 kHz, and each pair averages to (1000 + 3000) / 2 =
    // 2000.
    for (int i = 0; i < 8000; ++i) {
        stereo.push_back(1000);
        stereo.push_back(3000);
    }
    const WavAudio audio = read_wav(write_wav("stereo.wav", 16000, 2, 16, stereo));
    EXPECT_EQ(audio.rate, 16000);
    EXPECT_EQ(audio.channels, 2);
    const std::vector<AudioBlock> blocks = capture_blocks(audio);
    // 24000 frames of sound and 48000 of silence, in blocks of 8000 frames.
    ASSERT_EQ(blocks.size(), 9U);
    for (const AudioBlock& block : blocks) {
        EXPECT_EQ(block.size(), FRAMES_PER_BLOCK * BYTES_PER_FRAME);
    }
    const std::vector<std::int16_t> samples = samples_of(blocks);
    EXPECT_EQ(samples[0], 2000);
    // Checked a few frames before the sound ends at 24000, which leaves the values right at the
    // edge open.
    EXPECT_EQ(samples[23990], 2000);
    EXPECT_EQ(samples[24000], 0);
    EXPECT_EQ(samples.back(), 0);
}

TEST(RecordedAudioTest, ARecognisersOwnBlockSizeCutsTheSameSamples) {
    std::vector<std::int16_t> ramp(16000);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // Neighbouring samples differ, so a sample lost, repeated or moved at a block's edge would
        // show in the comparison. With 16000 samples the ramp never wraps.
        ramp[i] = static_cast<std::int16_t>(i % 30000);
    }
    const WavAudio audio = read_wav(write_wav("ramp.wav", 48000, 1, 16, ramp));
    const std::vector<AudioBlock> blocks = capture_blocks(audio, 1440);
    // 16000 frames of sound and 48000 of silence: 44 whole blocks and a padded one.
    ASSERT_EQ(blocks.size(), 45U);
    for (const AudioBlock& block : blocks) {
        EXPECT_EQ(block.size(), 1440 * BYTES_PER_FRAME);
    }
    std::vector<std::int16_t> small = samples_of(blocks);
    const std::vector<std::int16_t> whole = samples_of(capture_blocks(audio));
    ASSERT_EQ(whole.size(), 64000U);
    // 45 blocks of 1440 hold 64800 samples, 800 more than the audio. That padding must be silence,
    // and it is checked before the resize cuts it off.
    EXPECT_TRUE(std::all_of(small.begin() + 64000, small.end(), [](auto s) { return s == 0; }));
    small.resize(whole.size());
    EXPECT_EQ(small, whole);
}

TEST(RecordedAudioTest, OnlySixteenBitPcmInOneOrTwoChannelsIsRead) {
    EXPECT_THROW(read_wav(write_wav("eight.wav", 16000, 1, 8, {0, 0})), std::runtime_error);
    EXPECT_THROW(read_wav(write_wav("three.wav", 16000, 3, 16, {0, 0, 0})), std::runtime_error);
    // This file has the same LIST chunk as the two above, so their refusal comes from the bit
    // depth and the channel count.
    EXPECT_NO_THROW(read_wav(write_wav("mono.wav", 44100, 1, 16, {0, 0})));
}

// The root mean square of the second half of the samples. A sine with a peak of 10000 gives about
// 7071.
double level(const std::vector<std::int16_t>& samples) {
    double sum = 0.0;
    for (std::size_t i = samples.size() / 2; i < samples.size(); ++i) { // past the filter's start
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return std::sqrt(sum / static_cast<double>(samples.size() / 2));
}

// Makes one second of a tone at 48 kHz and lowers it by three to 16 kHz.
std::vector<std::int16_t> lowered_tone(double hertz) {
    std::vector<std::int16_t> tone(48000);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<std::int16_t>(
            10000.0 * std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 48000.0));
    }
    Downsampler downsampler(3);
    std::vector<std::int16_t> lowered;
    // Capture-sized blocks that do not divide by three: the history must carry over.
    for (std::size_t at = 0; at < tone.size(); at += 8000) {
        // The output is appended to `lowered`. A block of 8000 is 2666 groups of three with two
        // samples over, so only a position kept between calls gives exactly 16000 in the end.
        downsampler.process(std::span(tone).subspan(at, 8000), lowered);
    }
    EXPECT_EQ(lowered.size(), 16000U);
    return lowered;
}

TEST(RecordedAudioTest, LoweringTheRateKeepsSpeechAndRemovesWhatWouldFoldBack) {
    const double speech = level(lowered_tone(1000.0));
    const double above = level(lowered_tone(12000.0)); // would fold back to 4 kHz
    // The margin of 300 is about 4 percent of 7071, which leaves room for the filter's ripple and
    // for rounding.
    EXPECT_NEAR(speech, 10000.0 / std::sqrt(2.0), 300.0);
    EXPECT_LT(above, speech / 100.0); // at least 40 dB down
}

} // namespace
} // namespace tarn
