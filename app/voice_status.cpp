/*
 * Turns the listening state into what the user reads: a status line and the look of the microphone
 * button. Both functions depend only on their arguments, so the caller must ask again whenever the
 * state changes. Where several conditions hold at once, the order of the tests decides which one
 * is shown.
 */
#include "app/voice_status.h"

namespace tarn {

namespace {

QString recogniser_text(const ListenState& state) {
    // Tested before the recogniser, because a loaded recogniser is of no use without captured
    // sound.
    if (state.capture == ListenCapture::Failed) {
        return QString::fromUtf8("Voice: none \u2014 type questions below");
    }
    switch (state.recognizer) {
    case ListenRecognizer::Loading:
        return QString::fromUtf8("Voice: loading the recogniser\u2026");
    case ListenRecognizer::Primary:
        return "Voice: Vosk";
    case ListenRecognizer::Fallback:
        return "Voice: built-in recogniser (PocketSphinx)";
    case ListenRecognizer::None:
        break;
    }
    return QString::fromUtf8("Voice: none \u2014 type questions below");
}

} // namespace

QString voice_status_text(const ListenState& state, const QString& speech_problem) {
    QString text = recogniser_text(state);
    // A speech output failure is added to the recogniser text rather than replacing it, since
    // listening may still work.
    if (!speech_problem.isEmpty()) {
        text += QString::fromUtf8(" \u00b7 Speech output failed: ") + speech_problem;
    }
    return text;
}

MicButtonLook mic_button_look(const ListenState& state, bool muted, bool push_to_talk,
                              bool talking) {
    // Muting outranks a failed capture, so a muted microphone shows MUTED and the problem appears
    // only once it is unmuted. `talking` matters only with push to talk.
    if (muted) {
        return {"Mic: MUTED", "red", {}};
    }
    if (state.capture == ListenCapture::Failed) {
        return {"Mic: UNAVAILABLE", "gray", QString::fromStdString(state.problem)};
    }
    if (push_to_talk) {
        return talking ? MicButtonLook{"Mic: TALKING", "green", {}}
                       : MicButtonLook{"Mic: HOLD SPACE", "darkorange",
                                       "Push to talk: hold Space (or the pedal) while you speak"};
    }
    return {"Mic: LIVE", "green", {}};
}

} // namespace tarn
