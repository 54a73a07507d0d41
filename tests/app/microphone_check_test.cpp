// The Microphone Check's meter: silence empty, full scale full, evenly in decibels between.
#include "app/microphone_check.h"
#include "voice/audio_queue.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tarn {
namespace {

TEST(MicrophoneCheckTest, TheMeterFillsEvenlyInDecibelsFromMinusSixty) {
    const std::pair<int, int> cases[] = {{0, 0},     {-5, 0},    {32, 0},      {33, 0},
                                         {1036, 50}, {3277, 67}, {32767, 100}, {40000, 100}};
    for (const auto& [peak, percent] : cases) {
        EXPECT_EQ(meter_percent(peak), percent) << peak;
    }
}

// The level is the loudest sample of the last block, whether the block is queued or not.
TEST(MicrophoneCheckTest, TheQueueKeepsTheLastBlocksLoudestSample) {
    auto block = [](std::vector<std::int16_t> samples) {
        AudioBlock bytes;
        for (std::int16_t s : samples) {
            const auto u = static_cast<std::uint16_t>(s);
            bytes.push_back(static_cast<char>(u & 0xff));
            bytes.push_back(static_cast<char>(u >> 8));
        }
        return bytes;
    };
    AudioQueue queue;
    EXPECT_EQ(queue.last_peak(), 0);
    queue.push(block({100, -2000, 5}));
    EXPECT_EQ(queue.last_peak(), 1999);
    queue.drop_while([] { return true; });
    queue.push(block({-32768, 0}));
    EXPECT_EQ(queue.last_peak(), 32767);
    EXPECT_FALSE(queue.try_pop().has_value() && queue.try_pop().has_value());
}

} // namespace
} // namespace tarn
