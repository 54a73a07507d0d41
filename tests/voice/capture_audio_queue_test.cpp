#include "voice/audio_queue.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace tarn {
namespace {

AudioBlock numbered(std::uint32_t n) {
    AudioBlock block(sizeof n + n % 7);
    std::memcpy(block.data(), &n, sizeof n);
    return block;
}

std::uint32_t number_of(const AudioBlock& block) {
    std::uint32_t n = 0;
    std::memcpy(&n, block.data(), sizeof n);
    return n;
}

TEST(AudioQueueTest, BlocksComeOutInOrderAndClosingDropsTheBacklog) {
    AudioQueue queue;
    for (std::uint32_t n = 0; n < 3; ++n) {
        queue.push(numbered(n));
    }
    for (std::uint32_t n = 0; n < 2; ++n) {
        const auto block = queue.pop();
        ASSERT_TRUE(block);
        EXPECT_EQ(*block, numbered(n));
    }
    queue.close();
    EXPECT_TRUE(queue.closed());
    EXPECT_FALSE(queue.pop());
    queue.push(numbered(9));
    EXPECT_FALSE(queue.pop());
}

// The producer never waits for the consumer: it pushes everything before the consumer
// has taken anything, then both run at once; nothing is lost or reordered.
TEST(AudioQueueTest, AProducerThreadLosesNothing) {
    constexpr std::uint32_t ahead = 5000;
    constexpr std::uint32_t total = 50000;
    AudioQueue queue;
    for (std::uint32_t n = 0; n < ahead; ++n) {
        queue.push(numbered(n));
    }
    std::thread producer([&] {
        for (std::uint32_t n = ahead; n < total; ++n) {
            queue.push(numbered(n));
        }
    });
    for (std::uint32_t n = 0; n < total; ++n) {
        const auto block = queue.pop();
        ASSERT_TRUE(block);
        ASSERT_EQ(number_of(*block), n);
        ASSERT_EQ(block->size(), numbered(n).size());
    }
    producer.join();
}

// The waiting thread owns a share of the queue. A pop that never wakes keeps the test
// waiting until the runner's limit fails it; a time limit here could fail a sound build
// on a loaded machine.
TEST(AudioQueueTest, ClosingWakesAWaitingPop) {
    auto queue = std::make_shared<AudioQueue>();
    std::promise<std::optional<AudioBlock>> result;
    auto popped = result.get_future();
    std::thread([queue, result = std::move(result)]() mutable {
        result.set_value(queue->pop());
    }).detach();
    ASSERT_EQ(popped.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    queue->close();
    EXPECT_FALSE(popped.get());
}

} // namespace
} // namespace tarn
