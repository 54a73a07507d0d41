#pragma once

#include <QSettings>
#include <memory>

namespace tarn {

// How the trainee is heard: chosen in the panel's Voice Settings and kept between runs.
// Every option is off until chosen, so the program listens as it always has.
struct VoiceOptions {
    // Only what is said while the talk key (Space, or a pedal that sends it) is held.
    bool push_to_talk = false;
    // A headset: the program's own voice never reaches the microphone, so nothing is dropped
    // while it speaks.
    bool full_duplex = false;
    // Words that sound misheard get the patient's "Sorry, what?" once.
    bool ask_again = false;

    bool operator==(const VoiceOptions&) const = default;
};

VoiceOptions read_voice_options(const std::shared_ptr<QSettings>& settings);
void write_voice_options(const std::shared_ptr<QSettings>& settings, const VoiceOptions& options);

} // namespace tarn
