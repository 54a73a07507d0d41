/*
 * Ties the session to the windows, the voice and the records. A button, a typed question, a
 * recognised phrase or a worker's tick runs an operation through locked(), which changes the
 * session under session_lock_ and returns Effects. On the GUI thread carry_out() performs them in
 * order; worker threads use post_effects(), which posts the GUI's share. Widgets, the cuff and the
 * recorder are reached from the GUI thread, while the session is shared and needs the lock.
 * stop_workers() must run before the members that workers use are destroyed.
 */
#include "app/tarnwick_sim_app.h"

#include "app/app_constants.h"
#include "app/debrief_writer.h"
#include "app/gui_post.h"
#include "app/instructor_panel.h"
#include "app/instructor_readout.h"
#include "app/main_window.h"
#include "app/panel_sections.h"
#include "app/patient_monitor_window.h"
#include "app/qt_desktop.h"
#include "app/question_field.h"
#include "app/scenario_chooser.h"
#include "app/stage_chooser.h"
#include "app/voice_status.h"
#include "app/wheel_scroll.h"
#include "app/widget_style.h"
#include "debrief/debrief_html.h"
#include "monitor/cpr_course.h"
#include "monitor/monitor_inputs.h"
#include "monitor/twelve_lead.h"
#include "physiology/monitor_row.h"
#include "record/session_recorder.h"
#include "scenario/catalogue.h"
#include "scenario/scenario_reader.h"
#include "session/asking.h"
#include "session/control_entries.h"
#include "session/operations.h"
#include "session/scenario_questions.h"
#include "session/stages.h"
#include "support/clock.h"
#include "support/console.h"
#include "support/text_bounds.h"
#include "usage/usage_logger.h"
#include "voice/audio_queue.h"
#include "voice/listen_loop.h"
#include "voice/speech.h"
#include "voice/understanding_files.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace tarn {

// The later initialisers read services_, so it has to be declared before those members. In the
// body, link_speech() comes before build_ui(), which shows the talk key's state, and the workers
// start last, when there are widgets for their effects to reach.
TarnwickSimApp::TarnwickSimApp(MainWindow* root, AppServices services)
    : root_(root), services_(std::move(services)),
      own_desktop_(services_.desktop ? nullptr : std::make_unique<QtDesktop>(root)),
      desktop_(services_.desktop ? services_.desktop : own_desktop_.get()),
      scenario_folder_(services_.resource_root / SCENARIO_FOLDER_NAME),
      recorder_(std::make_unique<SessionRecorder>(services_.records_folder)) {
    UnderstandingFiles understanding = load_understanding_files(
        services_.program_data_root.empty() ? std::filesystem::path()
                                            : services_.program_data_root / UNDERSTANDING_FILE_NAME,
        services_.resource_root / UNDERSTANDING_FILE_NAME);
    for (const std::string& line : understanding.console_lines) {
        console(line);
    }
    // Kept for the caller to append: the transcript does not exist until build_ui() has run.
    understanding_note_ = understanding_files_note(understanding);
    understanding_ = std::move(understanding.understanding);
    root_->setWindowTitle(
        QString("%1 - %2").arg(APP_TITLE, QString::fromStdString(services_.agency_name)));
    root_->resize(1000, 800);
    root_->setMinimumSize(700, 500);
    poster_ = std::make_unique<GuiPoster>();
    debriefs_ =
        std::make_unique<DebriefWriter>([this](std::function<void()> fn) { post(std::move(fn)); });
    link_speech();
    build_ui();
    if (services_.start_workers) {
        start_workers();
    }
    root_->set_close_handler([this] { on_closing(); });
}

TarnwickSimApp::~TarnwickSimApp() {
    // First, so that no tick or recognised phrase changes the session while it is being ended
    // below.
    stop_workers();
    end_open_session("closed"); // a quit other than by the window
    debriefs_.reset();          // waits for the debriefs still being written
    poster_.reset();            // drops calls still posted
    // The QApplication may already be gone when this object is destroyed late.
    if (wheel_router_ && qApp != nullptr) {
        qApp->removeEventFilter(wheel_router_.get());
    }
}

// Shared by the application object and by callbacks that may outlive it. The mutex is held for the
// whole of `fn`, so clearing `app` in stop_workers() waits for a call in progress, and later calls
// do nothing. `fn` must not use the same link again, since std::mutex cannot be locked twice by
// one thread.
struct TarnwickSimApp::ListenLink {
    std::mutex mutex;
    TarnwickSimApp* app = nullptr;

    // Runs `fn` with the application object while it still exists.
    template <typename Fn> void with_app(Fn&& fn) {
        std::lock_guard lock(mutex);
        if (app != nullptr) {
            fn(*app);
        }
    }
};

void TarnwickSimApp::link_speech() {
    // Separate from the listen link: a recognised phrase is handled with that one locked and may
    // speak, and the speech callbacks then lock this one.
    speech_link_ = std::make_shared<ListenLink>();
    speech_link_->app = this;
    speaking_gate_ = std::make_shared<SpeakingGate>(*services_.clock);
    talk_key_ = std::make_shared<TalkKey>(*services_.clock);
    apply_voice_options(read_voice_options(services_.settings));
}

void TarnwickSimApp::start_workers() {
    listen_loop();
    workers_.emplace_back([this] { tick_loop(&TarnwickSimApp::progression_tick); });
    workers_.emplace_back([this] { tick_loop(&TarnwickSimApp::decompensation_tick); });
}

void TarnwickSimApp::listen_loop() {
    // An existing link means that the listen worker was started before; a second one would compete
    // for the same queue.
    if (!services_.audio_queue || !services_.listen_seams || listen_link_) {
        return;
    }
    listen_link_ = std::make_shared<ListenLink>();
    listen_link_->app = this;
    show_listen_state(ListenState{});
    ListenSeams seams = services_.listen_seams(*services_.audio_queue);
    // Both conditions are in place before the worker starts, so it does not hear anything they
    // should hold back.
    services_.audio_queue->drop_while(capture_hold());
    services_.audio_queue->silence_while(capture_silence());
    // The callbacks hold the link, not `this`, because the worker is detached and may call after
    // the application object has gone. What touches widgets is posted on to the GUI thread.
    seams.report_state = [link = listen_link_](const ListenState& state) {
        link->with_app([&](TarnwickSimApp& app) {
            app.post([&app, state] { app.show_listen_state(state); });
        });
    };
    seams.append_transcript = [link = listen_link_](const std::string& text) {
        link->with_app(
            [&](TarnwickSimApp& app) { app.post([&app, text] { app.append_output(text); }); });
    };
    // Handled directly on the listen worker's thread; handle_utterance() posts what belongs to the
    // GUI.
    seams.handle_final_result = [link = listen_link_](const std::string& result) {
        link->with_app([&](TarnwickSimApp& app) { app.handle_final_result(result); });
    };
    // Lines of a model load that outlasts the application object are dropped with it.
    seams.console = [link = listen_link_](const std::string& line) {
        link->with_app([&](TarnwickSimApp& app) { app.console(line); });
    };
    // The thread keeps its own share of the queue, to which the seams were given a reference, so
    // the queue lives as long as the loop does.
    std::thread([seams = std::move(seams), queue = services_.audio_queue]() mutable {
        run_listen_loop(seams);
    }).detach();
}

void TarnwickSimApp::stop_workers() {
    // Cutting the links comes first: from here on neither the listen worker nor a speech callback
    // reaches this object, though the detached thread may run on.
    for (const auto& link : {listen_link_, speech_link_}) {
        if (link) {
            std::lock_guard lock(link->mutex);
            link->app = nullptr;
        }
    }
    if (services_.audio_queue) {
        services_.audio_queue->close();
    }
    {
        // Set under the mutex that tick_loop() waits with. Otherwise the flag could change between
        // its test and its wait, and the notification would be missed.
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_signal_.notify_all();
    // The mutex must be free again here, because a worker takes it back after its tick before it
    // can see the flag.
    for (auto& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

void TarnwickSimApp::tick_loop(void (TarnwickSimApp::*tick)(double)) {
    std::unique_lock lock(stop_mutex_);
    // wait_for() gives false when the interval has passed and true once stopping_ is set, so the
    // loop ticks on the one and ends on the other. The next interval starts after the tick, so a
    // slow tick delays the following one and ticks of one worker do not pile up.
    while (!stop_signal_.wait_for(lock, services_.tick_interval, [this] { return stopping_; })) {
        // The tick runs without the mutex, so stop_workers() can set the flag meanwhile.
        lock.unlock();
        // An exception that left the thread's function would end the whole program; here it costs
        // one tick.
        try {
            (this->*tick)(services_.clock->now());
        } catch (const std::exception& e) {
            console(std::string("Worker tick error: ") + e.what());
        } catch (...) {
            console("Worker tick error");
        }
        lock.lock();
    }
}

void TarnwickSimApp::post(std::function<void()> fn) {
    poster_->post(std::move(fn));
}

std::vector<std::string> TarnwickSimApp::get_scenarios() const {
    return list_scenarios(scenario_folder_);
}

void TarnwickSimApp::build_ui() {
    ui_ = build_main_window_ui(root_, get_scenarios(), services_.resource_root / LOGO_FILE_NAME);
    follow_scenario_choice(ui_.scenario_combo, ui_.scenario_title, ui_.scenario_summary,
                           scenario_folder_);
    // Appends are never undone: an undo record for each of them would grow with the session.
    ui_.output->setUndoRedoEnabled(false);
    QObject::connect(ui_.vitals_toggle_btn, &QPushButton::clicked, root_,
                     [this] { toggle_vitals_visibility(); });
    QObject::connect(ui_.mic_mute_btn, &QPushButton::clicked, root_, [this] { toggle_mic_mute(); });
    QObject::connect(ui_.start_btn, &QPushButton::clicked, root_, [this] { load_scenario(); });
    QObject::connect(ui_.pause_btn, &QPushButton::clicked, root_, [this] { pause(); });
    QObject::connect(ui_.end_btn, &QPushButton::clicked, root_, [this] { end(); });
    QObject::connect(ui_.instructor_panel_btn, &QPushButton::clicked, root_,
                     [this] { open_instructor_panel(); });
    QObject::connect(ui_.apply_btn, &QPushButton::clicked, root_, [this] { apply_control(); });
    QObject::connect(new QShortcut(QKeySequence("Ctrl+M"), root_), &QShortcut::activated, root_,
                     [this] { open_patient_monitor(); });
    auto* clock_timer = new QTimer(ui_.scenario_clock);
    QObject::connect(clock_timer, &QTimer::timeout, root_, [this] { update_scenario_clock(); });
    // Four turns a second also drive the automatic cuff, through update_scenario_clock().
    clock_timer->start(250);
    QObject::connect(new QShortcut(QKeySequence::Save, root_), &QShortcut::activated, root_,
                     [this] { save_transcript(); });
    QObject::connect(new QShortcut(QKeySequence("Ctrl+R"), root_), &QShortcut::activated, root_,
                     [this] { resume(); });
    ui_.question->on_send = [this](const QString& text) { ask_typed(text.toStdString()); };
    show_voice_state();

    // A wheel turn over an instructor panel scrolls that panel; anywhere else, the main
    // window's content.
    QScrollArea* main_scroll = ui_.scroll;
    wheel_router_ = std::make_unique<WheelRouter>([main_scroll](QWidget* under_cursor) {
        // Panels are told apart by their window's object name and the scroll area in it by its
        // own; if either is not found, the main content scrolls.
        QWidget* window = under_cursor->window();
        if (window->objectName() == "instructorPanel") {
            if (auto* panel_scroll = window->findChild<QScrollArea*>("panelScroll")) {
                return panel_scroll;
            }
        }
        return main_scroll;
    });
    // Installed on the whole application, so the destructor has to take it off again.
    qApp->installEventFilter(wheel_router_.get());
    listen_for_talk_key();
    update_vitals_display();
}

void TarnwickSimApp::update_vitals_display() {
    VitalState state;
    {
        // The state is copied and the lock released before any painting, so that the workers do
        // not wait for the widgets.
        std::lock_guard lock(session_lock_);
        state = session_.state;
    }
    auto labels = monitor_labels(state, vitals_visible_);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        QLabel* label = ui_.monitor[i];
        label->setText(QString::fromStdString(labels[i].text));
        // Restyling is costly and the colours rarely change: only when they do.
        if (label->property("colour").toString() != labels[i].colour) {
            label->setProperty("colour", labels[i].colour);
            set_colours(label, labels[i].colour, "black");
        }
    }
    refresh_patient_monitor();
    refresh_instructor_readouts(*this, state);
}

void TarnwickSimApp::refresh_patient_monitor() {
    // Runs first, so that a reading taken now is already in nibp_.last() below and in the alarms
    // judged from it.
    run_cuff();
    MonitorFeed feed;
    {
        std::lock_guard lock(session_lock_);
        feed.state = session_.state;
        feed.live = session_.has_scenario() && session_.scenario_start_time.has_value();
        feed.glucose = session_.measured_glucose;
        for (const GivenIntervention& given : session_.given_interventions) {
            // Counted rather than flagged: a second giving changes the number, where a flag would
            // stay true.
            feed.cpr_givings += is_cpr_intervention(given.id, given.label) ? 1U : 0U;
            feed.twelve_lead_givings +=
                is_twelve_lead_intervention(given.id, given.label) ? 1U : 0U;
        }
        feed.cpr_etco2 = session_.cpr_etco2;
    }
    feed.visible = vitals_visible_;
    feed.nibp = nibp_.last();
    // Cleared on every pass, so hiding the vitals or ending the scenario also silences the alarms.
    // They are worked out anew only for a visible, running patient.
    alarms_.clear();
    if (feed.visible && feed.live) {
        const MonitorInputs values = monitor_inputs(feed.state);
        AlarmInputs inputs;
        inputs.rhythm_text = values.rhythm_text;
        inputs.pulse = values.pulse;
        inputs.spo2 = values.spo2;
        inputs.resp_rate = values.resp_rate;
        inputs.etco2 = values.etco2;
        if (const Json* temperature = vital(feed.state, "temperature");
            temperature != nullptr && temperature->is_number()) {
            inputs.temperature = temperature->get<double>();
        }
        // The pressures come from the last cuff reading, not from the present state. Before the
        // first reading they stay unset.
        if (feed.nibp) {
            const auto number = [](const std::optional<int>& v) {
                return v ? std::optional<double>(*v) : std::nullopt;
            };
            inputs.systolic = number(feed.nibp->systolic);
            inputs.diastolic = number(feed.nibp->diastolic);
            inputs.map = number(feed.nibp->mean());
        }
        alarms_ = tarn::active_alarms(inputs, alarm_limits_);
    }
    feed.alarms = alarms_;
    // The window is made when first opened; until then the alarms are still kept for the
    // instructor's side.
    if (patient_monitor_ != nullptr) {
        patient_monitor_->show_feed(feed);
    }
    show_monitor_alarms(*this);
}

void TarnwickSimApp::run_cuff() {
    std::optional<double> seconds;
    bool asked = false;
    VitalState state;
    {
        std::lock_guard lock(session_lock_);
        seconds = scenario_clock(session_, services_.clock->now());
        // The session counts requests for the pressures and pressures_served_ holds the count last
        // seen. With 2 served and 4 asked, one reading answers both new requests.
        asked = session_.pressures_asked != pressures_served_;
        // Noted even when no scenario clock runs, so a request made then does not start a reading
        // later.
        pressures_served_ = session_.pressures_asked;
        // The state is copied only when a reading will be taken; this runs at every refresh.
        if (seconds && (asked || nibp_.due(*seconds))) {
            state = session_.state;
        }
    }
    if (seconds && (asked || nibp_.due(*seconds))) {
        nibp_.take(state, *seconds);
    }
}

void TarnwickSimApp::cycle_nibp() {
    std::optional<double> seconds = scenario_seconds();
    if (!seconds) {
        return;
    }
    // Reads at once, whether or not the interval is due; without a scenario clock there is nothing
    // to time the reading by.
    nibp_.take(session_snapshot().state, *seconds);
    refresh_patient_monitor();
}

void TarnwickSimApp::set_nibp_interval(int minutes) {
    // The interval counts from the present scenario time, or from 0 when no scenario clock runs.
    nibp_.set_interval(minutes, scenario_seconds().value_or(0.0));
    refresh_patient_monitor();
}

void TarnwickSimApp::open_patient_monitor() {
    if (patient_monitor_ == nullptr) {
        patient_monitor_ = new PatientMonitorWindow(*services_.clock, services_.settings,
                                                    services_.console, root_);
        // The new window is filled before it opens. patient_monitor_ has to be set by then, as the
        // refresh skips a null window.
        refresh_patient_monitor();
    }
    patient_monitor_->open();
    refresh_instructor_readouts(*this);
}

void TarnwickSimApp::show_twelve_lead() {
    open_patient_monitor();
    patient_monitor_->show_twelve_lead();
}

// Callers perform the returned effects only after this has returned and the lock is free, because
// carry_out() takes the lock itself. `operation` must not call methods here that lock the session.
template <typename Operation> Effects TarnwickSimApp::locked(Operation&& operation) {
    std::lock_guard lock(session_lock_);
    // Also an operation that does not return the lines of the faulty values it met
    // has them said.
    Effects effects = op::faults_first(session_, operation(session_));
    // The facts collected by the operation leave as one effect, stamped with the scenario time and
    // put first, so they are recorded before the lines and boxes that follow.
    if (!session_.record_events.empty()) {
        effects.insert(effects.begin(),
                       RecordEvents{scenario_clock(session_, services_.clock->now()),
                                    std::move(session_.record_events)});
        // A moved-from vector is valid but its contents are unspecified, so it is emptied
        // explicitly.
        session_.record_events.clear();
    }
    // The voices belong to the session, so they are handed out while it is still locked.
    give_voices(effects, session_.patient_voice, session_.bystander_voice);
    return effects;
}

void TarnwickSimApp::toggle_vitals_visibility() {
    vitals_visible_ = !vitals_visible_;
    // Touches no session data and so needs no locked().
    carry_out(op::vitals_display_toggled(vitals_visible_));
    ui_.vitals_toggle_btn->setText(QString::fromStdString(
        std::string("Vitals Display: ") + (vitals_visible_ ? "VISIBLE" : "HIDDEN")));
}

void TarnwickSimApp::load_scenario() {
    op::StartRequest request;
    request.name = scenario_var();
    if (!request.name.empty()) {
        // The file is looked up and read before the lock is taken, so that the workers do not wait
        // for the disk.
        request.path = scenario_file(scenario_folder_, request.name);
        std::error_code ec;
        request.file_found = std::filesystem::exists(request.path, ec);
        if (request.file_found) {
            request.read = read_scenario_file(request.path);
        }
    }
    // Only a scenario that was read properly replaces the running one. After a missing or faulty
    // file the open session goes on, and op::start() gets the request all the same to report it.
    if (request.file_found && request.read.ok()) {
        end_open_session("replaced");
    }
    double now = services_.clock->now();
    Effects effects =
        locked([&](Session& session) { return op::start(session, std::move(request), now); });
    // op::start() has no separate result: the usage record among its effects is the sign that the
    // scenario has begun.
    const bool started = std::any_of(effects.begin(), effects.end(), [](const Effect& effect) {
        const auto* usage = std::get_if<UsageRecord>(&effect);
        return usage != nullptr && usage->kind == UsageRecord::Kind::ScenarioStarted;
    });
    if (started) {
        // A new patient: the alarm preset for this one, and no cuff reading yet.
        alarm_limits_ = alarm_limits_for(session_snapshot().scenario);
        nibp_.restart(0.0);
    }
    carry_out(effects);
    update_scenario_clock();
    refresh_intervention_sections(*this, root_);
}

void TarnwickSimApp::pause() {
    double now = services_.clock->now();
    carry_out(locked([now](Session& session) { return op::pause(session, now); }));
    // Shows the change at once instead of at the timer's next turn.
    update_scenario_clock();
}

void TarnwickSimApp::resume() {
    double now = services_.clock->now();
    carry_out(locked([now](Session& session) { return op::resume(session, now); }));
    update_scenario_clock();
}

void TarnwickSimApp::end() {
    double now = services_.clock->now();
    carry_out(locked([now](Session& session) { return op::end(session, now); }));
    update_scenario_clock();
    // Without a running scenario the feed is no longer live, which also clears the alarms.
    refresh_patient_monitor();
}

void TarnwickSimApp::on_closing() {
    // The open session is ended before the end of the whole run is logged, so that the log keeps
    // the two in that order.
    end_open_session("closed");
    if (services_.usage_logger) {
        auto seconds = whole_seconds(services_.session_start_time, services_.clock->now());
        services_.usage_logger->log_session_end(seconds, services_.agency_name);
    }
    root_->hide();
    QCoreApplication::quit();
}

void TarnwickSimApp::toggle_mic_mute() {
    // Atomic, because handle_utterance() reads it on the listen worker's thread.
    bool muted = !mic_muted_.load();
    mic_muted_.store(muted);
    show_voice_state();
    carry_out(op::mic_toggled(muted));
}

void TarnwickSimApp::show_listen_state(const ListenState& state) {
    listen_state_ = state;
    show_voice_state();
}

void TarnwickSimApp::report_speech_failure(const std::string& why) {
    // Only the first failure is told while speech_problem_ is set; otherwise a broken voice would
    // add a line to the transcript for each sentence.
    if (!speech_problem_.empty()) {
        return;
    }
    speech_problem_ = why;
    append_output("\n[SPEECH OUTPUT FAILED: " + why + " - nothing is heard aloud]\n");
    show_voice_state();
}

void TarnwickSimApp::show_voice_state() {
    const MicButtonLook look = mic_button_look(listen_state_, mic_muted_.load(),
                                               talk_key_->push_to_talk(), talk_key_->held());
    ui_.mic_mute_btn->setText(look.text);
    ui_.mic_mute_btn->setToolTip(look.tooltip);
    set_button_text_colour(ui_.mic_mute_btn, look.colour);
    ui_.voice_status->setText(
        voice_status_text(listen_state_, QString::fromStdString(speech_problem_)));
}

void TarnwickSimApp::force_vital(const std::string& reading_key) {
    carry_out(locked([&](Session& session) { return op::announce_reading(session, reading_key); }));
}

void TarnwickSimApp::adjust_vital(const std::string& key, std::int64_t step) {
    carry_out(locked([&](Session& session) { return op::adjust(session, key, step); }));
}

void TarnwickSimApp::adjust_bp(std::int64_t step) {
    adjust_vital("systolic", step);
}

void TarnwickSimApp::apply_control() {
    std::string entry = control_var();
    carry_out(locked([&](Session& session) { return op::apply_control(session, entry); }));
}

void TarnwickSimApp::progression_tick(double now) {
    // Runs on a worker's thread, so the effects are posted; force_progression() is the GUI's way
    // to the same course and carries them out directly.
    post_effects(locked([now](Session& session) { return op::progression_tick(session, now); }));
}

void TarnwickSimApp::force_progression() {
    double now = services_.clock->now();
    carry_out(locked([now](Session& session) { return op::force_progression(session, now); }));
}

void TarnwickSimApp::apply_bleed_control(const std::string& method) {
    carry_out(locked([&](Session& session) { return op::bleed_control(session, method); }));
}

void TarnwickSimApp::give_intervention(const std::string& id) {
    double now = services_.clock->now();
    carry_out(locked([&](Session& session) { return op::give(session, id, now); }));
}

void TarnwickSimApp::choose_stage(const std::string& id) {
    carry_out(locked([&](Session& session) { return op::choose_stage(session, id); }));
}

std::vector<std::pair<std::string, std::string>> TarnwickSimApp::intervention_buttons() const {
    std::lock_guard lock(session_lock_);
    // Copies of id and label, which the caller can use without the lock.
    std::vector<std::pair<std::string, std::string>> buttons;
    for (const Intervention& intervention : session_.interventions) {
        buttons.emplace_back(intervention.id, intervention.label);
    }
    return buttons;
}

void TarnwickSimApp::decompensation_tick(double now) {
    post_effects(locked([now](Session& session) { return op::decompensation_tick(session, now); }));
}

void TarnwickSimApp::open_instructor_panel() {
    build_instructor_panel(*this, root_)->show();
}

std::string TarnwickSimApp::explain_utterance(const std::string& text) const {
    std::string lower = QString::fromStdString(text).toLower().toStdString();
    // As in handle_utterance(), the words are understood before the lock is taken. A question of
    // the scenario's own goes before the general understanding. The method only explains: it
    // answers nothing and leaves the session unchanged.
    const Understood understood = understand(lower, understanding_.get());
    std::lock_guard lock(session_lock_);
    if (auto asked = own_question(session_, lower, understanding_.get(), understood)) {
        return explain_question(*asked);
    }
    return explain(understood);
}

void TarnwickSimApp::respond_exam_region(const std::string& region) {
    carry_out(locked([&](Session& session) { return op::examine(session, region); }));
}

void TarnwickSimApp::quick_patient_speak(const std::string& phrase) {
    // The operation does not need the session, but going through locked() gives the spoken phrase
    // the patient's voice.
    carry_out(locked([&](Session&) { return op::quick_response(phrase); }));
}

void TarnwickSimApp::speak_dispatch() {
    carry_out(locked([](Session& session) { return op::announce_dispatch(session); }));
}

void TarnwickSimApp::speak_bystander() {
    carry_out(locked([](Session& session) { return op::announce_bystander(session); }));
}

void TarnwickSimApp::handle_final_result(const std::string& raw_result) {
    handle_utterance(raw_result, true);
}

void TarnwickSimApp::handle_heard_text(const std::string& text) {
    handle_utterance(text, false);
}

void TarnwickSimApp::ask_typed(const std::string& text) {
    std::string lower = QString::fromStdString(text).toLower().toStdString();
    double now = services_.clock->now();
    // Unlike heard words, typed ones are passed on without the microphone's mute state.
    carry_out(locked(
        [&](Session& session) { return op::typed(session, lower, understanding_.get(), now); }));
}

void TarnwickSimApp::ask_history(const std::string& category, const std::string& label) {
    carry_out(locked([&](Session& session) { return op::ask(session, category, label); }));
}

// Qt lower-cases the words: its case tables cover every script the recogniser may write.
void TarnwickSimApp::handle_utterance(const std::string& raw, bool is_json) {
    // Malformed JSON or another failure becomes a reported listen error; let through, it would
    // escape into the recogniser's loop.
    try {
        std::string words = is_json ? op::recognised_words(raw) : raw;
        words = QString::fromStdString(words).toLower().toStdString();
        bool muted = mic_muted_.load();
        double now = services_.clock->now();
        // Understood before the lock: a long utterance must not hold up the GUI's clock.
        const Understood understood = understand(words, understanding_.get());
        post_effects(locked([&](Session& session) {
            return op::heard(session, words, muted, understanding_.get(), understood, now,
                             ask_again_.load());
        }));
    } catch (const std::exception& e) {
        post_effects(op::listen_error(e.what()));
    }
}

namespace {

MessageKind message_kind(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return MessageKind::Warning;
    case BoxKind::Error:
        return MessageKind::Error;
    case BoxKind::Info:
        break;
    }
    // Info leaves the switch and ends here, as would a value outside the enumeration.
    return MessageKind::Info;
}

} // namespace

// For the GUI thread. Neighbouring appends are gathered into one edit and written out before the
// next effect of another kind, so the order stays as given: Append, Append, Speak, Append gives an
// edit of two lines, the speech, then an edit of one.
void TarnwickSimApp::carry_out(const Effects& effects) {
    std::vector<std::string> appends;
    auto flush_appends = [&] {
        if (!appends.empty()) {
            append_outputs(appends);
            appends.clear();
        }
    };
    for (const Effect& effect : effects) {
        if (const auto* append = std::get_if<Append>(&effect)) {
            appends.push_back(append->text);
            continue;
        }
        flush_appends();
        if (const auto* said = std::get_if<Speak>(&effect)) {
            say(*said);
        } else if (const auto* box = std::get_if<ShowBox>(&effect)) {
            show_box(message_kind(box->kind), std::string(box_title(box->kind)), box->text);
        } else if (std::holds_alternative<RefreshMonitor>(effect)) {
            update_vitals_display();
        } else if (const auto* record = std::get_if<UsageRecord>(&effect)) {
            if (services_.usage_logger) {
                if (record->kind == UsageRecord::Kind::ScenarioStarted) {
                    services_.usage_logger->log_scenario_started(record->scenario_name,
                                                                 services_.agency_name);
                } else {
                    services_.usage_logger->log_scenario_ended(
                        record->scenario_name, record->seconds, services_.agency_name);
                }
            }
        } else if (const auto* line = std::get_if<ConsoleLine>(&effect)) {
            console(line->text);
        } else if (const auto* due = std::get_if<ApplyDueChanges>(&effect)) {
            // Performed in full, with its own effects, before the next effect of this list.
            carry_out(
                locked([due](Session& session) { return op::apply_due_changes(session, *due); }));
        } else if (const auto* facts = std::get_if<RecordEvents>(&effect)) {
            keep_record(*facts);
            // An intervention that changes no vital still starts compressions or a 12-lead.
            if (std::ranges::any_of(facts->events, [](const Json& event) {
                    return event.value("event", "") == "intervention";
                })) {
                refresh_patient_monitor();
            }
            if (std::ranges::any_of(facts->events, [](const Json& event) {
                    return event.value("event", "") == "stage";
                })) {
                // Asks for the stage in force now rather than the one in the event, as the session
                // may have moved on since the event was posted.
                follow_stage(*this, stage_in_force());
            }
        }
    }
    flush_appends();
    // Comes after the last append, so that a finished record includes the closing lines.
    finish_record();
}

void TarnwickSimApp::keep_record(const RecordEvents& facts) {
    if (auto problem = recorder_->take(facts.seconds, facts.events, std::time(nullptr))) {
        show_file_problem(*problem);
    }
}

void TarnwickSimApp::record_lines(const std::vector<std::string>& texts) {
    // End's own lines carry End's time, though the clock has stopped.
    std::optional<double> seconds = scenario_seconds();
    if (!seconds) {
        seconds = recorder_->ending_seconds();
    }
    for (const std::string& text : texts) {
        // Kept in memory whether or not the recorder can write the line.
        timed_lines_.emplace_back(seconds, text);
        if (auto problem = recorder_->line(text, seconds, std::time(nullptr))) {
            show_file_problem(*problem);
        }
    }
}

void TarnwickSimApp::finish_record() {
    // Holds a value only when a record has been completed, so this may be called after any list of
    // effects.
    if (auto finished = recorder_->take_finished()) {
        write_debrief_beside(*finished);
    }
}

void TarnwickSimApp::update_scenario_clock() {
    std::optional<double> seconds;
    bool paused = false;
    {
        std::lock_guard lock(session_lock_);
        seconds = scenario_clock(session_, services_.clock->now());
        paused = session_.paused_at.has_value();
    }
    QString text;
    if (seconds) {
        text =
            QString::fromStdString("Scenario " + clock_text(*seconds) + (paused ? " paused" : ""));
    }
    // Called four times a second, so the label is touched only when its text differs.
    if (ui_.scenario_clock->text() != text) {
        ui_.scenario_clock->setText(text);
    }
    if (patient_monitor_ != nullptr) {
        patient_monitor_->show_clock(seconds);
    }
    // The refresh starts with run_cuff(), which takes the reading that is due.
    if (seconds && nibp_.due(*seconds)) {
        refresh_patient_monitor();
    }
}

std::optional<double> TarnwickSimApp::scenario_seconds() const {
    std::lock_guard lock(session_lock_);
    return scenario_clock(session_, services_.clock->now());
}

// For worker threads. Speech and console lines are dealt with at once on the calling thread; the
// effects between them travel to the GUI as one posted run. Append, RefreshMonitor, Speak, Append
// posts the first two, speaks, then posts the last.
void TarnwickSimApp::post_effects(Effects effects) {
    Effects run;
    auto post_run = [&] {
        if (!run.empty()) {
            post([this, posted = std::move(run)] { carry_out(posted); });
            // The vector was moved into the posted call; clearing it makes it fit for the next
            // run.
            run.clear();
        }
    };
    for (Effect& effect : effects) {
        if (const auto* said = std::get_if<Speak>(&effect)) {
            post_run();
            say(*said);
        } else if (const auto* line = std::get_if<ConsoleLine>(&effect)) {
            post_run();
            console(line->text);
        } else {
            run.push_back(std::move(effect));
        }
    }
    post_run();
}

void TarnwickSimApp::append_output(const std::string& text) {
    append_outputs({text});
}

// Several appends in one edit: the transcript lays out and scrolls once. A text that
// would freeze the window's layout is shortened, and says so.
void TarnwickSimApp::append_outputs(const std::vector<std::string>& texts) {
    std::vector<std::string> shown;
    shown.reserve(texts.size());
    QString joined;
    for (const std::string& text : texts) {
        shown.push_back(shortened_text(text, TRANSCRIPT_TEXT_LIMIT));
        joined += QString::fromStdString(shown.back());
    }
    // A cursor of its own leaves the user's selection in the transcript alone.
    QTextCursor cursor(ui_.output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(joined);
    QScrollBar* bar = ui_.output->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The record gets the shortened texts, the same as are shown.
    record_lines(shown);
    note_heard_words(shown);
    if (on_transcript_append) {
        // The hook gets each text separately, though they were inserted as one.
        for (const std::string& text : shown) {
            on_transcript_append(text);
        }
    }
}

std::string TarnwickSimApp::control_var() const {
    // With no entry selected the prompt stands in, so op::apply_control() gets the same text as
    // when the prompt itself is selected.
    if (ui_.control_combo->currentIndex() < 0) {
        return std::string(CONTROL_PROMPT);
    }
    return ui_.control_combo->currentText().toStdString();
}

std::string TarnwickSimApp::scenario_var() const {
    return ui_.scenario_combo->currentText().toStdString();
}

std::optional<std::size_t> TarnwickSimApp::stage_in_force() const {
    std::lock_guard lock(session_lock_);
    return session_.stage;
}

Session TarnwickSimApp::session_snapshot() const {
    std::lock_guard lock(session_lock_);
    // A full copy: changing it does not reach the session, and it does not follow later changes.
    return session_;
}

void TarnwickSimApp::say(const Speak& speech) const {
    std::string role(speech_role(speech));
    // Half duplex: a text with something to say holds the capture until it has been said.
    SpeechEnded ended;
    // The gate is told of an end only for a speech whose start it was told of. A text estimated at
    // no time leaves `ended` empty and the capture open.
    if (spoken_seconds_estimate(speech.text) > 0) {
        speaking_gate_->speech_started();
        // Holds the link rather than `this`, as the speech may finish after the application object
        // has gone.
        ended = [link = speech_link_] {
            link->with_app([](TarnwickSimApp& app) { app.speaking_gate_->speech_ended(); });
        };
    }
    speak_through(
        services_.speech != nullptr ? *services_.speech : system_speech_backend(), speech.text,
        role,
        [link = speech_link_](const std::string& why) {
            link->with_app([&](TarnwickSimApp& app) {
                // Posted, because the report touches widgets and may come from another thread.
                app.post([&app, why] { app.report_speech_failure(why); });
            });
        },
        std::move(ended));
}

void TarnwickSimApp::console(const std::string& line) const {
    console_line(services_.console, line);
}

void TarnwickSimApp::show_box(MessageKind kind, const std::string& title, const std::string& text) {
    // Shortened like the transcript's texts, but to a limit of its own.
    services_.messages->show(kind, title, shortened_text(text, BOX_TEXT_LIMIT));
}

} // namespace tarn
