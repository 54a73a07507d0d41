#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace tarn {

// Told why a text could not be spoken; may be called on any thread.
using SpeechFailed = std::function<void(const std::string& why)>;
// Told once that a text is over: said, failed or never started; may be called on any thread.
using SpeechEnded = std::function<void()>;

// Where spoken texts go. The default backend starts one synthesizer child process per
// text; the application object is given its backend, and tests and the rehearsal console
// give it a recorder instead.
class SpeechBackend {
public:
    virtual ~SpeechBackend() = default;
    // Receives the text, at most SPEECH_TEXT_LIMIT bytes of it, and the role exactly as
    // handed to speak(). Must return at once and may be called from any thread.
    virtual void say(const std::string& text, const std::string& role) = 0;
    // The same, and `failed` hears, at most once for this text, why it was not spoken (the
    // synthesizer did not start or ended with an error). A backend that cannot tell says it.
    virtual void say_watched(const std::string& text, const std::string& role,
                             SpeechFailed failed) {
        (void)failed;
        say(text, role);
    }
    // The same, and `ended` hears, exactly once, that the text is over. A backend that
    // cannot tell ends it as soon as it has handed the text over.
    virtual void say_until_ended(const std::string& text, const std::string& role,
                                 SpeechFailed failed, SpeechEnded ended) {
        say_watched(text, role, std::move(failed));
        if (ended) {
            ended();
        }
    }
};

// The backend that speaks through the system synthesizer.
SpeechBackend& system_speech_backend();

// The most of one text that reaches a speech child, some ten minutes of speech: a longer
// one is cut there, at a character's end. The caller's transcript line says so.
inline constexpr std::size_t SPEECH_TEXT_LIMIT = 8192;

// Starts saying `text` through the system backend and returns at once. "female" selects
// the monitor voice; any other role, an empty one included, the patient voice.
void speak(const std::string& text, const std::string& role = "male");
// The same through a given backend; with `failed`, watched (SpeechBackend::say_watched);
// with `ended` too, followed to its end (SpeechBackend::say_until_ended).
void speak_through(SpeechBackend& backend, const std::string& text, const std::string& role,
                   SpeechFailed failed = {}, SpeechEnded ended = {});
void speak_patient(const std::string& text);
void speak_monitor(const std::string& text);

} // namespace tarn
