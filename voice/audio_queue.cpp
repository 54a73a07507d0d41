#include "voice/audio_queue.h"

#include <utility>

namespace tarn {

void AudioQueue::push(AudioBlock block) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) {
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

void AudioQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        blocks_.clear();
    }
    available_.notify_all();
}

bool AudioQueue::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

} // namespace tarn
