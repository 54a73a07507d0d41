#pragma once

#include "support/clock.h"

#include <atomic>
#include <cstddef>
#include <string_view>

namespace tarn {

// How long captured audio stays dropped after the program's last text has been spoken:
// the loudspeaker's and the room's echo of the last syllable.
inline constexpr double SPEAKING_TAIL_S = 0.3;

// Half duplex: while the program speaks, in any voice, and for a short tail after, the
// microphone hears the program itself through the loudspeaker, so capture is dropped
// before it reaches the recogniser. Every method may be called from any thread; the clock
// must be one that may too.
class SpeakingGate {
public:
    explicit SpeakingGate(const Clock& clock, double tail_s = SPEAKING_TAIL_S)
        : clock_(clock), tail_s_(tail_s) {}

    // One text has started; each start is followed by exactly one speech_ended().
    void speech_started();
    void speech_ended();
    // True while a text is being spoken or its tail has not yet passed, unless full duplex
    // was chosen.
    bool holds_capture() const;
    // Full duplex, for a headset: the program's voice never reaches the microphone.
    void set_full_duplex(bool full) { full_duplex_.store(full); }
    bool full_duplex() const { return full_duplex_.load(); }

private:
    const Clock& clock_;
    double tail_s_;
    std::atomic<int> speaking_{0};
    std::atomic<double> open_at_{0.0};
    std::atomic<bool> full_duplex_{false};
};

// About how long a synthesizer takes to say `text`: some 14 characters a second, the pace
// of synthesized conversational speech; nothing for a text without a letter or digit.
double spoken_seconds_estimate(std::string_view text);

} // namespace tarn
