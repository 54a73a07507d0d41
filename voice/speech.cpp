/*
 * Passes texts to a speech backend, shortening those over the limit first. The plain speak
 * functions use one shared system backend, and speak_through lets the caller choose the backend
 * and callbacks.
 */
#include "voice/speech.h"

#include "support/text_bounds.h"
#include "voice/speech_process.h"

#include <utility>

namespace tarn {

SpeechBackend& system_speech_backend() {
    // Never destroyed: a worker may still speak while the program exits.
    static auto* backend = new ProcessSpeechBackend(default_synthesizer_command());
    return *backend;
}

void speak(const std::string& text, const std::string& role) {
    speak_through(system_speech_backend(), text, role);
}

void speak_through(SpeechBackend& backend, const std::string& text, const std::string& role,
                   SpeechFailed failed, SpeechEnded ended) {
    // Moves the callbacks away, so it may run only once per call; the two branches below see to
    // that.
    auto say = [&](const std::string& said) {
        if (ended) {
            backend.say_until_ended(said, role, std::move(failed), std::move(ended));
        } else if (failed) {
            backend.say_watched(said, role, std::move(failed));
        } else {
            backend.say(said, role);
        }
    };
    if (text.size() > SPEECH_TEXT_LIMIT) {
        // The cut can fall a few bytes short of the limit, so that no UTF-8 character is split.
        say(text.substr(0, utf8_prefix_length(text, SPEECH_TEXT_LIMIT)));
    } else {
        say(text);
    }
}

void speak_patient(const std::string& text) {
    speak(text, "male");
}

void speak_monitor(const std::string& text) {
    speak(text, "female");
}

} // namespace tarn
