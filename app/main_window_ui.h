#pragma once

#include <QStringList>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace tarn {

class QuestionField;

// The Vitals Control list's texts, in their order (session/control_entries.h).
QStringList vitals_control_entries();

// The widgets of the main window that the application object works with.
struct MainWindowUi {
    QScrollArea* scroll = nullptr;
    QWidget* content = nullptr;
    QLabel* logo = nullptr;           // null without a logo
    std::array<QLabel*, 6> monitor{}; // pulse, bp, bgl, spo2, etco2, ecg
    QLabel* monitor_placeholder = nullptr;
    QLabel* scenario_clock = nullptr; // empty without a started scenario
    QPushButton* instructor_panel_btn = nullptr;
    QPushButton* vitals_toggle_btn = nullptr;
    QPushButton* mic_mute_btn = nullptr;
    QComboBox* scenario_combo = nullptr;
    QLabel* scenario_title = nullptr;   // the chosen scenario's title; hidden while empty
    QLabel* scenario_summary = nullptr; // and its summary
    QPushButton* start_btn = nullptr;
    QPushButton* pause_btn = nullptr;
    QPushButton* end_btn = nullptr;
    QComboBox* control_combo = nullptr;
    QPushButton* apply_btn = nullptr;
    QPlainTextEdit* output = nullptr;
    QLabel* voice_status = nullptr;    // which recogniser listens; a speech output failure
    QuestionField* question = nullptr; // typed questions, under the transcript
};

// Lays out the main window's contents, top to bottom, inside one vertical scroll area.
MainWindowUi build_main_window_ui(QWidget* root, const std::vector<std::string>& catalogue,
                                  const std::filesystem::path& logo_file);

// Sets and reads a button's text colour by CSS name.
void set_button_text_colour(QPushButton* button, const QString& colour);
QString button_text_colour(const QPushButton* button);

} // namespace tarn
