// What the instructor reads in the windows: the panel's readout and the chosen scenario's
// title and summary under the scenario list.
#include "app/instructor_readout.h"
#include "app/main_window_ui.h"
#include "tools/rehearse/rehearsal.h"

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
    commands_["scenario-info"] = [this](const std::string&) {
        for (QLabel* line : {app().ui().scenario_title, app().ui().scenario_summary}) {
            out_.line("SCENARIO-INFO",
                      line->isHidden() ? "-" : json_text(line->text().toStdString()));
        }
    };
}

} // namespace tarn
