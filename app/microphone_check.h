#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace tarn {

// The loudest sample 0..32767 as a meter's fill, 0 to 100: -60 dBFS and below is empty,
// full scale is full.
int meter_percent(int peak);

// The panel's Microphone Check, for setting up a room before class: the microphone's level
// as the trainee speaks, which recogniser listens, and the words it heard last.
class MicrophoneCheckDialog : public QDialog {
public:
    struct Sources {
        std::function<int()> peak;             // the last captured block's loudest sample
        std::function<QString()> voice_status; // the main window's voice status line
        std::function<QString()> last_heard;   // the last words heard, empty before any
    };
    MicrophoneCheckDialog(QWidget* parent, Sources sources);

    // Reads the sources again; a timer calls it ten times a second while shown.
    void refresh();
    QProgressBar* meter() const { return meter_; }
    QLabel* heard() const { return heard_; }
    QLabel* status() const { return status_; }

private:
    Sources sources_;
    QProgressBar* meter_;
    QLabel* status_;
    QLabel* heard_;
};

} // namespace tarn
