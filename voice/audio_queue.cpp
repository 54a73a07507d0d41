#include "voice/audio_queue.h"

#include <utility>

namespace tarn {

void AudioQueue::push(AudioBlock block) {
    {
        std::lock_guard lock(mutex_);
        if (closed_ || (hold_ && hold_())) {
            return;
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

void AudioQueue::close() {
    std::function<bool()> hold;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        blocks_.clear();
        hold = std::move(hold_);
        hold_ = nullptr;
    }
    available_.notify_all();
}

bool AudioQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace tarn
