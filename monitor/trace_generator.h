#pragma once

#include "monitor/leads.h"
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

// The ECG of one instant taken apart, in millivolts as lead II sees them, so that the other
// leads can be made from it with their own axis (`st` is a full elevation, before the
// lead's own shift).
struct EcgParts {
    double p = 0;
    double qrs = 0;
    double st = 0;
    double t = 0;
    double spike = 0;      // pacing spikes, the same in every lead
    double continuous = 0; // fibrillation, flutter and sine waves, the asystole drift
    double artefact = 0;   // chest compressions
    double noise = 0;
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
    // The parts of the ECG of the sample `next` last returned.
    const EcgParts& last_parts() const { return parts_; }
    std::int64_t samples_done() const { return index_; }
    // QRS complexes a minute; 0 when there are none (VF, asystole, no rhythm).
    double ventricular_rate() const;

private:
    enum class Part { P, Qrs, St, T, Spike, Compression };
    struct Wave {
        double centre;
        double width; // standard deviation in seconds; 0 for a one-sample spike
        double amplitude;
        Part part = Part::Qrs;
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
    void compressions(double horizon);
    bool breathing() const;
    void start_breath(double t);
    static double sum_at(std::vector<Wave>& waves, double t, bool prune);
    static void add_parts(std::vector<Wave>& waves, double t, bool prune, EcgParts& parts);

    ConsoleSink console_;
    MonitorInputs inputs_;
    RhythmReading reading_;
    StPattern st_;
    EcgParts parts_;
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
    bool breath_under_cpr_ = false;
    double next_compression_ = 0; // 0: compressions not running
    double sine_phase_ = 0;
    bool flat_ = true; // no rhythm text and no pulse: the leads show nothing
    std::vector<double> vf_freq_;
    std::vector<double> vf_phase_;
};

} // namespace tarn
