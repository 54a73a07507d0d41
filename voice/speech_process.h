#pragma once

#include "voice/patient_voice.h"
#include "voice/speech.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarn {

// How to start the synthesizer for one voice. The text never appears among the arguments:
// the child reads `input_prefix` followed by the text on its standard input.
struct SynthesizerVoice {
    std::string program; // a path, or a name looked up on the search path
    std::vector<std::string> arguments = {};
    std::string input_prefix = {};
};

struct SynthesizerCommand {
    SynthesizerVoice male;   // the patient, as a man
    SynthesizerVoice female; // the monitor
    // The patient as a woman, distinct from the monitor, and as a child.
    SynthesizerVoice patient_female = {};
    SynthesizerVoice patient_child = {};
    // A man at the scene, distinct from the patient.
    SynthesizerVoice bystander_male = {};
};

// The installed synthesizer of this platform, with its male and female voice.
SynthesizerCommand default_synthesizer_command();

// Starts one child process per text and returns at once, without a queue and without ever
// waiting for the child. A child that cannot be started is dropped: silently by say(),
// reported by say_watched(), which also reports a child that says it failed (an exit
// status, a signal, an error line on its output) or that ends well before the text could
// have been said. Safe to call from several threads at once.
class ProcessSpeechBackend final : public SpeechBackend {
public:
    explicit ProcessSpeechBackend(SynthesizerCommand command) : command_(std::move(command)) {}
    void say(const std::string& text, const std::string& role) override {
        say_watched(text, role, {});
    }
    void say_watched(const std::string& text, const std::string& role,
                     SpeechFailed failed) override {
        say_until_ended(text, role, std::move(failed), {});
    }
    void say_until_ended(const std::string& text, const std::string& role, SpeechFailed failed,
                         SpeechEnded ended) override;

private:
    SynthesizerCommand command_;
};

inline const SynthesizerVoice& voice_for_role(const SynthesizerCommand& command,
                                              std::string_view role) {
    if (role == MONITOR_ROLE) {
        return command.female;
    }
    if (role == PATIENT_FEMALE_ROLE) {
        return command.patient_female;
    }
    if (role == BYSTANDER_MALE_ROLE) {
        return command.bystander_male;
    }
    return role == PATIENT_CHILD_ROLE ? command.patient_child : command.male;
}

// What the child reads: the voice's prefix, then the text without its double quotes.
inline std::string synthesizer_input(const SynthesizerVoice& voice, std::string_view text) {
    std::string input = voice.input_prefix;
    input.reserve(input.size() + text.size());
    for (char c : text) {
        if (c != '"') {
            input += c;
        }
    }
    return input;
}

} // namespace tarn
