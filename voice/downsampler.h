#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarn {

// Lowers the rate of a 16-bit sample stream by a whole factor, with a low-pass filter in
// front so that what lies above the new rate's half does not fold back as noise. Blocks
// may have any length: the filter's history carries over from one to the next.
class Downsampler {
public:
    explicit Downsampler(int factor);

    // Appends the output that `input` completes to `output`.
    void process(std::span<const std::int16_t> input, std::vector<std::int16_t>& output);

private:
    std::size_t factor_;
    std::vector<float> taps_;
    std::vector<float> pending_; // the last taps-1 samples, then the new ones
    std::size_t next_;           // index in pending_ of the next output's newest sample
};

} // namespace tarn
