/*
 * Filters a sample stream and keeps one output for every factor_ input samples. The constructor
 * builds the taps once; process() slides them over pending_, whose leftover samples carry the
 * filter's position from block to block.
 */
#include "voice/downsampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarn {
namespace {

constexpr std::size_t TAPS_PER_FACTOR = 32;

// A windowed sinc cut off a little below the new rate's half (Blackman window).
std::vector<float> low_pass(std::size_t factor) {
    const std::size_t count = TAPS_PER_FACTOR * factor + 1;
    // In cycles per input sample: factor 3 gives 0.15, under the new half rate of 1/6, with 97
    // taps.
    const double cutoff = 0.45 / static_cast<double>(factor);
    const double middle = static_cast<double>(count - 1) / 2.0;
    std::vector<float> taps(count);
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) - middle;
        // count is odd, so x is exactly zero at the middle tap, where the quotient would be 0/0.
        const double sinc =
            x == 0.0 ? 2.0 * cutoff
                     : std::sin(2.0 * std::numbers::pi * cutoff * x) / (std::numbers::pi * x);
        const double phase =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count - 1);
        const double window = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
        taps[i] = static_cast<float>(sinc * window);
        sum += sinc * window;
    }
    // Scaling the taps to a sum of 1 keeps a constant signal at its level.
    for (float& tap : taps) {
        tap = static_cast<float>(tap / sum);
    }
    return taps;
}

} // namespace

Downsampler::Downsampler(int factor)
    : factor_(static_cast<std::size_t>(std::max(factor, 1))), taps_(low_pass(factor_)),
      pending_(taps_.size() - 1, 0.0F), next_(taps_.size() - 1) {}

void Downsampler::process(std::span<const std::int16_t> input, std::vector<std::int16_t>& output) {
    for (std::int16_t sample : input) {
        pending_.push_back(static_cast<float>(sample));
    }
    const std::size_t span = taps_.size() - 1;
    for (; next_ < pending_.size(); next_ += factor_) {
        float sum = 0.0F;
        for (std::size_t k = 0; k < taps_.size(); ++k) {
            sum += taps_[k] * pending_[next_ - span + k];
        }
        output.push_back(static_cast<std::int16_t>(std::clamp(std::lround(sum), -32768L, 32767L)));
    }
    // With factor 3, a first block of 4 samples gives outputs at 96 and 99; next_ reaches 102, 6
    // samples go, and next_ is 96 again.
    const std::size_t used = next_ - span;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    next_ -= used;
}

} // namespace tarn
