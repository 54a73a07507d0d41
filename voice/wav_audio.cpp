/*
 * Reads a 16-bit WAV file and turns it into blocks like those of a live capture. read_wav() loads
 * the whole file, finds its format and data chunks and decodes the samples at the file's own rate
 * and channel count; capture_blocks() then mixes them to mono, resamples them and cuts them up.
 * Unusable files end in a std::runtime_error that names the path.
 */
#include "voice/wav_audio.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tarn {
namespace {

constexpr std::uint16_t PCM_FORMAT = 1;
constexpr std::uint16_t EXTENSIBLE_FORMAT = 0xFFFE;

// Goes from the last byte down, so the bytes 80 3E give 0x3E80, or 16000. The cast to unsigned
// char stops bytes from 0x80 up being sign-extended. The caller makes sure that the range lies
// inside bytes.
std::uint32_t little_endian(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8U) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::string read_all(const std::filesystem::path& path) {
    std::error_code error;
    // Windows cannot open a folder as a file and Linux can: both say so the same way.
    std::ifstream in;
    if (!std::filesystem::is_directory(path, error)) {
        in.open(path, std::ios::binary);
    }
    if (!in.is_open()) {
        throw std::runtime_error("cannot open " + path.string());
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        in.setstate(std::ios::badbit); // a folder, or a read error
    }
    if (in.bad()) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return bytes;
}

struct Chunks {
    std::size_t format_at = 0;
    std::size_t format_size = 0;
    std::size_t data_at = 0;
    std::size_t data_size = 0;
};

Chunks find_chunks(const std::string& bytes) {
    Chunks chunks;
    // The chunks start after "RIFF", a four-byte size and "WAVE".
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = little_endian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Cut to what the file holds, so that later reads stay inside bytes even when the header
        // claims more.
        const std::size_t available = std::min(size, bytes.size() - body);
        if (id == "fmt ") {
            chunks.format_at = body;
            chunks.format_size = available;
        } else if (id == "data") {
            chunks.data_at = body;
            chunks.data_size = available; // a stream's writer may leave the size unset
        }
        // Chunks are aligned to two bytes: a body of 5 is followed by one padding byte, which its
        // size leaves out.
        at = body + size + (size % 2);
    }
    return chunks;
}

} // namespace

WavAudio read_wav(const std::filesystem::path& path) {
    const std::string bytes = read_all(path);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        throw std::runtime_error("not a WAV file: " + path.string());
    }
    const Chunks chunks = find_chunks(bytes);
    // The fields read below reach up to byte 16 of the format chunk. A data_at of 0 means no data
    // chunk was found, since a real body starts at 20 or later.
    if (chunks.format_size < 16 || chunks.data_at == 0) {
        throw std::runtime_error("not a WAV file: " + path.string());
    }
    const auto format = little_endian(bytes, chunks.format_at, 2);
    WavAudio audio;
    audio.channels = static_cast<int>(little_endian(bytes, chunks.format_at + 2, 2));
    audio.rate = static_cast<int>(little_endian(bytes, chunks.format_at + 4, 4));
    const auto bits = little_endian(bytes, chunks.format_at + 14, 2);
    if ((format != PCM_FORMAT && format != EXTENSIBLE_FORMAT) || bits != 16 || audio.channels < 1 ||
        audio.channels > 2 || audio.rate <= 0) {
        throw std::runtime_error("not 16-bit PCM in one or two channels: " + path.string());
    }
    audio.samples.resize(chunks.data_size / 2);
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        // The cast restores the sign: 0xFFFF becomes -1.
        audio.samples[i] =
            static_cast<std::int16_t>(little_endian(bytes, chunks.data_at + 2 * i, 2));
    }
    return audio;
}

std::vector<AudioBlock> capture_blocks(const WavAudio& audio, int frames_per_block) {
    const auto channels = static_cast<std::size_t>(std::max(audio.channels, 1));
    const std::size_t frames = audio.samples.size() / channels;
    std::vector<std::int16_t> mono(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            sum += audio.samples[i * channels + c];
        }
        // The sum is kept in an int because two samples can exceed 16 bits; their average fits
        // again.
        mono[i] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
    }
    // Linear interpolation to the capture rate.
    const double step = static_cast<double>(audio.rate) / SAMPLE_RATE;
    const auto out_frames =
        frames == 0 ? std::size_t{0} : static_cast<std::size_t>(static_cast<double>(frames) / step);
    // The extra SAMPLE_RATE zeros add one second of silence after the recording.
    std::vector<std::int16_t> captured(out_frames + static_cast<std::size_t>(SAMPLE_RATE), 0);
    for (std::size_t i = 0; i < out_frames; ++i) {
        const double position = static_cast<double>(i) * step;
        const auto left = static_cast<std::size_t>(position);
        // The last frame has no right neighbour and stands in for it.
        const std::size_t right = std::min(left + 1, frames - 1);
        const double fraction = position - static_cast<double>(left);
        // At position 2.25 the result is three quarters of frame 2 and one quarter of frame 3.
        captured[i] = static_cast<std::int16_t>(static_cast<double>(mono[left]) * (1.0 - fraction) +
                                                static_cast<double>(mono[right]) * fraction);
    }
    const auto block_samples = static_cast<std::size_t>(frames_per_block);
    std::vector<AudioBlock> blocks;
    // frames_per_block must be positive, as it is what moves the loop on. The last block keeps its
    // full length, with zeros after the samples that are left.
    for (std::size_t at = 0; at < captured.size(); at += block_samples) {
        AudioBlock block(block_samples * BYTES_PER_FRAME, 0);
        const std::size_t count = std::min(block_samples, captured.size() - at);
        std::memcpy(block.data(), captured.data() + at, count * BYTES_PER_FRAME);
        blocks.push_back(std::move(block));
    }
    return blocks;
}

} // namespace tarn
