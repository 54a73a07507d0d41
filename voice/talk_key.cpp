/*
 * Muting rests on atomics alone, with no lock between the key's thread and the capture's.
 */
#include "voice/talk_key.h"

namespace tarn {

void TalkKey::release() {
    if (!down_.exchange(false)) {
        return;
    }
    // Stored before released_, so whoever sees that flag set also sees this deadline.
    open_until_.store(clock_.now() + tail_s_);
    released_.store(true);
}

bool TalkKey::silences_capture() const {
    if (!push_to_talk_.load() || down_.load()) {
        return false;
    }
    return !released_.load() || clock_.now() >= open_until_.load();
}

} // namespace tarn
