// The application object's voice options: push to talk, a headset, asking again.
#include "app/main_window.h"
#include "app/talk_key_filter.h"
#include "app/tarnwick_sim_app.h"
#include "app/voice_settings_dialog.h"

#include <QApplication>

namespace tarn {

void TarnwickSimApp::apply_voice_options(const VoiceOptions& options) {
    voice_options_ = options;
    talk_key_->set_push_to_talk(options.push_to_talk);
    if (!options.push_to_talk) {
        talk_key_->release();
    }
    speaking_gate_->set_full_duplex(options.full_duplex);
    ask_again_.store(options.ask_again);
}

void TarnwickSimApp::set_voice_options(const VoiceOptions& options) {
    apply_voice_options(options);
    write_voice_options(services_.settings, options);
    show_voice_state();
}

void TarnwickSimApp::open_voice_settings() {
    if (voice_settings_dialog_ == nullptr) {
        voice_settings_dialog_ = new VoiceSettingsDialog(
            root_, [this](const VoiceOptions& options) { set_voice_options(options); });
    }
    voice_settings_dialog_->show_options(voice_options_);
    voice_settings_dialog_->show();
    voice_settings_dialog_->raise();
    voice_settings_dialog_->activateWindow();
}

void TarnwickSimApp::talk_key(bool down) {
    if (down) {
        talk_key_->press();
    } else {
        talk_key_->release();
    }
    show_voice_state();
}

void TarnwickSimApp::listen_for_talk_key() {
    talk_key_filter_ = std::make_unique<TalkKeyFilter>(
        [key = talk_key_] { return key->push_to_talk(); }, [this](bool down) { talk_key(down); });
    qApp->installEventFilter(talk_key_filter_.get());
}

} // namespace tarn
