#pragma once

#include "monitor/monitor_inputs.h"
#include "monitor/rhythm.h"
#include "support/console.h"

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tarn {

inline constexpr int TRACE_SAMPLE_RATE = 250; // samples per second, every channel

// One instant of the three traces: ECG lead II in millivolts, the plethysmograph in
// units of a full pulse (0 to about 1), the capnogram in mmHg.
struct TraceSample {
    float ecg = 0;
    float pleth = 0;
    float co2 = 0;
};

// Generates the monitor's three traces sample by sample, continuously across calls and
// across changes of the inputs. The same seed and the same inputs at the same samples
// give the same traces (the irregularity of atrial fibrillation, ventricular
// fibrillation and the baseline noise all come from the seed).
class TraceGenerator {
public:
    explicit TraceGenerator(std::uint64_t seed = 1, ConsoleSink console = {});

    // Takes effect from the next sample. A rhythm text that names no known rhythm is
    // drawn as sinus rhythm at the current rate, and said once on `console`.
    void set_inputs(const MonitorInputs& inputs);
    const RhythmReading& reading() const { return reading_; }

    TraceSample next();
    std::int64_t samples_done() const { return index_; }

private:
    struct Wave {
        double centre;
        double width; // standard deviation in seconds; 0 for a one-sample spike
        double amplitude;
    };

    double now() const { return static_cast<double>(index_) / TRACE_SAMPLE_RATE; }
    double uniform();
    double rate() const;
    bool pulse_reaches_finger() const;
    void schedule(double horizon);
    void ventricular_beat(double r, double interval);
    void atrial_beat(double p);
    void qrs(double r, double interval);
    void pleth_beat(double r, double interval);
    double continuous_ecg(double t) const;
    double capnogram(double t);
    static double sum_at(std::vector<Wave>& waves, double t, bool prune);

    ConsoleSink console_;
    MonitorInputs inputs_;
    RhythmReading reading_;
    std::set<std::string> reported_;
    std::mt19937_64 random_;
    std::int64_t index_ = 0;
    std::vector<Wave> ecg_waves_;
    std::vector<Wave> pleth_waves_;
    double next_beat_ = 0.3;
    double next_p_ = 0.3;
    std::int64_t p_count_ = 0;
    double mean_interval_ = 0.8;
    double breath_start_ = 0;
    double breath_period_ = 0; // none yet: the first sample starts a breath
    double breath_etco2_ = 0;
    bool breath_obstructed_ = false;
    double sine_phase_ = 0;
    bool flat_ = true; // no rhythm text and no pulse: the leads show nothing
    std::vector<double> vf_freq_;
    std::vector<double> vf_phase_;
};

} // namespace tarn
