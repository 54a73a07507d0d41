/*
 * Passes captured audio blocks from a pushing thread to a popping one under a single mutex. push()
 * measures the level, then drops, silences or queues the block; pop() sleeps on the condition
 * variable until a block or close() arrives. Closing is final: nothing here reopens the queue.
 */
#include "voice/audio_queue.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace tarn {

namespace {

int peak_of(const AudioBlock& block) {
    int peak = 0;
    for (std::size_t i = 0; i + 1 < block.size(); i += BYTES_PER_FRAME) {
        const auto low = static_cast<unsigned char>(block[i]);
        const auto high = static_cast<unsigned char>(block[i + 1]);
        const auto sample =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        // Adding one before negating keeps the lowest sample in range: -32768 gives 32767, and -1
        // gives 0.
        peak = std::max(peak, sample < 0 ? -(sample + 1) : static_cast<int>(sample));
    }
    return peak;
}

} // namespace

void AudioQueue::push(AudioBlock block) {
    last_peak_.store(peak_of(block));
    {
        std::lock_guard lock(mutex_);
        // Both callbacks run with mutex_ held, so one that calls back into this queue would
        // deadlock. A held block returns before quiet_ is asked.
        if (closed_ || (hold_ && hold_())) {
            return;
        }
        if (quiet_ && quiet_()) {
            std::ranges::fill(block, char{0});
        }
        blocks_.push_back(std::move(block));
    }
    available_.notify_one();
}

std::optional<AudioBlock> AudioQueue::pop() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return closed_ || !blocks_.empty(); });
    if (closed_) {
        return std::nullopt;
    }
    AudioBlock block = std::move(blocks_.front());
    blocks_.pop_front();
    return block;
}

std::optional<AudioBlock> AudioQueue::try_pop() {
    std::lock_guard lock(mutex_);
    if (closed_ || blocks_.empty()) {
        return std::nullopt;
    }
    AudioBlock block = std::move(blocks_.front());
    blocks_.pop_front();
    return block;
}

void AudioQueue::drop_while(std::function<bool()> hold) {
    std::lock_guard lock(mutex_);
    hold_ = std::move(hold);
}

void AudioQueue::silence_while(std::function<bool()> quiet) {
    std::lock_guard lock(mutex_);
    quiet_ = std::move(quiet);
}

void AudioQueue::close() {
    // Declared outside the locked scope so that whatever the callbacks captured is destroyed after
    // the mutex is released.
    std::function<bool()> hold;
    std::function<bool()> quiet;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        blocks_.clear();
        hold = std::move(hold_);
        hold_ = nullptr;
        quiet = std::move(quiet_);
        quiet_ = nullptr;
    }
    available_.notify_all();
}

bool AudioQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace tarn
