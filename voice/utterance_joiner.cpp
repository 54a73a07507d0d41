/*
 * Collects the words of decoded pieces and adds up the silence after them until the utterance is
 * over.
 */
#include "voice/utterance_joiner.h"

#include <utility>

namespace tarn {

UtteranceJoiner::UtteranceJoiner(int piece_silence_ms, int end_silence_ms)
    : piece_silence_ms_(piece_silence_ms), end_silence_ms_(end_silence_ms) {}

void UtteranceJoiner::piece(const std::string& words) {
    if (!words.empty()) {
        words_ += (words_.empty() ? "" : " ") + words;
    }
    open_ = true;
    // The pause that closed the piece already counts: with 500 of 1200 ms, another 700 ms ends the
    // utterance.
    silent_ms_ = piece_silence_ms_;
}

void UtteranceJoiner::speech() {
    silent_ms_ = 0;
}

bool UtteranceJoiner::silence(int ms) {
    if (!open_) {
        return false;
    }
    silent_ms_ += ms;
    return silent_ms_ >= end_silence_ms_;
}

std::string UtteranceJoiner::take() {
    open_ = false;
    silent_ms_ = 0;
    return std::exchange(words_, {});
}

} // namespace tarn
