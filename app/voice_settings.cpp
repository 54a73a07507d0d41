// The application object's voice options: push to talk, a headset, asking again.
#include "app/main_window.h"
#include "app/main_window_ui.h"
#include "app/microphone_check.h"
#include "app/talk_key_filter.h"
#include "app/tarnwick_sim_app.h"
#include "app/voice_settings_dialog.h"
#include "voice/audio_queue.h"

#include <QApplication>
#include <QLabel>

namespace tarn {

// Puts voice options into effect and runs the windows and key handling around them. Options chosen
// in the settings dialog are applied to the talk key, the speaking gate and the ask-again flag,
// then saved, and then the displayed state is refreshed. This method does only the applying, so it
// can be used without writing the settings. Talk key events arrive through an application-wide
// filter, and both dialogs are created at first use and reused after that.
void TarnwickSimApp::apply_voice_options(const VoiceOptions& options) {
    voice_options_ = options;
    talk_key_->set_push_to_talk(options.push_to_talk);
    // Ends a press still in progress when push to talk is turned off, so the key is not left held
    // down.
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
    // Built once and kept, so its boxes may still hold ticks from a cancelled visit; show_options
    // resets them to the options in force at each opening.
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

// The filter asks the talk key itself whether push to talk is on, so a changed option needs no new
// filter. Installing it on qApp lets it see events for any widget, whichever has the focus. qApp
// does not own the filter; talk_key_filter_ does.
void TarnwickSimApp::listen_for_talk_key() {
    talk_key_filter_ = std::make_unique<TalkKeyFilter>(
        [key = talk_key_] { return key->push_to_talk(); }, [this](bool down) { talk_key(down); });
    qApp->installEventFilter(talk_key_filter_.get());
}

void TarnwickSimApp::open_microphone_check() {
    if (microphone_check_ == nullptr) {
        // The dialog gets functions rather than values, so each call reads the current state.
        // Without an audio queue the peak reads as 0.
        MicrophoneCheckDialog::Sources sources;
        sources.peak = [queue = services_.audio_queue] { return queue ? queue->last_peak() : 0; };
        sources.voice_status = [this] { return ui_.voice_status->text(); };
        sources.last_heard = [this] { return last_heard_; };
        microphone_check_ = new MicrophoneCheckDialog(root_, std::move(sources));
    }
    microphone_check_->refresh();
    microphone_check_->show();
    microphone_check_->raise();
    microphone_check_->activateWindow();
}

// The transcript's own "HEARD" lines are what the recogniser made of the words.
void TarnwickSimApp::note_heard_words(const std::vector<std::string>& appended) {
    constexpr std::string_view prefix = "\nHEARD: ";
    for (const std::string& text : appended) {
        // Only entries that begin with the prefix count, and the last of them wins: "\nHEARD:
        // where does it hurt\n" leaves "where does it hurt".
        if (text.starts_with(prefix)) {
            last_heard_ = QString::fromStdString(text.substr(prefix.size())).trimmed();
        }
    }
}

} // namespace tarn
