// How the trainee is heard: the panel's Voice Settings dialog and the talk key.
#include "app/main_window.h"
#include "app/microphone_check.h"
#include "app/voice_settings_dialog.h"
#include "tools/rehearse/rehearsal.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <map>
#include <sstream>

namespace tarn {
namespace {

std::string on_off(bool on) {
    return on ? "on" : "off";
}

} // namespace

void Rehearsal::add_voice_commands() {
    // `voice-settings` says the options in force; `voice-settings push-to-talk headset
    // ask-again` (any of them, or `none`) presses the first open panel's Voice Settings,
    // ticks exactly those and presses OK.
    commands_["voice-settings"] = [this](const std::string& names) {
        if (!names.empty()) {
            choose_voice_settings(names);
        }
        const VoiceOptions options = app().voice_options();
        out_.line("VOICE-SETTINGS", "push-to-talk " + on_off(options.push_to_talk) + ", headset " +
                                        on_off(options.full_duplex) + ", ask-again " +
                                        on_off(options.ask_again));
    };
    // `mic-check`: presses the first open panel's Microphone Check and prints its level
    // meter, the voice status it shows and the words it heard last.
    commands_["mic-check"] = [this](const std::string&) { show_microphone_check(); };
    // `talk-key down` / `talk-key up`: Space pressed or let go in the main window.
    commands_["talk-key"] = [this](const std::string& how) {
        if (how != "down" && how != "up") {
            error("talk-key needs down or up, not \"" + how + "\"");
            return;
        }
        QKeyEvent key(how == "down" ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space,
                      Qt::NoModifier, " ");
        QCoreApplication::sendEvent(app().root(), &key);
        run_posted_calls();
    };
}

void Rehearsal::show_microphone_check() {
    QWidget* window = first_open_panel();
    if (window == nullptr || !press(window, "Microphone Check")) {
        return;
    }
    MicrophoneCheckDialog* check = app().microphone_check();
    check->refresh();
    out_.line("MIC-CHECK", json_array({std::to_string(check->meter()->value()) + "%",
                                       check->status()->text().toStdString(),
                                       check->heard()->text().toStdString()}));
}

void Rehearsal::choose_voice_settings(const std::string& names) {
    QWidget* window = first_open_panel();
    if (window == nullptr || !press(window, "Voice Settings")) {
        return;
    }
    VoiceSettingsDialog* dialog = app().voice_settings_dialog();
    const std::map<std::string, QCheckBox*> boxes = {{"push-to-talk", dialog->push_to_talk_box()},
                                                     {"headset", dialog->full_duplex_box()},
                                                     {"ask-again", dialog->ask_again_box()}};
    for (const auto& [name, box] : boxes) {
        box->setChecked(false);
    }
    std::istringstream words(names);
    for (std::string name; words >> name;) {
        if (name == "none") {
            continue;
        }
        auto found = boxes.find(name);
        if (found == boxes.end()) {
            error("no voice setting \"" + name + "\"");
            dialog->reject();
            return;
        }
        found->second->setChecked(true);
    }
    dialog->accept();
    run_posted_calls();
}

} // namespace tarn
