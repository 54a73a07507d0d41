/*
 * Checks the cuff pressure readings: the mean, the text line, and the timing of repeated readings.
 * NibpCuff::take copies the pressures out of a VitalState at a given time in seconds, last hands
 * that reading back, and nibp_line turns it into text. The interval is set in minutes, while all
 * times are in seconds.
 */
#include "monitor/nibp.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(Nibp, TheMeanIsTheDiastolicAndAThirdOfThePulsePressureRounded) {
    struct Case {
        int systolic;
        int diastolic;
        int mean;
    };
    // 120/80 gives 80 + 40 / 3 = 93.3, so 93, while 121/80 gives 80 + 41 / 3 = 93.7, so 94: the
    // result is rounded, not cut off. Equal pressures give that same pressure.
    for (const Case& c : {Case{118, 76, 90}, Case{120, 80, 93}, Case{121, 80, 94}, Case{90, 60, 70},
                          Case{60, 30, 40}, Case{80, 80, 80}}) {
        EXPECT_EQ(mean_arterial_pressure(c.systolic, c.diastolic), c.mean)
            << c.systolic << "/" << c.diastolic;
    }
}

TEST(Nibp, TheLineShowsDashesUntilAReadingAndTheReadingsTime) {
    EXPECT_EQ(nibp_line(std::nullopt), "NIBP ---/--- (---)");
    // 250.7 s is 4 minutes and 10 seconds; the fraction is dropped. In the next line one missing
    // pressure also takes away the mean, but the other pressure is still shown.
    EXPECT_EQ(nibp_line(NibpReading{118, 76, 250.7}), "NIBP 118/76 (90) 00:04:10");
    EXPECT_EQ(nibp_line(NibpReading{std::nullopt, 76, 3725}), "NIBP ---/76 (---) 01:02:05");
}

TEST(Nibp, AReadingKeepsTheValuesOfItsMoment) {
    NibpCuff cuff;
    VitalState state = {{"systolic", 118.4}, {"diastolic", 76}, {"pulse", 80}};
    cuff.take(state, 30);
    // Changing the state after the reading must leave the reading at 118, which also shows 118.4
    // rounded.
    state["systolic"] = 90;
    ASSERT_TRUE(cuff.last());
    EXPECT_EQ(*cuff.last(), (NibpReading{118, 76, 30}));
    // A pressure held as a text is not measured, nor one the cuff cannot feel.
    cuff.take(VitalState{{"systolic", "palpable"}, {"diastolic", nullptr}}, 40);
    EXPECT_EQ(*cuff.last(), (NibpReading{std::nullopt, std::nullopt, 40}));
    // A zero, or a value as small as 0.2, counts as no pressure. The reading itself still exists
    // and keeps its time, as the next line of text shows.
    cuff.take(VitalState{{"systolic", 0}, {"diastolic", 0.2}}, 50);
    EXPECT_EQ(*cuff.last(), (NibpReading{std::nullopt, std::nullopt, 50}));
    EXPECT_EQ(nibp_line(cuff.last()), "NIBP ---/--- (---) 00:00:50");
    cuff.restart(0);
    EXPECT_FALSE(cuff.last());
}

TEST(Nibp, TheIntervalCountsFromTheLastReading) {
    NibpCuff cuff;
    EXPECT_FALSE(cuff.due(1e6)); // off
    // Five minutes from second 60 make 60 + 300 = 360, and the reading is due at that very second.
    cuff.set_interval(5, 60);
    EXPECT_FALSE(cuff.due(359));
    EXPECT_TRUE(cuff.due(360));
    const VitalState state = {{"systolic", 120}, {"diastolic", 80}};
    cuff.take(state, 200); // asked for in between: the next comes five minutes on
    EXPECT_FALSE(cuff.due(360));
    EXPECT_TRUE(cuff.due(500));
    // The last reading was at 200, so three minutes make it due at 380, although the interval was
    // set at 450.
    cuff.set_interval(3, 450); // a new interval counts from the last reading
    EXPECT_TRUE(cuff.due(380));
    // An interval of zero switches the repeated readings off.
    cuff.set_interval(0, 450);
    EXPECT_FALSE(cuff.due(1e6));
}

} // namespace
} // namespace tarn
