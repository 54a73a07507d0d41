#include "voice/speaking_gate.h"

#include <cctype>

namespace tarn {

void SpeakingGate::speech_started() {
    speaking_.fetch_add(1);
}

void SpeakingGate::speech_ended() {
    const double open_at = clock_.now() + tail_s_;
    double previous = open_at_.load();
    while (previous < open_at && !open_at_.compare_exchange_weak(previous, open_at)) {
    }
    // Lowered only after the tail is set, so that no reader sees neither.
    int speaking = speaking_.load();
    while (speaking > 0 && !speaking_.compare_exchange_weak(speaking, speaking - 1)) {
    }
}

bool SpeakingGate::holds_capture() const {
    if (full_duplex_.load()) {
        return false;
    }
    if (speaking_.load() > 0) {
        return true;
    }
    // The clock is read only once something has been said.
    const double open_at = open_at_.load();
    return open_at != 0.0 && clock_.now() < open_at;
}

double spoken_seconds_estimate(std::string_view text) {
    std::size_t spoken = 0;
    bool any = false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        any = any || std::isalnum(u) != 0 || u >= 0x80;
        // Continuation bytes of UTF-8 are not characters of their own.
        spoken += (u & 0xC0) != 0x80 ? 1 : 0;
    }
    return any ? static_cast<double>(spoken) / 14.0 : 0.0;
}

} // namespace tarn
