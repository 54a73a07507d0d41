#pragma once

#include "voice/listen_state.h"

#include <QString>

namespace tarn {

// What the main window says about voice: the status line under the microphone button,
// and the button itself.
struct MicButtonLook {
    QString text;
    QString colour;
    QString tooltip;
};

// Which recogniser listens ("Voice: none - type questions below" when none can), and,
// once the synthesizer has failed, that speech output failed.
QString voice_status_text(const ListenState& state, const QString& speech_problem);

// "Mic: MUTED" while muted; "Mic: UNAVAILABLE", with the reason as tooltip, when capture
// or the recogniser failed; with push to talk "Mic: HOLD SPACE", or "Mic: TALKING" while the
// key is held; else "Mic: LIVE".
MicButtonLook mic_button_look(const ListenState& state, bool muted, bool push_to_talk = false,
                              bool talking = false);

} // namespace tarn
