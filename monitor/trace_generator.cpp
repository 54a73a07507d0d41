/*
 * Makes the ECG, plethysmograph and capnogram one sample at a time from the latest inputs.
 * set_inputs derives the rhythm reading and ST pattern; each call of next then lays beats and
 * compressions out as bell-shaped waves a little ahead of time, and sums the waves near the
 * present sample with the continuous parts and noise. The capnogram runs apart from this, breath
 * by breath, from values fixed when the breath starts. Random numbers come from one seeded engine,
 * so the order of the draws is part of the output.
 */
#include "monitor/trace_generator.h"

#include "support/console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace tarn {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;
// Beats are laid out this far ahead of the sample being made, so that a P wave or a
// pacing spike before its QRS is never cut off.
constexpr double LOOKAHEAD = 0.5;
constexpr double SAMPLE_SECONDS = 1.0 / TRACE_SAMPLE_RATE;
constexpr double ECG_NOISE = 0.008;
constexpr double DEFAULT_RESP_RATE = 12;
// Chest compressions at the middle of the 100-120 a minute aimed for, and the ventilations
// given with them when the vitals hold no rate of their own (one every 6 seconds).
constexpr double COMPRESSION_RATE = 110;
constexpr double CPR_VENTILATION_RATE = 10;
// Without breaths the capnogram looks again this often for breathing or compressions.
constexpr double APNOEA_RECHECK = 0.5;

// Used when the vitals hold no pulse above zero, so PEA with a pulse of 0 still shows complexes,
// at 40 a minute.
double default_rate(Rhythm rhythm) {
    switch (rhythm) {
    case Rhythm::SinusTachycardia:
        return 120;
    case Rhythm::SinusBradycardia:
    case Rhythm::Junctional:
        return 50;
    case Rhythm::AtrialFibrillation:
        return 110;
    case Rhythm::AtrialFlutter:
        return 150;
    case Rhythm::Svt:
        return 180;
    case Rhythm::VentricularTachycardia:
        return 170;
    case Rhythm::SecondDegreeTypeI:
        return 60;
    case Rhythm::SecondDegreeTypeII:
        return 50;
    case Rhythm::ThirdDegreeBlock:
    case Rhythm::Pea:
    case Rhythm::SineWave:
        return 40;
    default:
        return 75;
    }
}

// The second- and third-degree blocks are left out because atrial_beat lays their P waves; listing
// them here would draw a second set in complete block.
bool has_p_wave(Rhythm rhythm) {
    switch (rhythm) {
    case Rhythm::Sinus:
    case Rhythm::SinusTachycardia:
    case Rhythm::SinusBradycardia:
    case Rhythm::FirstDegreeBlock:
    case Rhythm::Pea:
        return true;
    default:
        return false;
    }
}

bool beats_from_atria(Rhythm rhythm) {
    return rhythm == Rhythm::SecondDegreeTypeI || rhythm == Rhythm::SecondDegreeTypeII;
}

bool has_no_beats(Rhythm rhythm) {
    return rhythm == Rhythm::VentricularFibrillation || rhythm == Rhythm::Asystole;
}

double fraction(double x) {
    return x - std::floor(x);
}

// Rises from 0 to 1 with no slope at either end; x must lie within 0 and 1.
double smoothstep(double x) {
    return x * x * (3 - 2 * x);
}

} // namespace

TraceGenerator::TraceGenerator(std::uint64_t seed, ConsoleSink console)
    : console_(std::move(console)), random_(seed) {
    // Each pass draws a frequency from 3.5 to 6.5 Hz and a phase. The phases serve atrial
    // fibrillation as well, and a change in the number of draws shifts every later random value
    // for the same seed.
    for (double amplitude : {0.18, 0.12, 0.08}) {
        (void)amplitude;
        vf_freq_.push_back(3.5 + 3.0 * uniform());
        vf_phase_.push_back(TWO_PI * uniform());
    }
}

// Made from the engine's raw output rather than a standard distribution, whose results
// differ between standard libraries: a rehearsal prints the same numbers everywhere.
double TraceGenerator::uniform() {
    // With 64-bit draws the shift leaves 53 bits, as many as a double holds exactly, and the scale
    // brings them into the range from 0 up to but not including 1.
    return static_cast<double>(random_() >> 11) * 0x1.0p-53;
}

void TraceGenerator::set_inputs(const MonitorInputs& inputs) {
    inputs_ = inputs;
    reading_ = read_rhythm(inputs.rhythm_text);
    // The insertion succeeds only the first time a text is met, so a text that comes back at each
    // refresh is reported once.
    if (!reading_.known && !inputs.rhythm_text.empty() &&
        reported_.insert(inputs.rhythm_text).second) {
        console_line(console_, "MONITOR: unknown rhythm \"" + inputs.rhythm_text +
                                   "\", drawn as sinus rhythm at the current rate");
    }
    // Flat means that nothing is connected, neither rhythm nor pulse. It is not asystole, which
    // has a rhythm text and keeps its slow wander.
    flat_ = inputs.rhythm_text.empty() && !inputs.pulse;
    st_ = st_pattern(inputs.rhythm_text);
}

double TraceGenerator::ventricular_rate() const {
    return flat_ || has_no_beats(reading_.rhythm) ? 0.0 : rate();
}

double TraceGenerator::rate() const {
    if (inputs_.pulse && *inputs_.pulse > 0) {
        // The limits keep beat intervals between 0.2 and 6 seconds, so that schedule neither
        // floods the wave list nor stalls.
        return std::clamp(*inputs_.pulse, 10.0, 300.0);
    }
    return default_rate(reading_.rhythm);
}

bool TraceGenerator::pulse_reaches_finger() const {
    // A pulse of 0 silences the finger while the ECG goes on, which is how PEA is shown.
    return !flat_ && perfusing(reading_.rhythm) && !(inputs_.pulse && *inputs_.pulse <= 0);
}

void TraceGenerator::schedule(double horizon) {
    const Rhythm rhythm = reading_.rhythm;
    if (flat_ || has_no_beats(rhythm)) {
        // Both clocks are carried along while there are no beats. Left behind, they would make
        // schedule fill in all the missed beats at once when a rhythm returns.
        next_beat_ = std::max(next_beat_, horizon);
        next_p_ = std::max(next_p_, horizon);
        return;
    }
    const double interval = 60.0 / rate();
    if (beats_from_atria(rhythm) || rhythm == Rhythm::ThirdDegreeBlock) {
        const double ratio = rhythm == Rhythm::SecondDegreeTypeI    ? 4.0 / 3.0
                             : rhythm == Rhythm::SecondDegreeTypeII ? 1.5
                                                                    : 0.0;
        // In complete block a ratio far from any whole number, so that the P waves are
        // seen to march through the QRS complexes rather than look conducted.
        const double atrial_rate =
            ratio > 0 ? rate() * ratio : std::clamp(rate() * 2.35, 60.0, 110.0);
        while (next_p_ <= horizon) {
            atrial_beat(next_p_);
            next_p_ += 60.0 / atrial_rate;
        }
        if (beats_from_atria(rhythm)) {
            // The QRS complexes were laid by atrial_beat. The beat clock only keeps pace, so that
            // a change to another rhythm starts from here.
            next_beat_ = std::max(next_beat_, next_p_);
            return;
        }
    }
    while (next_beat_ <= horizon) {
        double this_interval = interval;
        if (rhythm == Rhythm::AtrialFibrillation) {
            // The factor runs from 0.6 to 1.4 and averages 1, so the rhythm is irregular but keeps
            // the rate asked for.
            this_interval = interval * (0.6 + 0.8 * uniform());
        }
        // Set before the beat is laid, because pleth_beat divides by it.
        mean_interval_ = interval;
        ventricular_beat(next_beat_, this_interval);
        next_beat_ += this_interval;
    }
    // In complete block the P waves keep a clock of their own; elsewhere it follows the beats,
    // ready for a change to a block.
    if (rhythm != Rhythm::ThirdDegreeBlock) {
        next_p_ = std::max(next_p_, next_beat_);
    }
}

void TraceGenerator::ventricular_beat(double r, double interval) {
    if (has_p_wave(reading_.rhythm)) {
        // The P wave lies at most 0.30 s before its QRS, within LOOKAHEAD, so it is laid before
        // its own time comes.
        const double pr = reading_.rhythm == Rhythm::FirstDegreeBlock ? 0.30 : 0.16;
        ecg_waves_.push_back({r - pr, 0.022, 0.15, Part::P});
    }
    qrs(r, interval);
    if (pulse_reaches_finger()) {
        pleth_beat(r, interval);
    }
}

void TraceGenerator::atrial_beat(double p) {
    ecg_waves_.push_back({p, 0.022, 0.15, Part::P});
    const double ventricular_interval = 60.0 / rate();
    const std::int64_t k = p_count_++;
    // The PR interval grows over three beats, 0.16, 0.26 and 0.34 s, and the fourth P wave has no
    // QRS. Type II below keeps a fixed 0.18 s and drops every third.
    if (reading_.rhythm == Rhythm::SecondDegreeTypeI && k % 4 < 3) {
        constexpr std::array<double, 3> lengthening_pr = {0.16, 0.26, 0.34};
        const double r = p + lengthening_pr[static_cast<std::size_t>(k % 4)];
        qrs(r, ventricular_interval);
        pleth_beat(r, ventricular_interval);
    } else if (reading_.rhythm == Rhythm::SecondDegreeTypeII && k % 3 < 2) {
        qrs(p + 0.18, ventricular_interval);
        pleth_beat(p + 0.18, ventricular_interval);
    }
}

void TraceGenerator::qrs(double r, double interval) {
    const Rhythm rhythm = reading_.rhythm;
    // The sine wave has no separate complexes; continuous_ecg draws it whole.
    if (rhythm == Rhythm::SineWave) {
        return;
    }
    // Bazett's relation with a corrected QT of 0.4 s: an interval of 1 s gives 0.4 s, and 0.64 s
    // gives 0.32 s. The cap holds the QT below 0.5 s at slow rates.
    const double qt = 0.4 * std::sqrt(std::min(interval, 1.5));
    if (rhythm == Rhythm::VentricularTachycardia) {
        ecg_waves_.push_back({r, 0.045, 1.5});
        ecg_waves_.push_back({r + 0.09, 0.05, -0.7});
        ecg_waves_.push_back({r + 0.75 * qt, 0.07, -0.35, Part::T});
        return;
    }
    if (rhythm == Rhythm::Paced) {
        // Rounded to a whole sample time, since a wave of width 0 is drawn only within half a
        // sample of its centre.
        const double spike = std::round((r - 0.04) * TRACE_SAMPLE_RATE) * SAMPLE_SECONDS;
        ecg_waves_.push_back({spike, 0, 1.6, Part::Spike});
        ecg_waves_.push_back({r + 0.02, 0.035, 1.0});
        ecg_waves_.push_back({r + 0.1, 0.04, -0.4});
        ecg_waves_.push_back({r + 0.8 * qt, 0.06, -0.3, Part::T});
        return;
    }
    if (reading_.wide_qrs) {
        ecg_waves_.push_back({r, 0.03, 1.0});
        ecg_waves_.push_back({r + 0.07, 0.03, -0.35});
    } else {
        ecg_waves_.push_back({r - 0.025, 0.008, -0.12});
        ecg_waves_.push_back({r, 0.011, 1.2});
        ecg_waves_.push_back({r + 0.025, 0.01, -0.3});
    }
    if (st_.any()) {
        // Laid upright at one height; next multiplies it by the shift of the lead, so a depressed
        // lead turns 0.3 into -0.18. Ventricular tachycardia and paced beats have returned by now
        // and carry no ST wave.
        ecg_waves_.push_back({r + 0.12, 0.05, 0.3, Part::St});
    }
    const double t_centre = r + 0.65 * qt + 0.02;
    if (reading_.peaked_t) {
        ecg_waves_.push_back({t_centre, 0.03, 0.75, Part::T});
    } else {
        ecg_waves_.push_back({t_centre, 0.045, 0.3, Part::T});
    }
}

// The pulse reaches the finger a moment after the QRS; a beat after a short filling time
// (atrial fibrillation) is smaller, and a narrow pulse pressure makes every beat small.
void TraceGenerator::pleth_beat(double r, double interval) {
    if (!pulse_reaches_finger()) {
        return;
    }
    double amplitude = 1.0;
    if (inputs_.systolic && inputs_.diastolic) {
        // A pressure of 120/80 gives 40/45, or 0.89. Full height is reached at a difference of 45,
        // and the floor of 0.15 keeps a trace visible when the two pressures meet.
        amplitude = std::clamp((*inputs_.systolic - *inputs_.diastolic) / 45.0, 0.15, 1.0);
    }
    if (reading_.rhythm == Rhythm::AtrialFibrillation) {
        amplitude *= std::clamp(interval / mean_interval_, 0.4, 1.2);
    }
    const double onset = r + 0.15;
    // Stretches the pulse with the interval: 0.8 s gives 1, and at 180 a minute the lower limit of
    // 0.45 holds. The second wave is the smaller bump after the main one.
    const double k = std::clamp(interval / 0.8, 0.45, 1.25);
    pleth_waves_.push_back({onset + 0.13 * k, 0.06 * k, amplitude});
    pleth_waves_.push_back({onset + 0.36 * k, 0.075 * k, 0.3 * amplitude});
}

double TraceGenerator::continuous_ecg(double t) const {
    switch (reading_.rhythm) {
    case Rhythm::AtrialFibrillation:
        return 0.05 * std::sin(TWO_PI * 5.3 * t + vf_phase_[0]) +
               0.035 * std::sin(TWO_PI * 7.7 * t + vf_phase_[1]) +
               0.025 * std::sin(TWO_PI * 9.1 * t + vf_phase_[2]);
    case Rhythm::AtrialFlutter: {
        const double s = fraction(5.0 * t); // 300 flutter waves a minute
        // A slow fall from 0.1 to -0.2 over four fifths of the cycle, then a quick return to 0.1,
        // so that the ends of successive cycles meet.
        return s < 0.8 ? 0.1 - 0.3 * (s / 0.8) : -0.2 + 0.3 * ((s - 0.8) / 0.2);
    }
    case Rhythm::VentricularFibrillation: {
        // Swells and fades between 0.3 and 1 every five seconds, so that the fibrillation does not
        // look even.
        const double envelope = 0.65 + 0.35 * std::sin(TWO_PI * 0.2 * t + vf_phase_[0]);
        const std::array<double, 3> amplitudes = {0.18, 0.12, 0.08};
        double sum = 0;
        for (std::size_t i = 0; i < amplitudes.size(); ++i) {
            sum += amplitudes[i] * std::sin(TWO_PI * vf_freq_[i] * t + vf_phase_[i]);
        }
        return envelope * sum;
    }
    case Rhythm::Asystole:
        return 0.02 * std::sin(TWO_PI * 0.15 * t);
    case Rhythm::SineWave:
        return 0.8 * std::sin(TWO_PI * sine_phase_);
    default:
        return 0;
    }
}

// A compression artefact on the ECG (a broad swing each push) and a small pulse on the
// plethysmograph, whatever the rhythm beneath.
void TraceGenerator::compressions(double horizon) {
    if (!inputs_.cpr || flat_) {
        // Zero marks that no compressions are running, so that the next start is timed afresh.
        // Pushes already laid are left in the lists and are still drawn.
        next_compression_ = 0;
        return;
    }
    // The horizon less LOOKAHEAD is the present sample: a start at 10 s puts the first push at
    // 10.25 s and the second about 0.55 s later.
    if (next_compression_ <= 0) {
        // The first push a moment after the call, its swing whole.
        next_compression_ = horizon - LOOKAHEAD + 0.25;
    }
    for (; next_compression_ <= horizon; next_compression_ += 60.0 / COMPRESSION_RATE) {
        const double c = next_compression_;
        ecg_waves_.push_back({c, 0.07, 0.7, Part::Compression});
        ecg_waves_.push_back({c + 0.2, 0.08, -0.25, Part::Compression});
        pleth_waves_.push_back({c + 0.12, 0.07, 0.3});
    }
}

// No rate, or a rate of 0, in a rhythm without circulation: no breaths of the patient's own.
bool TraceGenerator::breathing() const {
    // A rate in the vitals settles the question even in an arrest; only without one is the rhythm
    // asked.
    if (inputs_.resp_rate) {
        return *inputs_.resp_rate > 0;
    }
    if (inputs_.rhythm_text.empty() && !inputs_.pulse) {
        return true; // no leads on: nothing says there is an arrest
    }
    return !in_arrest(inputs_);
}

void TraceGenerator::start_breath(double t) {
    // A breath starts where the last one was due to end, not at the sample that noticed it, so the
    // rate does not drift. This needs the old period and must come before a new one is set.
    breath_start_ = breath_period_ <= 0 ? t : breath_start_ + breath_period_;
    // The shape, carbon dioxide level and period are held for the whole breath, so that a change
    // of inputs in the middle of one does not make the curve jump.
    breath_obstructed_ = inputs_.bronchospasm;
    breath_under_cpr_ = inputs_.cpr;
    const double measured = inputs_.etco2 && *inputs_.etco2 > 0 ? *inputs_.etco2 : 0.0;
    if (inputs_.cpr) {
        const double rr = inputs_.resp_rate && *inputs_.resp_rate > 0
                              ? std::clamp(*inputs_.resp_rate, 6.0, 30.0)
                              : CPR_VENTILATION_RATE;
        breath_period_ = 60.0 / rr;
        // A measured value goes first; the figure set for CPR stands in when there is none above
        // zero.
        breath_etco2_ = measured > 0 ? measured : std::max(0.0, inputs_.cpr_etco2);
    } else if (!breathing()) {
        // A short empty breath: the line stays at zero, and the inputs are looked at again when it
        // ends.
        breath_period_ = APNOEA_RECHECK;
        breath_etco2_ = 0;
    } else {
        const double rr = inputs_.resp_rate && *inputs_.resp_rate > 0
                              ? std::clamp(*inputs_.resp_rate, 2.0, 60.0)
                              : DEFAULT_RESP_RATE;
        breath_period_ = 60.0 / rr;
        breath_etco2_ = measured;
    }
}

double TraceGenerator::capnogram(double t) {
    // Starting a breath changes state, so samples must be asked for in rising time, once each.
    if (breath_period_ <= 0 || t >= breath_start_ + breath_period_) {
        start_breath(t);
    }
    const double e = breath_etco2_;
    const double tt = t - breath_start_;
    // At 12 breaths a minute the period is 5 s: 3.33 s of expiration with a rise of 0.25 s, a fall
    // of 0.15 s, then zero until the next breath.
    const double expiration = breath_period_ * 2.0 / 3.0;
    if (tt < expiration) {
        if (breath_obstructed_) {
            const double tau = 0.35 * expiration;
            // Dividing by the value at the end of expiration makes the sloping curve reach the
            // full level exactly there, where the downstroke takes over.
            return e * (1 - std::exp(-tt / tau)) / (1 - std::exp(-expiration / tau));
        }
        const double rise = std::min(0.25, 0.2 * expiration);
        if (tt < rise) {
            return 0.9 * e * smoothstep(tt / rise);
        }
        // Climbs from 0.9 of the level, where the rise ended, to the whole of it at the end of
        // expiration.
        const double plateau = e * (0.9 + 0.1 * (tt - rise) / (expiration - rise));
        if (breath_under_cpr_) {
            // Each compression pushes a little gas past the sensor.
            return std::max(0.0,
                            plateau + 0.15 * e * std::sin(TWO_PI * COMPRESSION_RATE / 60.0 * tt));
        }
        return plateau;
    }
    const double downstroke = std::min(0.15, 0.1 * breath_period_);
    if (tt < expiration + downstroke) {
        return e * (1 - (tt - expiration) / downstroke);
    }
    return 0;
}

double TraceGenerator::sum_at(std::vector<Wave>& waves, double t, bool prune) {
    if (prune) {
        // Five widths from its centre a wave has fallen to about four millionths of its height, so
        // dropping it leaves no visible step. The extra 0.01 s keeps spikes, whose width is 0,
        // until they have been drawn.
        std::erase_if(waves, [t](const Wave& w) { return w.centre + 5 * w.width + 0.01 < t; });
    }
    double sum = 0;
    for (const Wave& w : waves) {
        const double d = t - w.centre;
        // A spike is handled apart because the bell curve would divide by its width.
        if (w.width == 0) {
            if (std::abs(d) < 0.5 * SAMPLE_SECONDS) {
                sum += w.amplitude;
            }
        } else if (std::abs(d) < 5 * w.width) {
            const double z = d / w.width;
            sum += w.amplitude * std::exp(-0.5 * z * z);
        }
    }
    return sum;
}

void TraceGenerator::add_parts(std::vector<Wave>& waves, double t, bool prune, EcgParts& parts) {
    if (prune) {
        std::erase_if(waves, [t](const Wave& w) { return w.centre + 5 * w.width + 0.01 < t; });
    }
    // The same curve as in sum_at, but shared out by part, because the ST wave has to be scaled
    // for the lead before the parts are added.
    for (const Wave& w : waves) {
        const double d = t - w.centre;
        double value = 0;
        if (w.width == 0) {
            value = std::abs(d) < 0.5 * SAMPLE_SECONDS ? w.amplitude : 0.0;
        } else if (std::abs(d) < 5 * w.width) {
            const double z = d / w.width;
            value = w.amplitude * std::exp(-0.5 * z * z);
        }
        switch (w.part) {
        case Part::P:
            parts.p += value;
            break;
        case Part::Qrs:
            parts.qrs += value;
            break;
        case Part::St:
            parts.st += value;
            break;
        case Part::T:
            parts.t += value;
            break;
        case Part::Spike:
            parts.spike += value;
            break;
        case Part::Compression:
            parts.artefact += value;
            break;
        }
    }
}

TraceSample TraceGenerator::next() {
    const double t = now();
    schedule(t + LOOKAHEAD);
    compressions(t + LOOKAHEAD);
    if (reading_.rhythm == Rhythm::SineWave) {
        // The phase is added up sample by sample rather than worked out from the time, so that a
        // change of rate bends the wave without a jump.
        sine_phase_ = fraction(sine_phase_ + rate() / 60.0 * SAMPLE_SECONDS);
    }
    // Waves that have passed are cleared once a second, which bounds the lists without searching
    // them for old waves at every sample.
    const bool prune = index_ % TRACE_SAMPLE_RATE == 0;
    parts_ = EcgParts{};
    if (!flat_) {
        parts_.continuous = continuous_ecg(t);
        add_parts(ecg_waves_, t, prune, parts_);
    }
    // Drawn when the trace is flat as well, giving a line with a noise of up to 0.008 either way.
    // The draw comes after those schedule makes for atrial fibrillation.
    parts_.noise = ECG_NOISE * (2 * uniform() - 1);
    const EcgParts& e = parts_;
    // The trace is lead II, so the ST part takes that lead's shift; an anterior elevation
    // therefore shows here as its reciprocal depression.
    const double ecg = e.p + e.qrs + e.st * st_.shift[index_of(Lead::II)] + e.t + e.spike +
                       e.continuous + e.artefact + e.noise;
    TraceSample sample;
    sample.ecg = static_cast<float>(ecg);
    sample.pleth = static_cast<float>(sum_at(pleth_waves_, t, prune));
    sample.co2 = static_cast<float>(capnogram(t));
    ++index_;
    return sample;
}

} // namespace tarn
