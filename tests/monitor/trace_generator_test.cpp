/*
 * Checks the drawn ECG, pleth and capnogram against the numbers that were put in. Most tests build
 * a MonitorInputs with inputs, let generate run a fresh generator for some seconds, pick one
 * channel, and measure the rate, height or slope of its waves. Two tests drive a TraceGenerator
 * directly, because they change the inputs while it runs. Limits are wide enough for the noise in
 * the traces, so a changed wave shape or amplitude may need new thresholds here.
 */
#include "trace_measure.h"

#include <gtest/gtest.h>
#include <string>

namespace tarn::testing {
namespace {

// A full set of values for a stable patient; tests overwrite or reset the one they are about. Only
// the rhythm and the pulse have to be chosen each time.
MonitorInputs inputs(const std::string& rhythm, double pulse) {
    MonitorInputs in;
    in.rhythm_text = rhythm;
    in.pulse = pulse;
    in.systolic = 120;
    in.diastolic = 80;
    in.spo2 = 96;
    in.etco2 = 38;
    in.resp_rate = 16;
    return in;
}

// Beats of the ECG: the tallest deflection of each complex (a peaked T stays below).
std::vector<std::size_t> r_peaks(const std::vector<TraceSample>& samples) {
    return peaks(channel(samples, &TraceSample::ecg), 0.85);
}

double bpm(double interval) {
    return 60.0 / interval;
}

struct RegularCase {
    const char* rhythm;
    double pulse;
};

TEST(TraceGenerator, RegularRhythmsBeatAtThePulseAndThePlethFollowsEachBeat) {
    const RegularCase cases[] = {
        {"Normal Sinus Rhythm", 72},
        {"Sinus Tachycardia", 136},
        {"Sinus Bradycardia", 42},
        {"Sinus Rhythm with ST Elevation V1-V4", 88},
        {"Sinus Rhythm with Peaked T Waves", 64},
        {"SVT", 190},
        {"Atrial Flutter", 150},
        {"Paced rhythm", 70},
        {"First-Degree AV Block", 58},
        {"Junctional Bradycardia with Wide QRS", 45},
        {"Third-Degree AV Block (Junctional Escape)", 38},
        {"Ventricular Tachycardia", 165},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rhythm);
        // Thirty seconds give even the slowest case, 38 a minute, about 19 beats and so 18
        // intervals, enough for the minimum of 15 below.
        const auto samples = generate(inputs(c.rhythm, c.pulse), 30);
        const auto rr = intervals(r_peaks(samples));
        ASSERT_GE(rr.size(), 15u);
        EXPECT_NEAR(bpm(mean(rr)), c.pulse, 1.0);
        // Regular: each interval within three samples, as far as the flat top of a wide
        // complex lets its highest sample wander in the noise.
        for (double interval : rr) {
            EXPECT_NEAR(interval, 60 / c.pulse, 3 / FS);
        }
        const auto pleth = intervals(peaks(channel(samples, &TraceSample::pleth), 0.3));
        // The pleth wave comes after its beat, so at either end of the recording one wave may be
        // missing; hence a difference of one is allowed.
        EXPECT_NEAR(static_cast<double>(pleth.size()), static_cast<double>(rr.size()), 1.0);
        EXPECT_NEAR(bpm(mean(pleth)), c.pulse, 1.0);
    }
}

TEST(TraceGenerator, AtrialFibrillationIsIrregularAtThePulseOnAverage) {
    // Two minutes hold about 220 beats, so that the average of the irregular intervals settles
    // within five percent of the pulse.
    const auto samples = generate(inputs("Atrial Fibrillation", 110), 120);
    const auto rr = intervals(r_peaks(samples));
    EXPECT_GT(spread(rr), 0.15);
    EXPECT_NEAR(bpm(mean(rr)), 110, 110 * 0.05);
    // The pulse follows each beat, smaller after a short filling time.
    const auto pleth = channel(samples, &TraceSample::pleth);
    // The low threshold and short refractory time are there to catch the small waves of early
    // beats, whose heights are what the spread below measures.
    const auto pulses = peaks(pleth, 0.1, 0.15);
    std::vector<double> heights;
    for (auto at : pulses) {
        heights.push_back(pleth[at]);
    }
    EXPECT_GT(spread(heights), 0.1);
}

TEST(TraceGenerator, TheSameSeedGivesTheSameTracesAndAnotherSeedOthers) {
    const auto in = inputs("Atrial Fibrillation", 110);
    const auto a = channel(generate(in, 10, 7), &TraceSample::ecg);
    const auto b = channel(generate(in, 10, 7), &TraceSample::ecg);
    const auto c = channel(generate(in, 10, 8), &TraceSample::ecg);
    EXPECT_EQ(a, b);
    // The traces of two seeds must differ in the timing of the beats, not just in the noise, so
    // the intervals are compared.
    EXPECT_NE(intervals(peaks(a, 0.6)), intervals(peaks(c, 0.6)));
}

TEST(TraceGenerator, VentricularFibrillationHasNoQrsAndNoPulse) {
    const auto samples = generate(inputs("Ventricular Fibrillation", 0), 20);
    const auto ecg = channel(samples, &TraceSample::ecg);
    // No sample reaches 0.6, far below the 0.85 that r_peaks takes for a beat.
    EXPECT_LT(max_of(ecg), 0.6);
    EXPECT_LT(max_slope(ecg), 25.0);           // a QRS rises at about 50 mV/s
    EXPECT_GT(max_of(ecg) - min_of(ecg), 0.3); // coarse, not flat
    EXPECT_LT(max_of(channel(samples, &TraceSample::pleth)), 0.01);
}

TEST(TraceGenerator, AsystoleIsFlatAndPeaHasComplexesButNoPulse) {
    const auto asystole = generate(inputs("Asystole", 0), 20);
    const auto flat = channel(asystole, &TraceSample::ecg);
    EXPECT_LT(max_of(flat) - min_of(flat), 0.1);
    EXPECT_LT(max_of(channel(asystole, &TraceSample::pleth)), 0.01);

    const auto pea = generate(inputs("PEA", 0), 20);
    // The pulse put in is 0, so the 40 a minute is the rate the generator itself gives to PEA.
    EXPECT_NEAR(bpm(mean(intervals(r_peaks(pea)))), 40, 1.0);
    EXPECT_LT(max_of(channel(pea, &TraceSample::pleth)), 0.01);
}

TEST(TraceGenerator, PacedBeatsEachFollowAOneSampleSpike) {
    const auto ecg = channel(generate(inputs("Paced Rhythm", 70), 20), &TraceSample::ecg);
    std::vector<std::size_t> spikes;
    for (std::size_t i = 1; i + 1 < ecg.size(); ++i) {
        // A spike stands more than 1.0 above both neighbours. A QRS spreads over several samples
        // and does not meet this on both sides.
        if (ecg[i] - ecg[i - 1] > 1.0 && ecg[i] - ecg[i + 1] > 1.0) {
            spikes.push_back(i);
        }
    }
    // Each spike and the QRS that follows it within the refractory time count as one peak, so
    // equal counts mean one spike for each beat.
    const auto qrs = peaks(ecg, 0.6);
    ASSERT_EQ(spikes.size(), qrs.size());
    EXPECT_NEAR(bpm(mean(intervals(spikes))), 70, 1.0);
    // Not in a sinus rhythm at the same rate.
    const auto sinus = channel(generate(inputs("Sinus Rhythm", 70), 20), &TraceSample::ecg);
    EXPECT_LT(max_slope(sinus), 0.5 * max_slope(ecg));
}

// Where the tallest atrial wave stands before each QRS, in seconds: fixed when the atria
// conduct, wandering when they beat on their own.
std::vector<double> atrial_wave_before_each_qrs(const std::vector<TraceSample>& samples) {
    const auto ecg = channel(samples, &TraceSample::ecg);
    std::vector<double> distances;
    for (auto r : r_peaks(samples)) {
        // Beats in the first second are left out; this also keeps the subtraction of 0.45 s below
        // from running under zero in an unsigned index.
        if (static_cast<double>(r) < FS) {
            continue;
        }
        // The search runs from 0.45 s to 0.08 s before the R peak. Ending there keeps the rise of
        // the QRS, which is taller than any P wave, from being picked.
        std::size_t best = r - static_cast<std::size_t>(0.45 * FS);
        for (std::size_t i = best; i < r - static_cast<std::size_t>(0.08 * FS); ++i) {
            if (ecg[i] > ecg[best]) {
                best = i;
            }
        }
        distances.push_back(static_cast<double>(r - best) / FS);
    }
    return distances;
}

TEST(TraceGenerator, CompleteBlockPWavesMarchThroughWhileFirstDegreeKeepsItsPr) {
    const auto first = atrial_wave_before_each_qrs(generate(inputs("1st degree AV block", 40), 60));
    ASSERT_FALSE(first.empty());
    // With conduction the P wave keeps its distance of about 0.30 s, within 0.02 s over all beats;
    // in complete block the distance wanders by more than 0.15 s.
    EXPECT_LT(max_of(first) - min_of(first), 0.02);
    EXPECT_NEAR(mean(first), 0.30, 0.02);

    const auto complete = generate(inputs("Complete heart block", 40), 60);
    const auto third = atrial_wave_before_each_qrs(complete);
    EXPECT_GT(max_of(third) - min_of(third), 0.15);
    // More P waves than QRS complexes: small peaks that stand apart from every QRS.
    const auto ecg = channel(complete, &TraceSample::ecg);
    // The threshold of 0.1 lets in all waves, the QRS included, so the count has to be more than
    // double that of the QRS complexes.
    const auto small = peaks(ecg, 0.1, 0.15);
    EXPECT_GT(small.size(), 2 * r_peaks(complete).size());
}

TEST(TraceGenerator, SecondDegreeBlocksDropBeats) {
    for (const char* rhythm : {"Second-Degree AV Block Type I (Wenckebach)", "Mobitz II"}) {
        SCOPED_TRACE(rhythm);
        const auto rr = intervals(r_peaks(generate(inputs(rhythm, 60), 60)));
        // Sixty seconds at a pulse of 60 give 60 beats and 59 intervals: the pulse is the rate of
        // the beats that come through, with the dropped ones not counted.
        EXPECT_NEAR(static_cast<double>(rr.size()), 59, 2);
        EXPECT_GT(max_of(rr), 1.3 * min_of(rr)); // the pause of the dropped beat
    }
}

struct BreathCase {
    double resp_rate;
    double etco2;
    bool bronchospasm;
};

TEST(TraceGenerator, CapnogramBreathesAtTheRateUpToTheEtco2) {
    const BreathCase cases[] = {{12, 38, false}, {30, 52, true}, {8, 60, false}, {22, 25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resp_rate);
        MonitorInputs in = inputs("Sinus Rhythm", 80);
        in.resp_rate = c.resp_rate;
        in.etco2 = c.etco2;
        in.bronchospasm = c.bronchospasm;
        const auto co2 = channel(generate(in, 90), &TraceSample::co2);
        std::vector<std::size_t> ends; // the fall at the start of each inspiration
        for (std::size_t i = 1; i < co2.size(); ++i) {
            // Half the etco2 lies on the steep fall, so each breath gives one crossing, with or
            // without bronchospasm.
            if (co2[i - 1] >= c.etco2 / 2 && co2[i] < c.etco2 / 2) {
                ends.push_back(i);
            }
        }
        EXPECT_NEAR(60.0 / mean(intervals(ends)), c.resp_rate, 0.1);
        EXPECT_NEAR(max_of(co2), c.etco2, 1.0);
        // One breath lasts 60 / resp_rate seconds, for 12 a minute 5 s. The first one must already
        // reach the etco2, without a slow build-up.
        const std::vector<double> first_breath(
            co2.begin(), co2.begin() + static_cast<std::ptrdiff_t>(60 / c.resp_rate * FS));
        EXPECT_NEAR(max_of(first_breath), c.etco2, 1.0);
        EXPECT_GE(min_of(co2), 0.0);
    }
}

// The share of expiration spent above 90 percent of the etco2: high for a flat plateau, low for a
// slanting one. The etco2 must be set. If no sample passes 20 percent, the result is 0 / 0, not a
// number, and both comparisons in the test fail.
double share_near_plateau(const MonitorInputs& in) {
    const auto co2 = channel(generate(in, 30), &TraceSample::co2);
    const double etco2 = *in.etco2;
    double above = 0, expiring = 0;
    for (double v : co2) {
        expiring += v > 0.2 * etco2 ? 1 : 0;
        above += v > 0.9 * etco2 ? 1 : 0;
    }
    return above / expiring;
}

TEST(TraceGenerator, BronchospasmSlopesTheCapnogramIntoAFin) {
    MonitorInputs in = inputs("Sinus Tachycardia", 120);
    in.resp_rate = 30;
    in.etco2 = 50;
    // The same rate and etco2 are used both times, so the drop from over 0.75 to under 0.35 comes
    // from the bronchospasm alone.
    EXPECT_GT(share_near_plateau(in), 0.75);
    in.bronchospasm = true;
    EXPECT_LT(share_near_plateau(in), 0.35);
}

TEST(TraceGenerator, NoEtco2DrawsAFlatCapnogramAndNoRhythmFlatLeads) {
    MonitorInputs in = inputs("Sinus Rhythm", 80);
    // An unset etco2 must give exact zeros, while the ECG of an empty MonitorInputs may still
    // carry a little noise.
    in.etco2.reset();
    EXPECT_EQ(max_of(channel(generate(in, 10), &TraceSample::co2)), 0.0);

    MonitorInputs none;
    const auto samples = generate(none, 10);
    const auto ecg = channel(samples, &TraceSample::ecg);
    EXPECT_LT(max_of(ecg) - min_of(ecg), 0.02);
    EXPECT_EQ(max_of(channel(samples, &TraceSample::pleth)), 0.0);
}

TEST(TraceGenerator, ARhythmChangeTakesEffectWithoutABreakInTheTrace) {
    TraceGenerator generator(3);
    generator.set_inputs(inputs("Sinus Rhythm", 70));
    std::vector<TraceSample> samples;
    for (int i = 0; i < 10 * TRACE_SAMPLE_RATE; ++i) {
        samples.push_back(generator.next());
    }
    generator.set_inputs(inputs("Sinus Tachycardia", 140));
    for (int i = 0; i < 10 * TRACE_SAMPLE_RATE; ++i) {
        samples.push_back(generator.next());
    }
    const auto rr = intervals(r_peaks(samples));
    // The first interval belongs wholly to the old rate (0.857 s) and the last to the new one
    // (0.429 s); the interval across the change is not tested.
    EXPECT_NEAR(rr.front(), 60.0 / 70, 2 / FS);
    EXPECT_NEAR(rr.back(), 60.0 / 140, 2 / FS);
    const auto co2 = channel(samples, &TraceSample::co2);
    // The limit is a fall of the full 38 within 0.15 s, about 253 a second, plus 1 to spare. A
    // jump at the change of inputs would be far steeper.
    EXPECT_LT(max_slope(co2), 38 / 0.15 + 1); // no jump beyond the inspiratory downstroke
}

TEST(TraceGeneratorConsole, AnUnknownRhythmIsDrawnAsSinusAndSaidOncePerText) {
    std::vector<std::string> lines;
    // The callback writes into lines by reference, so lines is declared before the generator and
    // outlives it.
    TraceGenerator generator(1, [&lines](const std::string& line) { lines.push_back(line); });
    std::vector<TraceSample> samples;
    // The sequence tries an immediate repeat, a repeat after a known rhythm, a second unknown
    // text, and an empty one. Only the first sight of each unknown text is reported, and the empty
    // text not at all.
    for (const char* text : {"Torsion of the heart", "Torsion of the heart", "Sinus Rhythm",
                             "Torsion of the heart", "Wobbly", ""}) {
        generator.set_inputs(inputs(text, 96));
        for (int i = 0; i < 5 * TRACE_SAMPLE_RATE; ++i) {
            samples.push_back(generator.next());
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "MONITOR: unknown rhythm \"Torsion of the heart\", drawn as sinus "
                         "rhythm at the current rate",
                         "MONITOR: unknown rhythm \"Wobbly\", drawn as sinus rhythm at the "
                         "current rate"}));
    // All six inputs are measured as one trace: the beat must stay at 60 / 96 = 0.625 s across
    // each change of text, known or not.
    for (double interval : intervals(r_peaks(samples))) {
        EXPECT_NEAR(interval, 60.0 / 96, 2 / FS);
    }
}

} // namespace
} // namespace tarn::testing
