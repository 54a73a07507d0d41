#pragma once

#include "support/clock.h"

#include <atomic>

namespace tarn {

// How long capture stays open after the talk key is let go: the last syllable is often
// still being said as the key comes up.
inline constexpr double TALK_KEY_TAIL_S = 0.25;

// Push to talk, for a noisy room: only what the trainee means for the patient is heard.
// While the mode is on, captured audio is silenced unless the talk key is held or was let
// go less than the tail ago. Silenced rather than dropped, so that the recogniser hears the
// pause after the release and ends the utterance there. Every method may be called from
// any thread; the clock must be one that may too.
class TalkKey {
public:
    explicit TalkKey(const Clock& clock, double tail_s = TALK_KEY_TAIL_S)
        : clock_(clock), tail_s_(tail_s) {}

    void set_push_to_talk(bool on) { push_to_talk_.store(on); }
    bool push_to_talk() const { return push_to_talk_.load(); }
    void press() { down_.store(true); }
    void release();
    bool held() const { return down_.load(); }
    bool silences_capture() const;

private:
    const Clock& clock_;
    double tail_s_;
    std::atomic<bool> push_to_talk_{false};
    std::atomic<bool> down_{false};
    std::atomic<bool> released_{false};
    std::atomic<double> open_until_{0.0};
};

} // namespace tarn
