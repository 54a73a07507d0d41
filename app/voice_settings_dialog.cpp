/*
 * Builds the dialog of three tick boxes and translates between them and VoiceOptions. The caller
 * fills the boxes with show_options before showing the dialog. OK reads them back through ticked()
 * and hands the result to the callback, so nothing takes effect while boxes are being ticked.
 */
#include "app/voice_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tarn {
namespace {

// Adds a tick box with its explanation beneath, indented and wrapped so that long text does not
// widen the dialog. Both are children of `parent`, which deletes them; the returned pointer is
// only for access.
QCheckBox* option(QWidget* parent, QVBoxLayout* layout, const QString& text,
                  const QString& explanation) {
    auto* box = new QCheckBox(text, parent);
    auto* note = new QLabel(explanation, parent);
    note->setWordWrap(true);
    note->setIndent(24);
    layout->addWidget(box);
    layout->addWidget(note);
    return box;
}

} // namespace

VoiceSettingsDialog::VoiceSettingsDialog(QWidget* parent,
                                         std::function<void(const VoiceOptions&)> accept_options)
    : QDialog(parent) {
    setWindowTitle("Voice Settings");
    auto* layout = new QVBoxLayout(this);
    push_to_talk_ = option(this, layout, "Push to talk",
                           "The patient hears only what is said while Space (or a foot pedal "
                           "that sends Space) is held. For a noisy room.");
    full_duplex_ = option(this, layout, "Headset in use",
                          "Keep listening while the program speaks. Only with headphones: "
                          "through a loudspeaker the program would hear itself.");
    ask_again_ = option(this, layout, "Patient asks to repeat",
                        "When the words were not caught, the patient says \"Sorry, what?\" "
                        "once. Never after a statement of care.");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // QDialog emits accepted only through accept(), so Cancel, Escape and closing the window all
    // skip the callback. The boxes are read at that moment, not when the connection is made.
    connect(this, &QDialog::accepted, this,
            [this, accept_options = std::move(accept_options)] { accept_options(ticked()); });
    setMaximumWidth(520);
}

void VoiceSettingsDialog::show_options(const VoiceOptions& options) {
    push_to_talk_->setChecked(options.push_to_talk);
    full_duplex_->setChecked(options.full_duplex);
    ask_again_->setChecked(options.ask_again);
}

VoiceOptions VoiceSettingsDialog::ticked() const {
    // The values are matched to the VoiceOptions fields by position, so this order must follow the
    // order of declaration there. All are bool, and a swap would still compile.
    return {push_to_talk_->isChecked(), full_duplex_->isChecked(), ask_again_->isChecked()};
}

} // namespace tarn
