/*
 * Checks the printed twelve-lead ECG made by twelve_lead from a MonitorInputs: its head, the shape
 * of the leads, and the ST changes. The rhythm text decides which leads are raised or lowered;
 * st_pattern is tested for reading that text, and st_level measures whether the drawn leads agree
 * with it. The beats are timed in lead II and then looked up in the other leads, which works
 * because all leads of a print share one time axis. The last test covers the names of the
 * intervention.
 */
#include "monitor/twelve_lead.h"
#include "trace_measure.h"

#include <gtest/gtest.h>
#include <string>

namespace tarn::testing {
namespace {

// Takes any rhythm text, not only sinus ones. What is not set here stays at its default.
MonitorInputs sinus(const std::string& rhythm, double pulse = 80) {
    MonitorInputs in;
    in.rhythm_text = rhythm;
    in.pulse = pulse;
    return in;
}

// Leads are stored as float, while the helpers of trace_measure.h take double.
std::vector<double> as_doubles(const std::vector<float>& lead) {
    return {lead.begin(), lead.end()};
}

// The ST segment's height above the PR segment, averaged over the beats of lead II.
double st_level(const TwelveLead& print, Lead lead) {
    // Beats are always found in lead II, where the R wave is upright; in a lead such as aVR, where
    // it points down, peaks would miss them.
    const auto ii = as_doubles(print.lead(Lead::II));
    const auto x = as_doubles(print.lead(lead));
    double sum = 0;
    int beats = 0;
    for (std::size_t r : peaks(ii, 0.6)) {
        const auto st = r + static_cast<std::size_t>(0.12 * FS);
        // A beat too near either end has no room for both measuring points and is left out. The
        // first test also keeps the unsigned subtraction below from wrapping.
        if (r < static_cast<std::size_t>(0.08 * FS) || st >= x.size()) {
            continue;
        }
        // The difference of two points of the same beat, 0.12 s after and 0.08 s before the R
        // peak, so a shift of the whole baseline cancels out.
        sum += x[st] - x[r - static_cast<std::size_t>(0.08 * FS)];
        ++beats;
    }
    // Zero is also the answer when no beat could be measured, so a level near zero says something
    // only for a rhythm with beats in lead II.
    return beats > 0 ? sum / beats : 0.0;
}

TEST(TwelveLead, SinusRhythmIsUprightInIIAndInvertedInAvr) {
    const TwelveLead print = twelve_lead(sinus("Normal Sinus Rhythm", 72));
    EXPECT_EQ(print.rhythm, "sinus rhythm");
    EXPECT_EQ(print.rate, 72);
    EXPECT_EQ(print.st, "");
    for (const auto& lead : print.leads) {
        EXPECT_EQ(lead.size(), static_cast<std::size_t>(TWELVE_LEAD_SECONDS * FS));
    }
    const auto ii = as_doubles(print.lead(Lead::II));
    const auto avr = as_doubles(print.lead(Lead::aVR));
    EXPECT_GT(max_of(ii), 1.0);
    EXPECT_LT(min_of(avr), -0.8);
    EXPECT_LT(max_of(avr), 0.3);
    EXPECT_LT(min_of(as_doubles(print.lead(Lead::V1))), -0.7); // the deep S of V1
    EXPECT_GT(max_of(as_doubles(print.lead(Lead::V4))), 1.2);
    EXPECT_EQ(peaks(ii, 0.6).size(), 12u); // 72 a minute for ten seconds
    // Without ST changes in the text, both upright and inverted leads must return to the level
    // before the QRS.
    for (Lead lead : {Lead::I, Lead::II, Lead::aVR, Lead::V1, Lead::V5}) {
        EXPECT_NEAR(st_level(print, lead), 0.0, 0.03) << lead_name(lead);
    }
}

TEST(TwelveLead, StChangesFallInTheLeadsTheTextNames) {
    struct Case {
        const char* text;
        std::vector<Lead> raised;
        std::vector<Lead> lowered;
    };
    using L = Lead;
    // An elevation also lowers the leads opposite to it, though the text does not name them; a
    // depression by itself raises none.
    const Case cases[] = {
        {"Inferior STEMI", {L::II, L::III, L::aVF}, {L::I, L::aVL}},
        {"Sinus Tachycardia with ST Elevation V1-V4",
         {L::V1, L::V2, L::V3, L::V4},
         {L::II, L::III, L::aVF}},
        {"Sinus rhythm with ST depression V4-V6", {}, {L::V4, L::V5, L::V6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TwelveLead print = twelve_lead(sinus(c.text));
        // Goes through all leads, not just the named ones, so a change that spills into a
        // neighbouring lead fails too. The limits leave a clear gap: above 0.15, below -0.1, or
        // within 0.03 of zero.
        for (std::size_t k = 0; k < LEAD_COUNT; ++k) {
            const auto lead = static_cast<Lead>(k);
            const double level = st_level(print, lead);
            if (std::ranges::find(c.raised, lead) != c.raised.end()) {
                EXPECT_GT(level, 0.15) << lead_name(lead);
            } else if (std::ranges::find(c.lowered, lead) != c.lowered.end()) {
                EXPECT_LT(level, -0.1) << lead_name(lead);
            } else {
                EXPECT_NEAR(level, 0.0, 0.03) << lead_name(lead);
            }
        }
    }
}

TEST(TwelveLead, ReadsTheLeadsFromTheRhythmText) {
    struct Case {
        const char* text;
        const char* st;
    };
    const char* inferior = "ST elevation II, III, aVF; ST depression I, aVL";
    const char* anterior = "ST elevation V1, V2, V3, V4; ST depression II, III, aVF";
    // "V1-V4", "V1 to V4" and the same with an en dash (the three escaped UTF-8 bytes) are ranges,
    // but "V1, V4" is just two leads. "STEMI" without a place is taken as inferior. The "I" of
    // "type I" must not be read as lead I.
    for (const Case& c : {
             Case{"Sinus Rhythm", ""},
             Case{"Atrial Fibrillation with rapid ventricular response", ""},
             Case{"Inferior STEMI", inferior},
             Case{"Sinus Bradycardia with ST elevation II, III, aVF", inferior},
             Case{"STEMI", inferior},
             Case{"Sinus Rhythm with ST Elevation V1-V4", anterior},
             Case{"ST elevation V1 to V4", anterior},
             Case{"Anterior STEMI", anterior},
             Case{"ST Elevation V1\xe2\x80\x93V4 and reciprocal depression in II, III, aVF",
                  anterior},
             Case{"Lateral STEMI", "ST elevation I, aVL, V5, V6; ST depression II, III, aVF"},
             Case{"ST elevation V1, V4", "ST elevation V1, V4; ST depression II, III, aVF"},
             Case{"Sinus Tachycardia with ST depression", "ST depression I, II, aVL, V4, V5, V6"},
             Case{"Second degree type I with ST depression V5, V6", "ST depression V5, V6"},
         }) {
        EXPECT_EQ(st_pattern(c.text).describe(), c.st) << c.text;
    }
}

TEST(TwelveLead, TheHeadSaysTheRateAndRhythmAndNoCompressionsAreDrawn) {
    const TwelveLead af = twelve_lead(sinus("Atrial Fibrillation", 110));
    EXPECT_EQ(af.rhythm, "atrial fibrillation");
    EXPECT_EQ(af.rate, 110);
    MonitorInputs vf = sinus("Ventricular Fibrillation", 0);
    const TwelveLead still = twelve_lead(vf);
    EXPECT_EQ(still.rate, 0);
    vf.cpr = true;
    // Exact equality: the print must ignore cpr and draw the same samples in both calls, not
    // merely similar ones.
    EXPECT_EQ(twelve_lead(vf).leads, still.leads);
    // Without a rhythm text the head stays empty instead of naming the sinus fallback.
    EXPECT_EQ(twelve_lead(MonitorInputs{}).rhythm, "");
}

TEST(TwelveLead, NamesOfTheIntervention) {
    struct Case {
        const char* id;
        const char* label;
        bool twelve;
    };
    // Both id and label are searched, with the number as a word or in digits, and with a space, a
    // hyphen or nothing before "lead". The word "lead" alone, or another number of leads, is not
    // enough.
    for (const Case& c :
         {Case{"twelve_lead", "12-lead ECG, transmitted", true}, Case{"ecg", "12 Lead ECG", true},
          Case{"12lead", "", true}, Case{"ecg", "Cardiac monitor, 3 leads", false},
          Case{"lead_apron", "Lead apron", false}}) {
        EXPECT_EQ(is_twelve_lead_intervention(c.id, c.label), c.twelve) << c.id;
    }
}

} // namespace
} // namespace tarn::testing
