/*
 * Turns generated traces into numbers that tests can compare. The usual path is generate, then
 * channel to pick one signal, then peaks for sample indices, then intervals for seconds, then mean
 * or spread. Each function works on its arguments alone, and a sample index becomes seconds by
 * division by FS.
 */
#pragma once

// Measurements taken from generated traces, as one would take them from a strip.

#include "monitor/trace_generator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tarn::testing {

// A double, so that quotients such as 3 / FS are not cut to whole numbers.
inline constexpr double FS = TRACE_SAMPLE_RATE;

// Each call starts a new generator, so two calls with the same inputs and seed can be compared
// sample by sample. The number of samples is cut to a whole one.
inline std::vector<TraceSample> generate(const MonitorInputs& inputs, double seconds,
                                         std::uint64_t seed = 1) {
    TraceGenerator generator(seed);
    generator.set_inputs(inputs);
    std::vector<TraceSample> samples(static_cast<std::size_t>(seconds * FS));
    for (auto& sample : samples) {
        sample = generator.next();
    }
    return samples;
}

inline std::vector<double> channel(const std::vector<TraceSample>& samples,
                                   float TraceSample::*member) {
    std::vector<double> out;
    out.reserve(samples.size());
    for (const auto& sample : samples) {
        out.push_back(sample.*member);
    }
    return out;
}

// Sample indices of the peaks above `threshold`: the highest sample of each excursion,
// with at least `refractory` seconds between peaks.
inline std::vector<std::size_t> peaks(const std::vector<double>& x, double threshold,
                                      double refractory = 0.2) {
    std::vector<std::size_t> found;
    // Both times are turned into whole samples, rounded down.
    const auto gap = static_cast<std::size_t>(refractory * FS);
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i] <= threshold || (!found.empty() && i < found.back() + gap)) {
            continue;
        }
        std::size_t best = i;
        // Looks ahead only half the refractory time, 0.1 s by default. The highest sample in that
        // stretch is the peak; a top that comes later is not seen, so slow waves need a longer
        // refractory time.
        for (std::size_t j = i; j < std::min(x.size(), i + gap / 2); ++j) {
            if (x[j] > x[best]) {
                best = j;
            }
        }
        found.push_back(best);
        // Goes on from the peak; the test above then skips samples until a full gap has passed
        // since it.
        i = best;
    }
    return found;
}

// Intervals between successive peaks, in seconds.
inline std::vector<double> intervals(const std::vector<std::size_t>& at) {
    // The indices must rise, since their difference is unsigned. Fewer than two give an empty
    // result.
    std::vector<double> out;
    for (std::size_t i = 1; i < at.size(); ++i) {
        out.push_back(static_cast<double>(at[i] - at[i - 1]) / FS);
    }
    return out;
}

inline double mean(const std::vector<double>& x) {
    // An empty list gives 0, so a rate computed as 60 / mean becomes infinite and fails its check
    // instead of passing by chance.
    return x.empty() ? 0.0
                     : std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size());
}

inline double spread(const std::vector<double>& x) {
    const double m = mean(x);
    double sum = 0;
    for (double v : x) {
        sum += (v - m) * (v - m);
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size())) / m;
}

inline double max_of(const std::vector<double>& x) {
    // Needs at least one value: for an empty vector max_element returns end(), which must not be
    // dereferenced. The same holds for min_of.
    return *std::max_element(x.begin(), x.end());
}

inline double min_of(const std::vector<double>& x) {
    return *std::min_element(x.begin(), x.end());
}

// The steepest change between neighbouring samples, in units per second.
inline double max_slope(const std::vector<double>& x) {
    double steepest = 0;
    // The sign is dropped, so a steep fall counts as much as a steep rise. Fewer than two samples
    // give 0.
    for (std::size_t i = 1; i < x.size(); ++i) {
        steepest = std::max(steepest, std::abs(x[i] - x[i - 1]) * FS);
    }
    return steepest;
}

} // namespace tarn::testing
