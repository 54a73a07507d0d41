// What the instructor reads in the windows: the panel's readout and stage drop-down, and the
// chosen scenario's title and summary under the scenario list.
#include "app/instructor_readout.h"
#include "app/main_window_ui.h"
#include "tools/rehearse/rehearsal.h"

#include <QComboBox>
#include <QLabel>

namespace tarn {

QWidget* Rehearsal::first_open_panel() {
    for (const auto& [number, window] : panels_) {
        if (!window.isNull()) {
            return window.data();
        }
    }
    error("no open panel");
    return nullptr;
}

void Rehearsal::add_screen_commands() {
    // `readout` reads the first open panel, `readout N` panel N.
    commands_["readout"] = [this](const std::string& number) {
        QWidget* window = number.empty() ? first_open_panel() : panel(number);
        if (window == nullptr) {
            return;
        }
        auto* view = window->findChild<ReadoutView*>("instructorReadout");
        if (view == nullptr) {
            error("that panel has no readout");
            return;
        }
        for (const ReadoutRow& row : view->rows()) {
            out_.line("READOUT", json_text(row.name) + " " + json_text(row.value));
        }
    };
    // `panel-stage` reads the first open panel's "Patient Stage" drop-down, `panel-stage N`
    // panel N's: the stage it shows and the cue under it.
    commands_["panel-stage"] = [this](const std::string& number) {
        QWidget* window = number.empty() ? first_open_panel() : panel(number);
        if (window == nullptr) {
            return;
        }
        auto* chooser = window->findChild<QComboBox*>("stageChooser");
        auto* cue = window->findChild<QLabel*>("stageCue");
        if (chooser == nullptr || cue == nullptr) {
            error("that panel has no stage drop-down");
            return;
        }
        out_.line("PANEL-STAGE", json_text(chooser->currentText().toStdString()) + " " +
                                     json_text(cue->text().toStdString()));
    };
    commands_["scenario-info"] = [this](const std::string&) {
        for (QLabel* line : {app().ui().scenario_title, app().ui().scenario_summary}) {
            out_.line("SCENARIO-INFO",
                      line->isHidden() ? "-" : json_text(line->text().toStdString()));
        }
    };
}

} // namespace tarn
