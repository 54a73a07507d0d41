#pragma once

#include "app/voice_options.h"

#include <QDialog>
#include <functional>

class QCheckBox;

namespace tarn {

// The panel's Voice Settings: how the trainee is heard in this room. OK hands the ticked
// options to `accept_options`; Cancel changes nothing.
class VoiceSettingsDialog : public QDialog {
public:
    VoiceSettingsDialog(QWidget* parent, std::function<void(const VoiceOptions&)> accept_options);

    // Ticks the boxes as `options` says; called each time the dialog is shown.
    void show_options(const VoiceOptions& options);
    VoiceOptions ticked() const;

    QCheckBox* push_to_talk_box() const { return push_to_talk_; }
    QCheckBox* full_duplex_box() const { return full_duplex_; }
    QCheckBox* ask_again_box() const { return ask_again_; }

private:
    QCheckBox* push_to_talk_;
    QCheckBox* full_duplex_;
    QCheckBox* ask_again_;
};

} // namespace tarn
