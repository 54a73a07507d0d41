/*
 * Turns a microphone's peak level into a bar and shows it with the voice status and the last words
 * heard. The dialog only polls: a timer it owns calls refresh(), which pulls from the functions in
 * sources_, so whatever they read must outlive the dialog. Nothing is kept between two refreshes
 * but what the widgets show.
 */
#include "app/microphone_check.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace tarn {
namespace {

constexpr double FLOOR_DBFS = -60.0;

} // namespace

int meter_percent(int peak) {
    if (peak <= 0) {
        return 0;
    }
    // Silence has returned already, as the logarithm of 0 is minus infinity. A peak of 3277 is a
    // tenth of full scale, so -20 dBFS, and 1 - 20/60 fills 67 per cent.
    const double dbfs = 20.0 * std::log10(std::min(peak, 32767) / 32767.0);
    return static_cast<int>(std::lround(std::clamp(1.0 - dbfs / FLOOR_DBFS, 0.0, 1.0) * 100.0));
}

MicrophoneCheckDialog::MicrophoneCheckDialog(QWidget* parent, Sources sources)
    : QDialog(parent), sources_(std::move(sources)) {
    setWindowTitle("Microphone Check");
    auto* layout = new QVBoxLayout(this);
    auto* how = new QLabel("Ask the patient a question from where the trainee will stand. The bar "
                           "shows the microphone's level; the words heard appear below. Speech "
                           "should fill the bar to about two thirds; silence should leave it "
                           "near empty.",
                           this);
    how->setWordWrap(true);
    layout->addWidget(how);
    meter_ = new QProgressBar(this);
    meter_->setRange(0, 100);
    meter_->setFormat("Level");
    layout->addWidget(meter_);
    status_ = new QLabel(this);
    layout->addWidget(status_);
    heard_ = new QLabel(this);
    heard_->setWordWrap(true);
    heard_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heard_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMaximumWidth(520);

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { refresh(); });
    timer->start(100);
    // Fills the bar and labels at once, ahead of the timer's first tick.
    refresh();
}

void MicrophoneCheckDialog::refresh() {
    // A source left unset reads as silence here and as empty text below.
    meter_->setValue(meter_percent(sources_.peak ? sources_.peak() : 0));
    status_->setText(sources_.voice_status ? sources_.voice_status() : QString());
    const QString words = sources_.last_heard ? sources_.last_heard() : QString();
    heard_->setText(words.isEmpty() ? "Heard: (nothing yet)" : "Heard: " + words);
}

} // namespace tarn
