#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace tarn {

// The format of every captured block: raw 16-bit signed mono PCM, handed to the
// recogniser byte for byte.
inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int FRAMES_PER_BLOCK = 8000;
inline constexpr std::size_t BYTES_PER_FRAME = 2;

using AudioBlock = std::vector<char>;

// The unbounded first-in first-out queue between the capture callback (the one producer)
// and the listen worker (the one consumer). A push never waits for the consumer, so the
// audio thread is never held up by recognition; a backlog is worked off in order.
class AudioQueue {
public:
    // Appends a block. After close() the block is dropped.
    void push(AudioBlock block);

    // Takes the oldest block, waiting as long as it takes. Returns nothing once the queue
    // has been closed, even if blocks are still waiting: closing means the program ends.
    std::optional<AudioBlock> pop();

    // Wakes a waiting pop() and makes every later pop() return nothing. Idempotent.
    void close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<AudioBlock> blocks_;
    bool closed_ = false;
};

} // namespace tarn
