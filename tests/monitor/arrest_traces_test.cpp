/*
 * Checks the traces and the compression state of a patient in cardiac arrest. The trace tests fill
 * a MonitorInputs, run it through a TraceGenerator (mostly by way of generate) and measure the
 * resulting channels with the helpers of trace_measure.h. The CprCourse tests feed one object a
 * sequence of updates, so there each step depends on the ones before it. The last test checks
 * which intervention names count as compressions.
 */
#include "monitor/cpr_course.h"
#include "trace_measure.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace tarn::testing {
namespace {

// An arrest is told by a pulse of zero; etco2, resp_rate and cpr keep their defaults until a test
// sets them.
MonitorInputs arrest(const std::string& rhythm) {
    MonitorInputs in;
    in.rhythm_text = rhythm;
    in.pulse = 0;
    return in;
}

// The falls of the capnogram through half of `level`: one at the end of each breath.
std::vector<std::size_t> breath_ends(const std::vector<double>& co2, double level) {
    std::vector<std::size_t> ends;
    // Starting at 1 gives each sample a predecessor. The pair of >= and < counts a sample lying
    // exactly on half the level as still above it, so one fall is never counted twice.
    for (std::size_t i = 1; i < co2.size(); ++i) {
        if (co2[i - 1] >= level / 2 && co2[i] < level / 2) {
            ends.push_back(i);
        }
    }
    return ends;
}

TEST(ArrestTraces, WithoutBreathsTheCapnogramStaysAtZero) {
    struct Case {
        const char* rhythm;
        std::optional<double> pulse;
        std::optional<double> resp_rate;
    };
    // A pulse of zero and an unset pulse must both count as no circulation for the arrest rhythms.
    // The last case has a pulse of 80 but a respiratory rate of zero, which alone must stop the
    // breaths.
    for (const Case& c :
         {Case{"Ventricular Fibrillation", 0, 0}, Case{"Asystole", 0, {}},
          Case{"Pulseless Electrical Activity", {}, {}}, Case{"Ventricular Tachycardia", 0, {}},
          Case{"Pulseless Ventricular Tachycardia", {}, {}}, Case{"Sinus Rhythm", 80, 0}}) {
        SCOPED_TRACE(c.rhythm);
        MonitorInputs in = arrest(c.rhythm);
        in.pulse = c.pulse;
        in.resp_rate = c.resp_rate;
        in.etco2 = 20; // a number left over from before the arrest draws no breath
        EXPECT_EQ(max_of(channel(generate(in, 30), &TraceSample::co2)), 0.0);
    }
    // The counter-check: with a pulse and no resp_rate given, breaths are drawn and reach the
    // etco2, so the zeros above do not come from a channel that is dead anyway.
    MonitorInputs breathing = arrest("Sinus Rhythm");
    breathing.pulse = 80;
    breathing.etco2 = 35;
    EXPECT_NEAR(max_of(channel(generate(breathing, 30), &TraceSample::co2)), 35, 1.0);
}

TEST(ArrestTraces, CompressionsShowOnEcgAndPlethAtAbout110AMinute) {
    for (const char* rhythm : {"Ventricular Fibrillation (coarse)", "Asystole", "PEA"}) {
        SCOPED_TRACE(rhythm);
        MonitorInputs in = arrest(rhythm);
        in.cpr = true;
        const auto samples = generate(in, 30);
        const auto still = generate(arrest(rhythm), 30);
        // The same seed draws the same rhythm beneath: what differs is the artefact.
        std::vector<double> artefact = channel(samples, &TraceSample::ecg);
        const auto beneath = channel(still, &TraceSample::ecg);
        // Subtracting sample by sample works because generate uses the same default seed for both
        // runs and both have the same length.
        for (std::size_t i = 0; i < artefact.size(); ++i) {
            artefact[i] -= beneath[i];
        }
        for (const auto& trace : {artefact, channel(samples, &TraceSample::pleth)}) {
            // At 110 a minute compressions lie 60 / 110 = 0.55 s apart, so a refractory time of
            // 0.35 s separates them without counting one twice. Thirty seconds hold about 55, well
            // over the 40 asked for.
            const auto at = peaks(trace, 0.2, 0.35);
            ASSERT_GT(at.size(), 40u);
            EXPECT_NEAR(60.0 / mean(intervals(at)), 110, 3);
        }
        // Without compressions the pleth lies flat, so the waves measured above come from the
        // compressions alone.
        EXPECT_LT(max_of(channel(still, &TraceSample::pleth)), 0.01);
    }
}

TEST(ArrestTraces, UnderCompressionsTheCapnogramIsVentilatedAtItsOwnLevel) {
    struct Case {
        std::optional<double> etco2;
        std::optional<double> resp_rate;
        double cpr_etco2;
        double level;
        double breaths;
    };
    // In order: nothing set gives the CPR level and 10 breaths a minute; zeros count as not set,
    // so cpr_etco2 of 12 holds; an etco2 of 22 goes before the CPR level of 15; a resp_rate of 8
    // goes before the 10.
    for (const Case& c : {Case{{}, {}, DEFAULT_CPR_ETCO2, 15, 10}, Case{0, 0, 12, 12, 10},
                          Case{22, {}, 15, 22, 10}, Case{18, 8, 15, 18, 8}}) {
        SCOPED_TRACE(c.level);
        MonitorInputs in = arrest("Ventricular Fibrillation");
        in.etco2 = c.etco2;
        in.resp_rate = c.resp_rate;
        in.cpr = true;
        in.cpr_etco2 = c.cpr_etco2;
        const auto co2 = channel(generate(in, 60), &TraceSample::co2);
        EXPECT_NEAR(60.0 / mean(intervals(breath_ends(co2, c.level))), c.breaths, 0.2);
        // The ripple lifts the highest sample above the level itself: for 15 the peak is expected
        // at 17.25, give or take 1.5.
        EXPECT_NEAR(max_of(co2), 1.15 * c.level, 0.1 * c.level);
        EXPECT_GE(min_of(co2), 0.0);
        // The plateau ripples with each compression instead of lying flat.
        std::size_t turns = 0;
        for (std::size_t i = 2; i < co2.size(); ++i) {
            // Two successive steps of opposite sign have a negative product, which marks a turn; a
            // flat step gives zero and is not counted.
            turns += (co2[i] - co2[i - 1]) * (co2[i - 1] - co2[i - 2]) < 0 ? 1u : 0u;
        }
        EXPECT_GT(turns, 60u);
    }
}

TEST(ArrestTraces, TheArtefactEndsWithTheCompressions) {
    TraceGenerator generator(2);
    MonitorInputs in = arrest("Ventricular Fibrillation");
    in.cpr = true;
    generator.set_inputs(in);
    for (int i = 0; i < 10 * TRACE_SAMPLE_RATE; ++i) {
        generator.next();
    }
    in = arrest("Sinus Tachycardia");
    in.pulse = 118;
    in.resp_rate = 10;
    in.etco2 = 30;
    // The same generator goes on with new inputs, so whatever the compressions left in its state
    // would show in the samples that follow.
    generator.set_inputs(in);
    std::vector<TraceSample> after;
    for (int i = 0; i < 20 * TRACE_SAMPLE_RATE; ++i) {
        after.push_back(generator.next());
    }
    // The first second after the change is left out, so that the passage from one rhythm to the
    // other does not enter the measurements.
    const std::vector<TraceSample> settled(after.begin() + TRACE_SAMPLE_RATE, after.end());
    const auto beats = peaks(channel(settled, &TraceSample::ecg), 0.85);
    EXPECT_NEAR(60.0 / mean(intervals(beats)), 118, 1.0);
    const auto co2 = channel(settled, &TraceSample::co2);
    // The peak is back at the etco2 itself; with the ripple still there it would stand near 1.15 *
    // 30 = 34.5.
    EXPECT_NEAR(max_of(co2), 30, 1.0);
}

TEST(CprCourse, RunsFromEachGivingUntilTheRhythmComesBackWithAPulse) {
    struct Step {
        std::size_t givings;
        const char* rhythm;
        std::optional<double> pulse;
        bool running;
    };
    // The rows are one story and their order matters. A count higher than before starts the
    // course, an unchanged count leaves it as it is, and a count back at zero ends it. A return
    // needs both a changed rhythm and a pulse.
    const Step steps[] = {
        {0, "Ventricular Fibrillation (coarse)", 0, false},
        {1, "Ventricular Fibrillation (coarse)", 0, true},
        {1, "Ventricular Fibrillation (fine)", 0, true},
        {1, "Asystole", 0, true},
        {1, "Pulseless Ventricular Tachycardia", {}, true},
        {1, "Sinus Tachycardia with ST Elevation V1-V4", 118, false},
        {1, "Ventricular Fibrillation", 0, false}, // re-arrest: not until CPR is given again
        {2, "Ventricular Fibrillation", 0, true},
        {0, "Ventricular Fibrillation", 0, false}, // a new Start
        {1, "Sinus Bradycardia", 58, true},        // a child's slow pulse
        {1, "Sinus Bradycardia", 70, true},        // the same rhythm: no return said
    };
    CprCourse course;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.rhythm) + " after " + std::to_string(step.givings));
        MonitorInputs in;
        in.rhythm_text = step.rhythm;
        in.pulse = step.pulse;
        // The answer of update and the later answer of running must agree, so a caller may use
        // either.
        EXPECT_EQ(course.update(step.givings, in), step.running);
        EXPECT_EQ(course.running(), step.running);
    }
}

TEST(CprCourse, NamesThatMeanCompressions) {
    struct Case {
        const char* id;
        const char* label;
        bool cpr;
    };
    // The word has to stand by itself: "cpr_with_pulse" counts, "cpr2" does not. The label is read
    // as well as the id, as "Start CPR" shows, but compressions mentioned in the label of a shock
    // do not make it CPR.
    for (const Case& c :
         {Case{"cpr", "High-quality CPR", true},
          Case{"cpr_with_pulse", "Chest compressions on a patient", true},
          Case{"chest_compressions", "", true}, Case{"start", "Start CPR", true},
          Case{"shock", "Defibrillation, compressions resumed at once", false},
          Case{"cpr2", "Second round", false}, Case{"oxygen", "Oxygen 15 L NRB", false}}) {
        EXPECT_EQ(is_cpr_intervention(c.id, c.label), c.cpr) << c.id;
    }
}

} // namespace
} // namespace tarn::testing
