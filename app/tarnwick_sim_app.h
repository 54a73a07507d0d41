#pragma once

#include "app/desktop.h"
#include "app/main_window_ui.h"
#include "app/message_sink.h"
#include "app/voice_options.h"
#include "monitor/alarms.h"
#include "monitor/nibp.h"
#include "session/effects.h"
#include "session/session.h"
#include "support/console.h"
#include "voice/listen_state.h"
#include "voice/speaking_gate.h"
#include "voice/talk_key.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

class QObject;
class QSettings;

namespace tarn {

class AudioQueue;
class Clock;
class DebriefWriter;
class GuiPoster;
class MainWindow;
class PatientMonitorWindow;
class SessionRecorder;
class SpeechBackend;
struct KeptRecord;
struct ListenSeams;
struct Understanding;
class UsageLogger;
class VoiceSettingsDialog;
class MicrophoneCheckDialog;
class WheelRouter;

// The most of one event's text that reaches the transcript, and of one message box's
// text; the rest is left out with a note. Real scenario texts hold well under a kilobyte.
inline constexpr std::size_t TRANSCRIPT_TEXT_LIMIT = 8192;
inline constexpr std::size_t BOX_TEXT_LIMIT = 2000;

// The seams that tests and the rehearsal console replace, carried both by StartupOptions
// and by AppServices. Speech and console lines reach only these, so that one test's
// recorder sees one application object's output.
struct AppSeams {
    Clock* clock = nullptr;          // monotonic; null for start_program: the steady clock
    MessageSink* messages = nullptr; // null for start_program: real message boxes
    SpeechBackend* speech = nullptr; // null: the system synthesizer (voice/speech.h)
    Desktop* desktop = nullptr;      // null: Qt's save dialog and the desktop's own programs
    // Every console line of this application object, its workers and its windows; may be
    // called from any thread. Empty: standard output.
    ConsoleSink console;
    bool start_workers = true;                     // the rehearsal console drives the ticks itself
    std::chrono::milliseconds tick_interval{1000}; // the timed workers' sleep
    // How the listen worker gets its recogniser and microphone; empty for start_program:
    // the model folder's.
    std::function<ListenSeams(AudioQueue&)> listen_seams;
};

// What the application object is given rather than finds for itself; `clock` and
// `messages` are required here.
struct AppServices : AppSeams {
    UsageLogger* usage_logger = nullptr; // optional
    std::filesystem::path resource_root; // holds scenarios/, the logo, models/
    // The program's own data, whose understanding file the one in resource_root extends;
    // empty: only resource_root's is read.
    std::filesystem::path program_data_root;
    std::string agency_name;
    double session_start_time = 0.0; // on `clock`
    // The program-wide audio queue; without it and listen_seams there is no listen worker.
    std::shared_ptr<AudioQueue> audio_queue;
    // Where the patient monitor's screen and placement are kept between runs; null: nowhere.
    std::shared_ptr<QSettings> settings;
    // Where each session's record and debrief go; empty: no record is kept.
    std::filesystem::path records_folder;
};

// The one application object: owns the main window's contents, the loaded scenario,
// the vital state and every session field, and carries out the user's actions.
class TarnwickSimApp {
public:
    TarnwickSimApp(MainWindow* root, AppServices services);
    ~TarnwickSimApp();
    TarnwickSimApp(const TarnwickSimApp&) = delete;
    TarnwickSimApp& operator=(const TarnwickSimApp&) = delete;

    std::vector<std::string> get_scenarios() const;
    void build_ui();
    void update_vitals_display();
    void toggle_vitals_visibility();
    void load_scenario();
    void pause();
    // Goes on from where Pause left the session (the panel's Resume, Ctrl+R).
    void resume();
    void end();
    void on_closing();
    void toggle_mic_mute();
    // Starts the listen worker: recogniser, microphone, then every utterance.
    void listen_loop();

    // Vital readings and the instructor's adjustments.
    void force_vital(const std::string& reading_key);
    void adjust_vital(const std::string& key, std::int64_t step);
    void adjust_bp(std::int64_t step);
    void apply_control();
    void force_progression();
    void apply_bleed_control(const std::string& method);
    // Gives one of the running scenario's interventions; the ids and labels of its
    // interventions in file order (empty without a scenario or without interventions).
    void give_intervention(const std::string& id);
    std::vector<std::pair<std::string, std::string>> intervention_buttons() const;
    // Enters one of the running scenario's stages, as the panel's drop-down does.
    void choose_stage(const std::string& id);

    // Which layer, reaction and phrase or pattern the words would get; says and changes
    // nothing.
    std::string explain_utterance(const std::string& text) const;
    void respond_exam_region(const std::string& region);
    void quick_patient_speak(const std::string& phrase);
    void speak_dispatch();
    void speak_bystander();
    void open_instructor_panel();
    // The trainees' screen; one window, shown again (where it was left) by every call.
    void open_patient_monitor();
    // The panel's "Show 12-lead": opens the Patient Monitor and prints a 12-lead there.
    void show_twelve_lead();
    PatientMonitorWindow* patient_monitor() const { return patient_monitor_; }
    // The patient monitor's cuff: a reading now (the panel's Cycle NIBP), and one each
    // interval in minutes on the scenario clock (0: off). GUI thread only.
    void cycle_nibp();
    void set_nibp_interval(int minutes);
    int nibp_interval() const { return nibp_.interval(); }
    const std::optional<NibpReading>& nibp_reading() const { return nibp_.last(); }
    // The alarms the patient monitor raises now: none while its values are hidden.
    const std::vector<Alarm>& active_alarms() const { return alarms_; }

    // The listen worker's handling of one recognised utterance: the recogniser's final
    // result as raw text (JSON with a "text" member), or the words alone. An error costs
    // this utterance only and is reported on the console.
    void handle_final_result(const std::string& raw_result);
    void handle_heard_text(const std::string& text);
    // A question typed in the field under the transcript: as if heard, muted or not.
    void ask_typed(const std::string& text);
    // The panel's history buttons: one assessment category asked in the trainee's place.
    void ask_history(const std::string& category, const std::string& label);
    // What the listen worker could start, shown on the microphone button and the voice
    // status line. GUI thread only.
    void show_listen_state(const ListenState& state);
    const ListenState& listen_state() const { return listen_state_; }
    // Half duplex: true while the program speaks and for a short tail after; captured
    // audio is then dropped. May be called on any thread, for as long as the clock lives.
    std::function<bool()> capture_hold() const {
        return [gate = speaking_gate_] { return gate->holds_capture(); };
    }
    void set_full_duplex(bool full) { speaking_gate_->set_full_duplex(full); }
    // Push to talk: true while captured audio is to reach the recogniser as silence (the
    // talk key is up). Any thread, for as long as the clock lives.
    std::function<bool()> capture_silence() const {
        return [key = talk_key_] { return key->silences_capture(); };
    }
    // The options of the panel's Voice Settings, applied at once and kept in the settings.
    VoiceOptions voice_options() const { return voice_options_; }
    void set_voice_options(const VoiceOptions& options);
    // Opens the Voice Settings dialog (not modal); it sets the options when accepted.
    void open_voice_settings();
    VoiceSettingsDialog* voice_settings_dialog() const { return voice_settings_dialog_; }
    // The talk key went down or up: Space in the program's windows, or a pedal sending it.
    void talk_key(bool down);
    // Opens the Microphone Check (not modal): the level, the recogniser, the last words heard.
    void open_microphone_check();
    MicrophoneCheckDialog* microphone_check() const { return microphone_check_; }

    // One pass of each timed worker, as it runs after its one-second sleep. The workers
    // call these; the rehearsal console and tests call them with a simulated clock.
    void progression_tick(double now);
    void decompensation_tick(double now);
    void run_worker_ticks(double now) {
        progression_tick(now);
        decompensation_tick(now);
    }

    // Inserts `text` at the very end of the transcript and brings the end into view, at
    // most TRANSCRIPT_TEXT_LIMIT bytes of it. GUI thread only; workers post it.
    void append_output(const std::string& text);
    // The transcript line naming the understanding files, when an instructor's extends the
    // program's; else empty.
    const std::string& understanding_note() const { return understanding_note_; }
    void append_outputs(const std::vector<std::string>& texts);

    // Sees every transcript append, exactly as shown (tests, rehearsal console).
    std::function<void(const std::string&)> on_transcript_append;

    MainWindow* root() const { return root_; }
    const MainWindowUi& ui() const { return ui_; }
    bool vitals_visible() const { return vitals_visible_; }
    bool mic_muted() const { return mic_muted_.load(); }
    // The current text of the Vitals Control list ("Select Action" until one is chosen).
    std::string control_var() const;
    std::string scenario_var() const;

    // A copy of the session, taken under the session lock.
    Session session_snapshot() const;
    // The index of the stage in force among the scenario's stages, if one was entered.
    std::optional<std::size_t> stage_in_force() const;

    // The session record being written, or else the last one finished.
    std::optional<std::filesystem::path> session_record_file() const;
    // Writes the debrief of the current or last session to `html` and a PDF beside it,
    // replacing both, from the events held in memory; an error text when this run has
    // recorded no session or a file cannot be written.
    std::optional<std::string> write_debrief_to(const std::filesystem::path& html) const;
    // Finishes the records in the sessions folder that a crash left without an end, and
    // writes their debriefs. Start-up calls it once.
    void finish_interrupted_sessions();
    // Returns once every debrief begun has been written; its outcome is posted to the GUI
    // thread.
    void wait_for_debriefs();
    // Shows the scenario clock: elapsed time since Start, stopped by Pause, cleared by End.
    void update_scenario_clock();
    // The transcript as text, each line behind its time on the scenario clock.
    std::string timed_transcript() const;
    // Ask where, then save the timed transcript or write the debrief; a failure is a box.
    void save_transcript();
    void save_debrief();
    // Shows the folder that keeps every session's record and debrief.
    void open_sessions_folder();
    // Writes one page (`html`, and a CSV beside it) over the sessions in the sessions
    // folder, of one day ("2026-12-18") or all for an empty day; the number of sessions, or
    // an error text.
    std::variant<std::size_t, std::string> write_class_overview(const std::filesystem::path& html,
                                                                const std::string& day) const;
    // Asks where, then writes the overview of every session in the folder and opens it.
    void save_class_overview();
    // Saves timed_transcript() to `file`; false when it cannot be written.
    bool save_transcript_to(const std::filesystem::path& file) const;

private:
    void start_workers();
    void stop_workers();
    void tick_loop(void (TarnwickSimApp::*tick)(double));
    // Runs `fn` on the GUI thread as a zero-delay deferred call, in posting order.
    void post(std::function<void()> fn);
    // Calls an operation of the core under the session lock.
    template <typename Operation> Effects locked(Operation&& operation);
    // On the GUI thread every effect is carried out in order. A worker speaks and writes
    // console lines itself and posts the rest, each run of them in one call.
    void carry_out(const Effects& effects);
    void post_effects(Effects effects);
    void handle_utterance(const std::string& raw_result, bool is_json);
    void show_box(MessageKind kind, const std::string& title, const std::string& text);
    // Hands the patient monitor what the monitor row shows, and whether a scenario is
    // under way. GUI thread only.
    void refresh_patient_monitor();
    // Takes a cuff reading when one was asked for or its interval has come.
    void run_cuff();
    void say(const Speak& speech) const;
    // A failed speech output: said once in the transcript and the voice status line.
    void link_speech();
    void report_speech_failure(const std::string& why);
    void show_voice_state();
    void apply_voice_options(const VoiceOptions& options);
    void listen_for_talk_key();
    void note_heard_words(const std::vector<std::string>& appended);
    void keep_record(const RecordEvents& facts);
    void record_lines(const std::vector<std::string>& texts);
    void finish_record();
    // Ends a session still under way in its record only ("replaced", "closed"), and
    // writes its debrief: the transcript and the usage log are left as they are.
    void end_open_session(const char* reason);
    void write_debrief_beside(const KeptRecord& kept);
    // A file that cannot be written: on the console and, once, in the transcript.
    void show_file_problem(const std::string& problem);
    std::optional<KeptRecord> chosen_record();
    bool may_replace_pdf_beside(const std::filesystem::path& html);
    std::optional<double> scenario_seconds() const;
    void console(const std::string& line) const;
    std::string suggested_file_name(const std::string& fallback,
                                    const std::string& extension) const;

    MainWindow* root_;
    AppServices services_;
    std::unique_ptr<Desktop> own_desktop_;
    Desktop* desktop_;
    std::filesystem::path scenario_folder_;
    // Read once here, before the listen worker starts; read-only afterwards.
    std::shared_ptr<const Understanding> understanding_;
    std::string understanding_note_; // which understanding files are in use, when two are
    MainWindowUi ui_;
    std::unique_ptr<WheelRouter> wheel_router_;

    mutable std::mutex session_lock_;
    Session session_;
    std::unique_ptr<SessionRecorder> recorder_; // GUI thread only
    std::unique_ptr<DebriefWriter> debriefs_;
    // Every transcript append with the scenario clock when it was made. GUI thread only.
    std::vector<std::pair<std::optional<double>, std::string>> timed_lines_;
    bool vitals_visible_ = false; // GUI thread only

    PatientMonitorWindow* patient_monitor_ = nullptr; // a child of the main window
    // The patient monitor's own state, kept whether or not its window is open. GUI thread.
    NibpCuff nibp_;
    std::int64_t pressures_served_ = 0; // of Session::pressures_asked
    AlarmLimits alarm_limits_ = adult_alarm_limits();
    std::vector<Alarm> alarms_;

    std::atomic<bool> mic_muted_{false};
    // No listen worker until one starts. GUI thread only, as is the speech problem.
    ListenState listen_state_{ListenRecognizer::None, ListenCapture::Pending, {}};
    std::string speech_problem_;

    std::unique_ptr<GuiPoster> poster_;
    std::mutex stop_mutex_;
    std::condition_variable stop_signal_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    // The listen worker may still be loading the model when the program closes; it is
    // detached and reaches this object only through the link, which closing cuts.
    struct ListenLink;
    std::shared_ptr<ListenLink> listen_link_;
    // How a speech child's failure, reported on any thread, reaches this object.
    std::shared_ptr<ListenLink> speech_link_;
    std::shared_ptr<SpeakingGate> speaking_gate_;
    std::shared_ptr<TalkKey> talk_key_;
    VoiceOptions voice_options_; // GUI thread only; the workers read the atomics below
    std::atomic<bool> ask_again_{false};
    std::unique_ptr<QObject> talk_key_filter_;
    VoiceSettingsDialog* voice_settings_dialog_ = nullptr; // a child of the main window
    MicrophoneCheckDialog* microphone_check_ = nullptr;    // a child of the main window
    QString last_heard_;                                   // GUI thread only
};

} // namespace tarn
