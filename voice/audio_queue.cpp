#include "voice/audio_queue.h"

#include <algorithm>
#include <utility>

namespace tarn {

void AudioQueue::push(AudioBlock block) {
    {
        std::lock_guard lock(mutex_);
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
