#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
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
    // Appends a block. After close(), or while the hold set by drop_while() says so, the
    // block is dropped.
    void push(AudioBlock block);

    // Blocks pushed while `hold` returns true are dropped, not queued: the program's own
    // voice, captured while it speaks. `hold` is asked on the pushing thread, must not
    // wait, and is let go at close(); empty: every block is queued.
    void drop_while(std::function<bool()> hold);
    // Blocks pushed while `quiet` returns true are queued as silence of the same length:
    // push to talk with the key up. The same rules as for `hold`.
    void silence_while(std::function<bool()> quiet);

    // Takes the oldest block, waiting as long as it takes. Returns nothing once the queue
    // has been closed, even if blocks are still waiting: closing means the program ends.
    std::optional<AudioBlock> pop();
    // The oldest block when one waits and the queue is open; never waits.
    std::optional<AudioBlock> try_pop();

    // The loudest sample of the last block pushed, dropped or not (0 to 32767): the
    // microphone check's level meter. Any thread.
    int last_peak() const { return last_peak_.load(); }

    // Wakes a waiting pop() and makes every later pop() return nothing. Idempotent.
    void close();
    bool closed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable available_;
    std::deque<AudioBlock> blocks_;
    bool closed_ = false;
    std::function<bool()> hold_;
    std::function<bool()> quiet_;
    std::atomic<int> last_peak_{0};
};

} // namespace tarn
