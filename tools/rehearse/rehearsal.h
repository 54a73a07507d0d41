#pragma once

#include "app/desktop.h"
#include "app/message_sink.h"
#include "app/startup.h"
#include "support/clock.h"
#include "tools/rehearse/rehearsal_output.h"
#include "voice/speech.h"

#include <QPointer>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QWidget;

namespace tarn {

struct RehearsalOptions {
    std::optional<std::filesystem::path> resources;
    std::optional<std::filesystem::path> program_data; // the program's own data folder
    std::optional<std::filesystem::path> app_dir;
    // Where records go when the program's folder cannot be written; the user's own when unset.
    std::optional<std::filesystem::path> user_data_dir;
    // The recogniser that `listen` loads; default: the program's own.
    std::function<ListenSeams(AudioQueue&)> listen_seams;
};

// Runs the real application object and its real windows offscreen, on a simulated
// clock, with speech, message boxes and the recogniser replaced by recorders, and drives
// it from commands, one a line. Every observable effect is written as one output line.
class Rehearsal final : private MessageSink, private SpeechBackend, private Desktop {
public:
    Rehearsal(RehearsalOptions options, std::ostream& out);
    ~Rehearsal() override;

    // Reads commands until `close` or the end of input; returns the exit status.
    int run(std::istream& in);

    // Carries out one command line; false once the console has closed.
    bool run_line(const std::string& line);

private:
    using Handler = std::function<void(const std::string& argument)>;

    void show(MessageKind kind, const std::string& title, const std::string& text) override;
    void say(const std::string& text, const std::string& role) override;
    void say_watched(const std::string& text, const std::string& role,
                     SpeechFailed failed) override;
    // A text is over once the simulated clock has passed its estimated length.
    void say_until_ended(const std::string& text, const std::string& role, SpeechFailed failed,
                         SpeechEnded ended) override;
    void end_due_speech();
    std::filesystem::path choose_save_file(const std::string& title,
                                           const std::string& suggested_name,
                                           const std::string& filter) override;
    std::filesystem::path choose_open_file(const std::string& title,
                                           const std::filesystem::path& suggested,
                                           const std::string& filter) override;
    bool confirm(const std::string& title, const std::string& question) override;
    bool open(const std::filesystem::path& path) override;

    void start_up();
    void close();
    void console(const std::string& line);
    void error(const std::string& text);
    void run_posted_calls();
    bool press(QWidget* window, const std::string& text);
    QWidget* panel(const std::string& number);
    // The open panel opened first; an error when none is.
    QWidget* first_panel();
    TarnwickSimApp& app() { return *program_->app; }

    void add_session_commands();
    void add_view_commands();
    void add_panel_commands();
    void add_monitor_commands();
    void add_record_commands();
    void show_record(const std::string& file);
    void debrief_from(const std::string& argument);
    void add_classroom_commands();
    void type(const std::string& words);
    void resume();
    void show_voice();
    // readout, scenario-info: rehearsal_screens.cpp
    void add_screen_commands();
    QWidget* first_open_panel();
    // voice-settings, talk-key: rehearsal_voice.cpp
    void add_voice_commands();
    void choose_voice_settings(const std::string& names);
    void show_microphone_check();

    void catalogue();
    void select(const std::string& name);
    void control(const std::string& entry);
    void wait(const std::string& seconds);
    void give(const std::string& id);
    void show_monitor();
    void show_state();
    void snapshot(const std::string& argument);
    void listen(const std::string& file);
    Recognizer* listen_recognizer();
    void show_patient_monitor();
    void show_twelve_lead();
    void trace(const std::string& seconds);
    void nibp_interval(const std::string& minutes);

    RehearsalOptions options_;
    RehearsalOutput out_;
    ManualClock clock_;
    std::optional<Program> program_;
    std::map<std::string, Handler> commands_;
    std::map<int, QPointer<QWidget>> panels_;
    int next_panel_ = 1;
    bool closed_ = false;
    // What the next save dialog answers (`save-as`); without it the dialog is cancelled.
    std::optional<std::filesystem::path> save_answer_;
    // What the next record chooser answers (`choose-record`); without it, it is cancelled.
    std::optional<std::filesystem::path> open_answer_;
    // What the next question answers (`confirm yes`); without it, no.
    bool confirm_answer_ = false;
    // Why every text spoken from now on fails (`speech-fails`); empty: speech works.
    std::string speech_failure_;
    // Texts still being said: when each ends on the simulated clock.
    std::vector<std::pair<double, SpeechEnded>> speaking_;
    // Loaded by the first `listen`, as the listen worker loads it, on the program's own
    // capture queue (whose level the Microphone Check shows).
    AudioQueue& listen_queue() { return *program_->audio_queue; }
    std::optional<ListenSeams> listen_seams_;
    std::unique_ptr<Recognizer> recognizer_;
};

} // namespace tarn
