/*
 * Runs the whole program from text commands and prints what it does as tagged lines. Each input
 * line is split into a name and an argument, looked up in commands_ and run, and the pending Qt
 * events are then worked through so that their output comes before the next command's. The same
 * object serves as the program's message boxes, speech and file dialogs: it prints what they would
 * show and answers with values that earlier commands stored. The simulated clock is advanced only
 * in wait(), which also ends due speech and runs the worker ticks.
 */
#include "tools/rehearse/rehearsal.h"

#include "app/command_line.h"
#include "app/main_window_ui.h"
#include "app/paths.h"
#include "app/patient_monitor_window.h"
#include "app/question_field.h"
#include "app/twelve_lead_view.h"
#include "record/session_record.h"
#include "scenario/catalogue.h"
#include "voice/speaking_gate.h"
#include "voice/wav_audio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <cmath>
#include <cstdio>
#include <set>

namespace tarn {

namespace {

// Cuts at the first space only, so the rest may hold spaces. "press 1 Show 12-lead" gives "press"
// and "1 Show 12-lead", which the press command splits again into "1" and "Show 12-lead".
std::pair<std::string, std::string> split_command(const std::string& line) {
    auto space = line.find(' ');
    if (space == std::string::npos) {
        return {line, ""};
    }
    return {line.substr(0, space), line.substr(space + 1)};
}

std::set<QWidget*> top_level_windows() {
    std::set<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        windows.insert(widget);
    }
    return windows;
}

} // namespace

// The command table is filled before the program starts. Its entries capture this object and look
// up the app only when they run, so they can be registered while there is no program yet.
Rehearsal::Rehearsal(RehearsalOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out) {
    add_session_commands();
    add_view_commands();
    add_panel_commands();
    add_monitor_commands();
    add_record_commands();
    add_classroom_commands();
    add_screen_commands();
    add_voice_commands();
    start_up();
}

// Sets the order of the teardown whatever the order of the members: the recogniser goes first,
// then the program. The program's hooks write to out_ and it holds the address of clock_, and both
// still exist while this body runs.
Rehearsal::~Rehearsal() {
    recognizer_.reset();
    program_.reset();
}

// Hands the program this object and its clock by address, so the rehearsal must stay where it is
// and outlive the program.
void Rehearsal::start_up() {
    StartupOptions startup;
    startup.clock = &clock_;
    startup.messages = this;
    startup.speech = this;
    startup.desktop = this;
    startup.console = [this](const std::string& line) { console(line); };
    startup.resource_root = options_.resources;
    startup.program_data_root = options_.program_data;
    startup.app_dir = options_.app_dir;
    startup.user_data_dir = options_.user_data_dir;
    startup.show_agreement = false;
    startup.show_splash = false;
    // With the workers not started, their ticks come from wait(), at fixed points of the simulated
    // time.
    startup.start_workers = false;
    // The logger and the app get their hooks as they are created, not after start_program()
    // returns, so what they report during the start is printed too.
    startup.on_logger_created = [this](UsageLogger& logger) {
        logger.on_record = [this](const std::string& record) {
            out_.line("LOG", json_text(record));
        };
    };
    startup.on_app_created = [this](TarnwickSimApp& app) {
        app.on_transcript_append = [this](const std::string& text) {
            out_.line("TRANSCRIPT", json_text(text));
        };
    };
    program_ = start_program(startup);
    run_posted_calls();
}

// Returns at once, as there is nobody to press a button; the kind of message is left out of the
// line.
void Rehearsal::show(MessageKind kind, const std::string& title, const std::string& text) {
    (void)kind;
    out_.line("BOX", title + " " + json_text(text));
}

void Rehearsal::say(const std::string& text, const std::string& role) {
    out_.line("SPEAK", role + " " + json_text(text));
}

// The line is printed even when the speech is set to fail. The failure stays in force for every
// later watched speech, since nothing here clears speech_failure_; plain say() ignores it.
void Rehearsal::say_watched(const std::string& text, const std::string& role, SpeechFailed failed) {
    say(text, role);
    if (!speech_failure_.empty()) {
        failed(speech_failure_);
    }
}

// Nothing is played, so the end is set by an estimate of the speaking time. A speech begun at
// second 10 and estimated at 4.3 seconds is due at 14.3, and wait(), moving in whole seconds, ends
// it at 15.
void Rehearsal::say_until_ended(const std::string& text, const std::string& role,
                                SpeechFailed failed, SpeechEnded ended) {
    say_watched(text, role, std::move(failed));
    speaking_.emplace_back(clock_.now() + spoken_seconds_estimate(text), std::move(ended));
}

// The due callbacks are moved out first and called afterwards. One of them may start another
// speech, which would add to speaking_ while it is being searched.
void Rehearsal::end_due_speech() {
    std::vector<SpeechEnded> due;
    std::erase_if(speaking_, [&](auto& speech) {
        if (speech.first > clock_.now()) {
            return false;
        }
        due.push_back(std::move(speech.second));
        return true;
    });
    for (SpeechEnded& ended : due) {
        ended();
    }
}

// The suggested name carries the session's date and time, so only the title is shown.
std::filesystem::path Rehearsal::choose_save_file(const std::string& title, const std::string&,
                                                  const std::string&) {
    out_.line("DIALOG", json_text(title));
    // The stored answer serves one dialog only. The reset is needed because an optional that was
    // moved from still counts as holding a value. Without an answer from save-as, an empty path
    // goes back.
    auto answer = std::move(save_answer_);
    save_answer_.reset();
    return answer.value_or(std::filesystem::path());
}

// The suggested record is the latest in the sessions folder: shown by name only.
std::filesystem::path Rehearsal::choose_open_file(const std::string& title,
                                                  const std::filesystem::path& suggested,
                                                  const std::string&) {
    out_.line("DIALOG", json_text(title) + " " + json_text(path_to_utf8(suggested.filename())));
    // Used up in the same way as the save answer; choose-record sets it.
    auto answer = std::move(open_answer_);
    open_answer_.reset();
    return answer.value_or(std::filesystem::path());
}

// A "yes" holds for one question. After it, and whenever the confirm command was not given, the
// answer is no.
bool Rehearsal::confirm(const std::string& title, const std::string& question) {
    out_.line("ASK", json_text(title) + " " + json_text(question));
    const bool answer = confirm_answer_;
    confirm_answer_ = false;
    return answer;
}

// By name: the folders differ on every run.
bool Rehearsal::open(const std::filesystem::path& path) {
    out_.line("OPEN", json_text(path_to_utf8(path.filename())));
    return true;
}

void Rehearsal::console(const std::string& line) {
    out_.line("CONSOLE", json_text(line));
}

// Commands report their failures here and the run goes on; run() asks out_ at the end whether
// there was an error and sets the exit status by it.
void Rehearsal::error(const std::string& text) {
    out_.line("ERROR", json_text(text));
}

void Rehearsal::run_posted_calls() {
    // program_ is empty until start_program() has returned, and this may be reached before that.
    if (program_ && program_->app) {
        app().wait_for_debriefs(); // their outcome, in the order of the commands
    }
    // Handling an event can set off work that posts more, so the queue is worked through three
    // times. This is a fixed number of passes, not a wait until nothing is left.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Output is flushed after each line, so a caller at the other end of a pipe can read the result
// before it sends the next command. Input that ends without "close" closes the program as that
// command would. The result is 1 if an error was reported, otherwise 0.
int Rehearsal::run(std::istream& in) {
    std::string line;
    while (!closed_ && std::getline(in, line)) {
        // Input with Windows line ends would otherwise leave a carriage return at the end of the
        // argument, and no button text or entry would match.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        run_line(line);
        out_.flush();
    }
    if (!closed_) {
        close();
        out_.flush();
    }
    return out_.had_error() ? 1 : 0;
}

// Returns false once the program is closed. An unknown command is reported but does not stop the
// run, and blank lines and lines that begin with # are passed over.
bool Rehearsal::run_line(const std::string& line) {
    if (closed_) {
        return false;
    }
    if (line.empty() || line.front() == '#') {
        return true;
    }
    auto [name, argument] = split_command(line);
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        error("unknown command: " + name);
        return true;
    }
    it->second(argument);
    run_posted_calls();
    return !closed_;
}

void Rehearsal::close() {
    if (closed_) {
        return;
    }
    // Set before the window closes, so that a call that comes back here during the closing returns
    // at once.
    closed_ = true;
    app().root()->close();
    run_posted_calls();
}

// Clicks the first button whose text matches exactly, including any & that marks a shortcut
// letter. True means that the button was found: Qt ignores a click on a disabled one.
bool Rehearsal::press(QWidget* window, const std::string& text) {
    auto wanted = QString::fromStdString(text);
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // findChildren() also goes down into windows that are children of this one, so a button
        // must belong to this very window.
        if (button->window() == window && button->text() == wanted) {
            button->click();
            return true;
        }
    }
    error("no button \"" + text + "\" in that window");
    return false;
}

// Finds an open panel by the number that open-panel printed, or reports an error and returns null.
// The whole text must be a number: "2x" stops at the x and is refused. An empty text needs its own
// test, because there strtol() stops at the end at once. A panel whose window has been destroyed
// keeps its entry, but the pointer there is null.
QWidget* Rehearsal::panel(const std::string& number) {
    char* end = nullptr;
    long n = std::strtol(number.c_str(), &end, 10);
    auto it = panels_.find(static_cast<int>(n));
    if (number.empty() || *end != '\0' || it == panels_.end() || it->second.isNull()) {
        error("no open panel " + number);
        return nullptr;
    }
    return it->second.data();
}

// Most of these go through the buttons of the main window, so the program's own handlers run.
// "hear" and "result" enter further in: "hear" hands over plain text, "result" a raw recogniser
// result, the same entry that listen() uses.
void Rehearsal::add_session_commands() {
    commands_["catalogue"] = [this](const std::string&) { catalogue(); };
    commands_["select"] = [this](const std::string& name) { select(name); };
    commands_["start"] = [this](const std::string&) { press(app().root(), "Start"); };
    commands_["pause"] = [this](const std::string&) { press(app().root(), "Pause"); };
    commands_["end"] = [this](const std::string&) { press(app().root(), "End"); };
    commands_["toggle-vitals"] = [this](const std::string&) {
        app().ui().vitals_toggle_btn->click();
    };
    commands_["toggle-mic"] = [this](const std::string&) { app().ui().mic_mute_btn->click(); };
    commands_["control"] = [this](const std::string& entry) { control(entry); };
    commands_["apply"] = [this](const std::string&) { press(app().root(), "Apply"); };
    commands_["hear"] = [this](const std::string& text) { app().handle_heard_text(text); };
    commands_["result"] = [this](const std::string& raw) { app().handle_final_result(raw); };
    commands_["listen"] = [this](const std::string& file) { listen(file); };
    commands_["explain"] = [this](const std::string& text) {
        out_.line("EXPLAIN", json_text(app().explain_utterance(text)));
    };
    commands_["wait"] = [this](const std::string& seconds) { wait(seconds); };
    commands_["close"] = [this](const std::string&) { close(); };
    commands_["give"] = [this](const std::string& id) { give(id); };
    commands_["stage"] = [this](const std::string& id) { app().choose_stage(id); };
}

// By id, as the panel's button for it would; an id the running scenario lacks is an error.
void Rehearsal::give(const std::string& id) {
    for (const auto& [known, label] : app().intervention_buttons()) {
        if (known == id) {
            app().give_intervention(id);
            return;
        }
    }
    error("no intervention \"" + id + "\" in the running scenario");
}

void Rehearsal::add_view_commands() {
    commands_["show"] = [this](const std::string&) { show_monitor(); };
    commands_["state"] = [this](const std::string&) { show_state(); };
    commands_["snapshot"] = [this](const std::string& argument) { snapshot(argument); };
    // Pending work is finished first, so everything printed above the echo belongs to earlier
    // commands.
    commands_["echo"] = [this](const std::string& text) {
        run_posted_calls();
        out_.line("ECHO", json_text(text));
    };
}

void Rehearsal::add_panel_commands() {
    commands_["open-panel"] = [this](const std::string&) {
        // Pressing the button does not tell which window it opened, so the windows are listed
        // before and after, and the new visible one is the panel.
        auto before = top_level_windows();
        if (!press(app().root(), "Instructor Panel")) {
            return;
        }
        run_posted_calls();
        for (QWidget* window : top_level_windows()) {
            if (!before.count(window) && window->isVisible()) {
                // The number only goes up, so the number of a closed panel is not given to a later
                // one.
                panels_[next_panel_] = window;
                out_.line("PANEL", std::to_string(next_panel_++));
                return;
            }
        }
        error("the Instructor Panel button opened no window");
    };
    commands_["press"] = [this](const std::string& argument) {
        auto [number, text] = split_command(argument);
        if (QWidget* window = panel(number)) {
            press(window, text);
        }
    };
    commands_["close-panel"] = [this](const std::string& number) {
        if (QWidget* window = panel(number)) {
            window->close();
        }
    };
}

// What the instructor is offered: the drop-down list's entries, not the folder read afresh.
void Rehearsal::catalogue() {
    QComboBox* combo = app().ui().scenario_combo;
    std::vector<std::string> entries;
    for (int i = 0; i < combo->count(); ++i) {
        entries.push_back(combo->itemText(i).toStdString());
    }
    out_.line("CATALOGUE", json_array(entries));
}

// Choosing the entry that is already current changes nothing in the combo box, so its change
// signal is not sent again.
void Rehearsal::select(const std::string& name) {
    QComboBox* combo = app().ui().scenario_combo;
    int index =
        combo->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        error("no scenario entry \"" + name + "\"");
        return;
    }
    combo->setCurrentIndex(index);
}

// Chooses the entry and presses Apply in one step; the "apply" command presses the button for
// whatever is chosen already.
void Rehearsal::control(const std::string& entry) {
    QComboBox* combo = app().ui().control_combo;
    int index =
        combo->findText(QString::fromStdString(entry), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        error("no Vitals Control entry \"" + entry + "\"");
        return;
    }
    combo->setCurrentIndex(index);
    press(app().root(), "Apply");
}

void Rehearsal::wait(const std::string& seconds) {
    char* end = nullptr;
    double value = std::strtod(seconds.c_str(), &end);
    // strtod() also accepts "inf" and "nan", hence the test for a finite value; a NaN would pass
    // both comparisons. Empty text is tested apart, since there the end pointer already stands on
    // the closing zero.
    if (seconds.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1e7) {
        error("wait needs a number of seconds, not \"" + seconds + "\"");
        return;
    }
    // Time moves in whole seconds and a fraction is dropped: 2.9 gives two steps, 0.5 none. Each
    // step advances the clock first, then ends due speech, ticks the workers, delivers their
    // events and updates the scenario clock, so whatever falls due during a long wait happens at
    // its own second and not all at the end.
    for (long second = 0; second < static_cast<long>(value); ++second) {
        clock_.advance(1.0);
        end_due_speech();
        app().run_worker_ticks(clock_.now());
        run_posted_calls();
        app().update_scenario_clock(); // as the main window's clock timer runs it
    }
}

void Rehearsal::show_monitor() {
    std::vector<std::string> labels;
    for (QLabel* label : app().ui().monitor) {
        labels.push_back(label->text().toStdString());
    }
    out_.line("MONITOR", json_array(labels));
    QPushButton* mic = app().ui().mic_mute_btn;
    out_.line("BUTTONS",
              json_array({app().ui().vitals_toggle_btn->text().toStdString(),
                          mic->text().toStdString(), button_text_colour(mic).toStdString()}));
}

void Rehearsal::show_state() {
    Session session = app().session_snapshot();
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : session.state) {
        out += (first ? "" : ",") + json_text(key) + ":" + json_vital(value);
        first = false;
    }
    out_.line("STATE", out + "}");
    // The stage line appears only for a scenario that has stages; its id is empty while none of
    // them is current.
    if (!session.stages.empty()) {
        out_.line("STAGE", json_text(session.stage ? session.stages[*session.stage].id : ""));
    }
}

// The first word names the window: "main", "monitor", "twelve-lead" or the number of a panel. The
// rest is the file name, which may hold spaces. Success prints nothing.
void Rehearsal::snapshot(const std::string& argument) {
    auto [which, file] = split_command(argument);
    QWidget* window = which == "main" ? app().root() : nullptr;
    if (which == "monitor") {
        PatientMonitorWindow* monitor = app().patient_monitor();
        if (monitor == nullptr) {
            error("the patient monitor is not open");
            return;
        }
        monitor->frame(); // the simulated clock moves faster than its timer
        window = monitor;
    } else if (which == "twelve-lead") {
        PatientMonitorWindow* monitor = app().patient_monitor();
        window = monitor != nullptr ? monitor->twelve_lead_window() : nullptr;
        if (window == nullptr || !window->isVisible()) {
            error("no 12-lead is shown");
            return;
        }
    } else if (window == nullptr) {
        window = panel(which);
    }
    // Only a panel number can lead here, and panel() has already reported the error.
    if (window == nullptr) {
        return;
    }
    if (file.empty() || !window->grab().save(QString::fromStdString(file), "PNG")) {
        error("cannot save a picture to \"" + file + "\"");
    }
}

// The file goes through the recogniser block by block, as the microphone would deliver
// it, and every utterance through the listen worker's own handling.
void Rehearsal::listen(const std::string& file) {
    WavAudio audio;
    try {
        audio = read_wav(file);
    } catch (const std::exception& e) {
        error(e.what());
        return;
    }
    Recognizer* recognizer = listen_recognizer();
    if (recognizer == nullptr) {
        error("no recogniser loaded");
        return;
    }
    // Through the capture queue, which drops what is captured while the program speaks.
    for (AudioBlock& block : capture_blocks(audio, recognizer->frames_per_block())) {
        listen_queue().push(std::move(block));
        // The queue is emptied after each block instead of being filled with the whole file first.
        // Hearing one block can make the program speak, and that decides whether the next block is
        // kept.
        while (std::optional<AudioBlock> captured = listen_queue().try_pop()) {
            hear_block(*listen_seams_, *recognizer, *captured);
            run_posted_calls();
        }
    }
}

// Builds the listening parts at the first call and returns the same recogniser afterwards. If
// loading gave none, later calls return null again without another attempt.
Recognizer* Rehearsal::listen_recognizer() {
    if (!listen_seams_) {
        auto seams_for =
            options_.listen_seams
                ? options_.listen_seams
                : default_listen_seams(options_.resources.value_or(resource_path("")),
                                       options_.user_data_dir.value_or(user_data_dir()));
        listen_seams_ = seams_for(listen_queue());
        // The seams are pointed at this rehearsal before the recogniser is loaded, so what the
        // loading reports through them is printed or shown as well.
        listen_seams_->append_transcript = [this](const std::string& text) {
            app().append_output(text);
        };
        listen_seams_->handle_final_result = [this](const std::string& result) {
            app().handle_final_result(result);
        };
        listen_seams_->console = [this](const std::string& line) { console(line); };
        listen_seams_->report_state = [this](const ListenState& state) {
            app().show_listen_state(state);
        };
        recognizer_ = load_listen_recognizer(*listen_seams_);
        // Ties the queue to the app's own hold and silence conditions, so that they act on the
        // file's blocks as they pass through it.
        listen_queue().drop_while(app().capture_hold());
        listen_queue().silence_while(app().capture_silence());
        run_posted_calls();
    }
    return recognizer_.get();
}

namespace {

// Two decimals (one for CO2, in mmHg): enough to check a trace, and printed the same
// everywhere.
std::string numbers(const std::vector<TraceSample>& samples, float TraceSample::*member,
                    const char* format) {
    std::string out = "[";
    char buffer[32];
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, format, static_cast<double>(samples[i].*member));
        std::string number = buffer;
        // Takes the sign off a rounded zero: "-0.00" holds nothing but "-", "0" and "." and
        // becomes "0.00", while "-0.01" keeps its sign.
        if (number.find_first_not_of("-0.") == std::string::npos) {
            number = number.substr(number.front() == '-' ? 1 : 0);
        }
        out += (i ? "," : "") + number;
    }
    return out + "]";
}

} // namespace

// "choose-record", "confirm" and "save-as" open nothing. They store the answer for the next
// dialog, so they must come before the command that brings it up.
void Rehearsal::add_record_commands() {
    commands_["record"] = [this](const std::string& file) { show_record(file); };
    commands_["choose-record"] = [this](const std::string& file) {
        if (file.empty()) {
            error("choose-record needs a file name");
        } else {
            open_answer_ = utf8_to_path(file);
        }
    };
    commands_["confirm"] = [this](const std::string& answer) {
        if (answer != "yes" && answer != "no") {
            error("confirm needs yes or no, not \"" + answer + "\"");
        } else {
            confirm_answer_ = answer == "yes";
        }
    };
    commands_["debrief-from"] = [this](const std::string& argument) { debrief_from(argument); };
    commands_["clock"] = [this](const std::string&) {
        run_posted_calls();
        // The label is refreshed before it is read, since otherwise it would show the time of its
        // last update.
        app().update_scenario_clock();
        out_.line("CLOCK", json_text(app().ui().scenario_clock->text().toStdString()));
    };
    commands_["debrief"] = [this](const std::string& file) {
        run_posted_calls();
        if (file.empty()) {
            error("debrief needs a file name");
        } else if (auto problem = app().write_debrief_to(utf8_to_path(file))) {
            error(*problem);
        } else {
            out_.line("DEBRIEF", json_text(file));
        }
    };
    // `overview FILE.html [DAY]`: the class overview of the sessions folder, of one day.
    commands_["overview"] = [this](const std::string& argument) {
        run_posted_calls();
        const auto space = argument.find(' ');
        // Without a space the position is npos, so substr() takes the whole argument as the file
        // and the day stays empty.
        const std::string file = argument.substr(0, space);
        const std::string day = space == std::string::npos ? "" : argument.substr(space + 1);
        if (file.empty()) {
            error("overview needs a file name");
            return;
        }
        const auto written = app().write_class_overview(utf8_to_path(file), day);
        // The result holds either the text of the problem or a count, which is printed after the
        // file name.
        if (const auto* problem = std::get_if<std::string>(&written)) {
            error(*problem);
        } else {
            out_.line("OVERVIEW",
                      json_text(file) + " " + std::to_string(std::get<std::size_t>(written)));
        }
    };
    commands_["save-as"] = [this](const std::string& file) {
        if (file.empty()) {
            error("save-as needs a file name");
        } else {
            save_answer_ = utf8_to_path(file);
        }
    };
    commands_["save-transcript"] = [this](const std::string& file) {
        run_posted_calls();
        if (file.empty() || !app().save_transcript_to(utf8_to_path(file))) {
            error("cannot save the transcript to \"" + file + "\"");
        } else {
            out_.line("SAVED", json_text(file));
        }
    };
}

// `tarnsim --debrief RECORD [OUT]`, as the program runs it without a window.
void Rehearsal::debrief_from(const std::string& argument) {
    auto [record, html] = split_command(argument);
    if (record.empty()) {
        error("debrief-from needs a session record");
        return;
    }
    const CommandLineExit exit = run_debrief({utf8_to_path(record), utf8_to_path(html)});
    if (exit.status != 0) {
        // Only the first line of the error text is reported; if it has no line break, all of it
        // is.
        error(exit.err.substr(0, exit.err.find('\n')));
    } else {
        out_.line("DEBRIEF", json_text(html.empty() ? record : html));
    }
}

// The record's events without their wall-clock time, which differs on every run: this
// run's session, or the record `file`.
void Rehearsal::show_record(const std::string& file_name) {
    run_posted_calls();
    const auto file =
        file_name.empty() ? app().session_record_file() : std::optional(utf8_to_path(file_name));
    const auto record = file ? read_session_record(*file) : std::nullopt;
    if (!record) {
        error("no session record");
        return;
    }
    // Each event is copied, because "wall" is erased from it while the record itself is constant.
    for (Json event : record->events) {
        event.erase("wall");
        out_.line("RECORD", event.dump());
    }
}

void Rehearsal::add_monitor_commands() {
    commands_["open-monitor"] = [this](const std::string&) {
        app().open_patient_monitor();
        run_posted_calls();
        if (app().patient_monitor() == nullptr || !app().patient_monitor()->isVisible()) {
            error("the patient monitor did not open");
        }
    };
    commands_["show-monitor"] = [this](const std::string&) { show_patient_monitor(); };
    commands_["show-twelve-lead"] = [this](const std::string&) { show_twelve_lead(); };
    commands_["trace"] = [this](const std::string& seconds) { trace(seconds); };
    commands_["cycle-nibp"] = [this](const std::string& number) {
        // Without a number the first panel still in existence is used.
        if (QWidget* window = number.empty() ? first_panel() : panel(number)) {
            press(window, "Cycle NIBP");
        }
    };
    commands_["nibp-interval"] = [this](const std::string& minutes) { nibp_interval(minutes); };
    commands_["silence-alarms"] = [this](const std::string&) {
        PatientMonitorWindow* monitor = app().patient_monitor();
        if (monitor == nullptr) {
            error("the patient monitor is not open");
            return;
        }
        monitor->silence_button()->click();
        // Read after the click, so the line shows the text that the click led to.
        out_.line("SILENCE", json_text(monitor->silence_button()->text().toStdString()));
    };
}

// Takes the first entry whose window has not been destroyed. It does not ask whether the window is
// visible, which show_twelve_lead() does for itself.
QWidget* Rehearsal::first_panel() {
    for (const auto& [number, window] : panels_) {
        if (!window.isNull()) {
            return window.data();
        }
    }
    error("no instructor panel is open");
    return nullptr;
}

// Chooses an entry of the first open panel's NIBP drop-down as the instructor does.
void Rehearsal::nibp_interval(const std::string& minutes) {
    QWidget* window = first_panel();
    if (window == nullptr) {
        return;
    }
    auto* combo = window->findChild<QComboBox*>("nibpInterval");
    char* end = nullptr;
    const long value = std::strtol(minutes.c_str(), &end, 10);
    // Looks for the minutes in the data of the entries, not in their texts, so "off" is chosen by
    // 0. A missing drop-down and a malformed number end in the same error.
    const int index = combo == nullptr || minutes.empty() || *end != '\0'
                          ? -1
                          : combo->findData(static_cast<int>(value));
    if (index < 0) {
        error("no NIBP interval \"" + minutes + "\" (off is 0)");
        return;
    }
    combo->setCurrentIndex(index);
    // Qt sends this signal only when a user picks an entry, not from setCurrentIndex(), so it is
    // sent by hand to run the handlers that wait for it.
    emit combo->activated(index);
}

void Rehearsal::show_patient_monitor() {
    PatientMonitorWindow* monitor = app().patient_monitor();
    if (monitor == nullptr) {
        error("the patient monitor is not open");
        return;
    }
    std::vector<std::string> values;
    for (const auto& [caption, value] : monitor->shown_values()) {
        values.push_back(caption + ": " + value);
    }
    out_.line("PATIENT_MONITOR", json_array(values) + (monitor->blank() ? " blank" : " live"));
    out_.line("ALARMS", json_array(monitor->alarm_messages()));
    out_.line("NIBP", json_text(monitor->nibp_text()));
}

// Presses the first open panel's "Show 12-lead", then prints the head of the print shown.
void Rehearsal::show_twelve_lead() {
    QWidget* window = nullptr;
    for (const auto& [number, panel] : panels_) {
        if (!panel.isNull() && panel->isVisible()) {
            window = panel.data();
            break;
        }
    }
    if (window == nullptr) {
        error("no open panel");
        return;
    }
    if (!press(window, "Show 12-lead")) {
        return;
    }
    // Work that the button left for the event loop must be done before the 12-lead window is
    // looked for.
    run_posted_calls();
    PatientMonitorWindow* monitor = app().patient_monitor();
    TwelveLeadWindow* shown = monitor != nullptr ? monitor->twelve_lead_window() : nullptr;
    if (shown == nullptr || !shown->isVisible()) {
        error("the 12-lead did not show");
        return;
    }
    const TwelveLead& print = shown->view().print();
    out_.line("TWELVE_LEAD",
              json_array({"rate " + std::to_string(print.rate), print.rhythm, print.st}));
}

void Rehearsal::trace(const std::string& seconds) {
    char* end = nullptr;
    const double value = std::strtod(seconds.c_str(), &end);
    if (seconds.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 60) {
        error("trace needs a number of seconds up to 60, not \"" + seconds + "\"");
        return;
    }
    PatientMonitorWindow* monitor = app().patient_monitor();
    if (monitor == nullptr) {
        error("the patient monitor is not open");
        return;
    }
    // The monitor is run ahead once and the three lines are printed from the same samples, so the
    // same position in each belongs to the same moment.
    const std::vector<TraceSample> samples = monitor->run_ahead(value);
    out_.line("ECG", numbers(samples, &TraceSample::ecg, "%.2f"));
    out_.line("PLETH", numbers(samples, &TraceSample::pleth, "%.2f"));
    out_.line("CO2", numbers(samples, &TraceSample::co2, "%.1f"));
}

} // namespace tarn

namespace tarn {

// What the instructor does without a microphone: typed questions, Resume, and what the
// main window says about voice.
void Rehearsal::add_classroom_commands() {
    commands_["type"] = [this](const std::string& words) { type(words); };
    commands_["resume"] = [this](const std::string&) { resume(); };
    commands_["voice"] = [this](const std::string&) { show_voice(); };
    // An empty speech_failure_ means that speech works, so a command without a reason must store
    // some text.
    commands_["speech-fails"] = [this](const std::string& why) {
        speech_failure_ = why.empty() ? "no audio output" : why;
    };
    // `duplex full`: a headset, so the program's speech is not dropped from the capture.
    commands_["duplex"] = [this](const std::string& mode) {
        if (mode != "full" && mode != "half") {
            error("duplex needs full or half, not \"" + mode + "\"");
        } else {
            app().set_full_duplex(mode == "full");
        }
    };
}

// Into the field under the transcript, then Enter, as the trainee types.
void Rehearsal::type(const std::string& words) {
    QuestionField* field = app().ui().question;
    field->setFocus();
    field->setText(QString::fromStdString(words));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
}

// The main window's Ctrl+R.
void Rehearsal::resume() {
    for (QShortcut* shortcut : app().root()->findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence("Ctrl+R")) {
            emit shortcut->activated();
            return;
        }
    }
    error("the main window has no Ctrl+R");
}

void Rehearsal::show_voice() {
    // Pending events may still change the status and the button, so they are handled before the
    // texts are read.
    run_posted_calls();
    QPushButton* mic = app().ui().mic_mute_btn;
    out_.line("VOICE", json_array({app().ui().voice_status->text().toStdString(),
                                   mic->text().toStdString(), mic->toolTip().toStdString()}));
}

} // namespace tarn
