#include "voice/speech.h"

#include "support/text_bounds.h"
#include "voice/speech_process.h"

#include <atomic>

namespace tarn {

namespace {

std::atomic<SpeechBackend*> installed_backend{nullptr};

} // namespace

SpeechBackend& system_speech_backend() {
    // Never destroyed: a worker may still speak while the program exits.
    static auto* backend = new ProcessSpeechBackend(default_synthesizer_command());
    return *backend;
}

void set_speech_backend(SpeechBackend* backend) {
    installed_backend.store(backend, std::memory_order_release);
}

void speak(const std::string& text, const std::string& role) {
    SpeechBackend* backend = installed_backend.load(std::memory_order_acquire);
    speak_through(backend != nullptr ? *backend : system_speech_backend(), text, role);
}

void speak_through(SpeechBackend& chosen, const std::string& text, const std::string& role) {
    if (text.size() > SPEECH_TEXT_LIMIT) {
        chosen.say(text.substr(0, utf8_prefix_length(text, SPEECH_TEXT_LIMIT)), role);
    } else {
        chosen.say(text, role);
    }
}

void speak_patient(const std::string& text) {
    speak(text, "male");
}

void speak_monitor(const std::string& text) {
    speak(text, "female");
}

} // namespace tarn
