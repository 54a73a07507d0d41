#include "app/tarnwick_sim_app.h"

#include "app/app_constants.h"
#include "app/gui_post.h"
#include "app/instructor_panel.h"
#include "app/main_window.h"
#include "app/patient_monitor_window.h"
#include "app/wheel_scroll.h"
#include "app/widget_style.h"
#include "physiology/bleeding.h"
#include "physiology/change_set.h"
#include "physiology/decompensation.h"
#include "physiology/monitor_row.h"
#include "physiology/progression.h"
#include "physiology/readings.h"
#include "scenario/catalogue.h"
#include "scenario/scenario_reader.h"
#include "support/clock.h"
#include "support/console.h"
#include "support/text_bounds.h"
#include "usage/usage_logger.h"
#include "voice/audio_queue.h"
#include "voice/interpretation.h"
#include "voice/listen_loop.h"
#include "voice/responses.h"
#include "voice/speech.h"
#include "voice/understanding.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>

namespace tarn {

TarnwickSimApp::TarnwickSimApp(MainWindow* root, AppServices services)
    : root_(root), services_(std::move(services)),
      scenario_folder_(services_.resource_root / SCENARIO_FOLDER_NAME),
      understanding_(load_understanding(services_.resource_root / UNDERSTANDING_FILE_NAME)) {
    root_->setWindowTitle(
        QString("%1 - %2").arg(APP_TITLE, QString::fromStdString(services_.agency_name)));
    root_->resize(1000, 800);
    root_->setMinimumSize(700, 500);
    poster_ = std::make_unique<GuiPoster>();
    build_ui();
    if (services_.start_workers) {
        start_workers();
    }
    root_->set_close_handler([this] { on_closing(); });
}

TarnwickSimApp::~TarnwickSimApp() {
    stop_workers();
    poster_.reset(); // drops calls still posted
    if (wheel_router_ && qApp != nullptr) {
        qApp->removeEventFilter(wheel_router_.get());
    }
}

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

void TarnwickSimApp::start_workers() {
    listen_loop();
    workers_.emplace_back([this] { progression_loop(); });
    workers_.emplace_back([this] { decompensation_loop(); });
}

void TarnwickSimApp::listen_loop() {
    if (!services_.audio_queue || !services_.listen_seams || listen_link_) {
        return;
    }
    listen_link_ = std::make_shared<ListenLink>();
    listen_link_->app = this;
    ListenSeams seams = services_.listen_seams(*services_.audio_queue);
    seams.append_transcript = [link = listen_link_](const std::string& text) {
        link->with_app(
            [&](TarnwickSimApp& app) { app.post([&app, text] { app.append_output(text); }); });
    };
    seams.handle_final_result = [link = listen_link_](const std::string& result) {
        link->with_app([&](TarnwickSimApp& app) { app.handle_final_result(result); });
    };
    std::thread([seams = std::move(seams), queue = services_.audio_queue]() mutable {
        run_listen_loop(seams);
    }).detach();
}

void TarnwickSimApp::stop_workers() {
    if (listen_link_) {
        std::lock_guard lock(listen_link_->mutex);
        listen_link_->app = nullptr;
    }
    if (services_.audio_queue) {
        services_.audio_queue->close();
    }
    {
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_signal_.notify_all();
    for (auto& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

void TarnwickSimApp::tick_loop(void (TarnwickSimApp::*tick)(double)) {
    std::unique_lock lock(stop_mutex_);
    while (!stop_signal_.wait_for(lock, services_.tick_interval, [this] { return stopping_; })) {
        lock.unlock();
        try {
            (this->*tick)(services_.clock->now());
        } catch (const std::exception& e) {
            console_line(std::string("Worker tick error: ") + e.what());
        } catch (...) {
            console_line("Worker tick error");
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

    // A wheel turn over an instructor panel scrolls that panel; anywhere else, the main
    // window's content.
    QScrollArea* main_scroll = ui_.scroll;
    wheel_router_ = std::make_unique<WheelRouter>([main_scroll](QWidget* under_cursor) {
        QWidget* window = under_cursor->window();
        if (window->objectName() == "instructorPanel") {
            if (auto* panel_scroll = window->findChild<QScrollArea*>("panelScroll")) {
                return panel_scroll;
            }
        }
        return main_scroll;
    });
    qApp->installEventFilter(wheel_router_.get());
    update_vitals_display();
}

void TarnwickSimApp::update_vitals_display() {
    VitalState state;
    {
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
}

void TarnwickSimApp::refresh_patient_monitor() {
    if (patient_monitor_ == nullptr) {
        return;
    }
    MonitorFeed feed;
    {
        std::lock_guard lock(session_lock_);
        feed.state = session_.state;
        feed.live = session_.has_scenario() && session_.scenario_start_time.has_value();
    }
    feed.visible = vitals_visible_;
    feed.glucose = measured_glucose_;
    patient_monitor_->show_feed(feed);
}

void TarnwickSimApp::open_patient_monitor() {
    if (patient_monitor_ == nullptr) {
        patient_monitor_ = new PatientMonitorWindow(*services_.clock, services_.settings, root_);
        refresh_patient_monitor();
    }
    patient_monitor_->open();
}

void TarnwickSimApp::toggle_vitals_visibility() {
    vitals_visible_ = !vitals_visible_;
    update_vitals_display();
    std::string state_text = vitals_visible_ ? "VISIBLE" : "HIDDEN";
    append_output("\n[VITALS DISPLAY: " + state_text + "]\n");
    ui_.vitals_toggle_btn->setText(QString::fromStdString("Vitals Display: " + state_text));
}

void TarnwickSimApp::load_scenario() {
    std::string name = scenario_var();
    if (name.empty()) {
        show_box(MessageKind::Warning, "Warning", "Select a scenario first");
        return;
    }
    std::filesystem::path path = scenario_file(scenario_folder_, name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        show_box(MessageKind::Error, "Error",
                 "Scenario file not found:\n" + path_to_utf8(path.make_preferred()));
        return;
    }
    ScenarioReadResult read = read_scenario_file(path);
    if (!read.ok()) {
        show_box(MessageKind::Error, "Error", "Could not load scenario:\n" + read.error);
        return;
    }
    const std::string* dispatch_member = text_member(read.document, "dispatch");
    std::string dispatch = dispatch_member ? *dispatch_member : std::string();
    const std::string* notes = text_member(read.document, "instructor_notes");
    std::string notes_text = notes ? *notes : std::string();
    {
        std::lock_guard lock(session_lock_);
        session_.start(std::move(read.document), name, services_.clock->now());
    }
    measured_glucose_.reset();
    update_vitals_display();
    if (services_.usage_logger) {
        services_.usage_logger->log_scenario_started(name, services_.agency_name);
    }
    std::vector<std::string> lines{"\n========== SCENARIO START ==========\n",
                                   "DISPATCH: " + dispatch + "\n"};
    if (!notes_text.empty()) {
        lines.push_back("[INSTRUCTOR NOTES]: " + notes_text + "\n");
    }
    append_outputs(lines);
    speak_monitor(dispatch);
}

void TarnwickSimApp::pause() {
    {
        std::lock_guard lock(session_lock_);
        session_.running = false;
    }
    append_output("\n[SCENARIO PAUSED]\n");
}

void TarnwickSimApp::end() {
    std::optional<std::int64_t> seconds;
    std::string name;
    {
        std::lock_guard lock(session_lock_);
        seconds = session_.end(services_.clock->now());
        name = session_.scenario_name;
    }
    if (seconds && services_.usage_logger) {
        services_.usage_logger->log_scenario_ended(name, *seconds, services_.agency_name);
    }
    append_output("\n========== SCENARIO END ==========\n");
    refresh_patient_monitor();
}

void TarnwickSimApp::on_closing() {
    if (services_.usage_logger) {
        auto seconds = whole_seconds(services_.session_start_time, services_.clock->now());
        services_.usage_logger->log_session_end(seconds, services_.agency_name);
    }
    root_->hide();
    QCoreApplication::quit();
}

void TarnwickSimApp::toggle_mic_mute() {
    bool muted = !mic_muted_.load();
    mic_muted_.store(muted);
    ui_.mic_mute_btn->setText(muted ? "Mic: MUTED" : "Mic: LIVE");
    set_button_text_colour(ui_.mic_mute_btn, muted ? "red" : "green");
    append_output(muted ? "\n[MIC MUTED]\n" : "\n[MIC LIVE]\n");
}

void TarnwickSimApp::force_vital(const std::string& reading_key) {
    std::optional<std::string> text;
    Json glucose;
    {
        std::lock_guard lock(session_lock_);
        text = reading_text(session_.state, reading_key);
        if (const Json* bgl = vital(session_.state, "bgl"); bgl != nullptr) {
            glucose = *bgl;
        }
    }
    if (text) {
        speak_monitor(*text);
    }
    // A glucose reading is a measurement: the patient monitor shows it from now on.
    if (text && reading_key == "bgl") {
        post([this, glucose] {
            measured_glucose_ = glucose;
            refresh_patient_monitor();
        });
    }
}

void TarnwickSimApp::adjust_vital(const std::string& key, std::int64_t step) {
    bool changed = false;
    {
        std::lock_guard lock(session_lock_);
        changed = adjust_vital_value(session_.state, key, step);
    }
    if (changed) {
        update_vitals_display();
    }
}

void TarnwickSimApp::adjust_bp(std::int64_t step) {
    adjust_vital("systolic", step);
}

void TarnwickSimApp::apply_control() {
    auto action = control_action(control_var());
    if (!action) {
        return;
    }
    switch (action->kind) {
    case ControlAction::Kind::Adjust:
        adjust_vital(action->key, action->step);
        break;
    case ControlAction::Kind::AdjustBp:
        adjust_bp(action->step);
        break;
    case ControlAction::Kind::Speak:
        force_vital(action->key);
        break;
    }
}

void TarnwickSimApp::_apply_vital_changes(const Json& changes) {
    bool applied = false;
    {
        std::lock_guard lock(session_lock_);
        applied = apply_change_set(session_.state, changes);
    }
    if (!applied) {
        return;
    }
    update_vitals_display();
    append_output("\n[PATIENT CONDITION CHANGING - vitals progressed]\n");
}

void TarnwickSimApp::apply_progression() {
    std::optional<Json> changes;
    {
        std::lock_guard lock(session_lock_);
        if (session_.has_scenario()) {
            changes = interval_changes(session_.scenario);
        }
    }
    if (changes) {
        _apply_vital_changes(*changes);
    }
}

void TarnwickSimApp::progression_loop() {
    tick_loop(&TarnwickSimApp::progression_tick);
}

void TarnwickSimApp::progression_tick(double now) {
    ProgressionDue due;
    {
        std::lock_guard lock(session_lock_);
        due = tarn::progression_tick(session_, now);
    }
    if (due.apply_interval) {
        post([this] { apply_progression(); });
    }
    for (auto& changes : due.timeline_changes) {
        post([this, changes = std::move(changes)] { _apply_vital_changes(changes); });
    }
}

void TarnwickSimApp::force_progression() {
    ForcedProgression forced;
    {
        std::lock_guard lock(session_lock_);
        forced = force_progression_step(session_);
    }
    using Kind = ForcedProgression::Kind;
    switch (forced.kind) {
    case Kind::NotRunning:
        show_box(MessageKind::Warning, "Warning", "No scenario running");
        break;
    case Kind::NoProgression:
        show_box(MessageKind::Info, "Info", "This scenario has no progression");
        break;
    case Kind::AllApplied:
        show_box(MessageKind::Info, "Info", "All progression steps have already been applied");
        break;
    case Kind::ApplyInterval: {
        apply_progression();
        std::lock_guard lock(session_lock_);
        session_._last_progression = services_.clock->now();
        break;
    }
    case Kind::ApplyStep:
        _apply_vital_changes(forced.changes);
        break;
    case Kind::Nothing:
        break;
    }
}

void TarnwickSimApp::apply_bleed_control(const std::string& method) {
    BleedControlOutcome outcome;
    {
        std::lock_guard lock(session_lock_);
        outcome = record_bleed_control(session_, method);
    }
    using Kind = BleedControlOutcome::Kind;
    if (outcome.kind == Kind::NoScenario) {
        show_box(MessageKind::Warning, "Warning", "No scenario loaded");
        return;
    }
    if (outcome.kind == Kind::NoSites) {
        append_output("\n[No bleeding sites defined in this scenario]\n");
        return;
    }
    std::string shown_method = upper_case(method);
    for (const auto& site : outcome.controlled) {
        append_output("\n[" + shown_method + " APPLIED to " + site.location +
                      " - BLEEDING CONTROLLED]\n");
        if (site.response) {
            speak_patient(*site.response);
            append_output("PATIENT: " + *site.response + "\n");
        }
    }
    if (outcome.controlled.empty()) {
        append_output("\n[" + shown_method + " applied - no matching uncontrolled site found]\n");
    }
    check_decompensation_status();
}

void TarnwickSimApp::check_decompensation_status() {
    bool halted = false;
    {
        std::lock_guard lock(session_lock_);
        halted = halt_decompensation_if_controlled(session_);
    }
    if (halted) {
        append_output("\n[DECOMPENSATION HALTED - bleeding controlled]\n");
    }
}

void TarnwickSimApp::decompensation_loop() {
    tick_loop(&TarnwickSimApp::decompensation_tick);
}

void TarnwickSimApp::decompensation_tick(double now) {
    DecompensationStep step;
    {
        std::lock_guard lock(session_lock_);
        step = tarn::decompensation_tick(session_, now);
    }
    if (step.drifted) {
        post([this] {
            update_vitals_display();
            append_output("\n[PATIENT CONDITION DETERIORATING - vitals drifting]\n");
        });
    }
    if (step.altered_line) {
        speak_patient(*step.altered_line);
        post([this, line = *step.altered_line] {
            append_output("PATIENT (ALTERED): " + line + "\n");
        });
    }
}

void TarnwickSimApp::open_instructor_panel() {
    build_instructor_panel(*this, root_)->show();
}

void TarnwickSimApp::interpret_utterance(const std::string& text) {
    interpret(text, Caller::ListenWorker);
}

void TarnwickSimApp::interpret(const std::string& text, Caller caller) {
    Interpretation reaction = understand(text, understanding_.get()).reaction;
    switch (reaction.kind) {
    case ReactionKind::VitalReading:
        if (reaction.readings.empty()) {
            force_vital(std::string(reaction.key));
        }
        for (auto reading : reaction.readings) {
            force_vital(std::string(reading));
        }
        break;
    case ReactionKind::ExamRegions:
        for (auto region : reaction.regions) {
            exam_region(std::string(region), caller);
        }
        break;
    case ReactionKind::Assessment: {
        ResponsePlan plan;
        {
            std::lock_guard lock(session_lock_);
            plan = tarn::respond_assessment(session_.scenario, reaction.key);
        }
        carry_out(plan, caller);
        break;
    }
    case ReactionKind::Nothing:
        break;
    }
}

std::string TarnwickSimApp::explain_utterance(const std::string& text) const {
    std::string lower = QString::fromStdString(text).toLower().toStdString();
    return explain(understand(lower, understanding_.get()));
}

void TarnwickSimApp::respond_assessment(const std::string& category) {
    ResponsePlan plan;
    {
        std::lock_guard lock(session_lock_);
        plan = tarn::respond_assessment(session_.scenario, category);
    }
    carry_out(plan, Caller::ListenWorker);
}

void TarnwickSimApp::respond_exam_region(const std::string& region) {
    exam_region(region, Caller::Gui);
}

void TarnwickSimApp::exam_region(const std::string& region, Caller caller) {
    ResponsePlan plan;
    {
        std::lock_guard lock(session_lock_);
        plan = tarn::respond_exam_region(session_.scenario, region);
    }
    carry_out(plan, caller);
}

void TarnwickSimApp::quick_patient_speak(const std::string& phrase) {
    carry_out(tarn::quick_patient_speak(phrase), Caller::Gui);
}

void TarnwickSimApp::speak_dispatch() {
    ResponsePlan plan;
    {
        std::lock_guard lock(session_lock_);
        plan = tarn::speak_dispatch(session_.scenario);
    }
    carry_out(plan, Caller::Gui);
}

void TarnwickSimApp::speak_bystander() {
    ResponsePlan plan;
    {
        std::lock_guard lock(session_lock_);
        plan = tarn::speak_bystander(session_.scenario);
    }
    carry_out(plan, Caller::Gui);
}

// On the listen worker an error ends the utterance and reaches its error line; on the GUI
// thread it is written to the console and the window carries on.
void TarnwickSimApp::carry_out(const ResponsePlan& plan, Caller caller) {
    if (plan.failed()) {
        if (caller == Caller::ListenWorker) {
            throw std::runtime_error(plan.error);
        }
        console_line(plan.error);
        return;
    }
    for (const auto& step : plan.steps) {
        if (const auto* speak_step = std::get_if<Speak>(&step)) {
            speak(speak_step->text, speak_step->voice == Voice::Monitor ? "female" : "male");
        } else if (const auto* append = std::get_if<Append>(&step)) {
            if (caller == Caller::ListenWorker) {
                post([this, text = append->text] { append_output(text); });
            } else {
                append_output(append->text);
            }
        } else if (const auto* box = std::get_if<ShowBox>(&step)) {
            show_box(box->kind == BoxKind::Warning ? MessageKind::Warning : MessageKind::Info,
                     std::string(box_title(box->kind)), box->text);
        }
    }
}

void TarnwickSimApp::handle_final_result(const std::string& raw_result) {
    handle_utterance(raw_result, true);
}

void TarnwickSimApp::handle_heard_text(const std::string& text) {
    handle_utterance(text, false);
}

void TarnwickSimApp::handle_utterance(const std::string& raw, bool is_json) {
    try {
        std::string text = raw;
        if (is_json) {
            Json result = Json::parse(raw);
            const Json* words = member(result, "text");
            text = words != nullptr && words->is_string() ? words->get<std::string>() : "";
        }
        text = QString::fromStdString(text).toLower().toStdString();
        if (text.empty() || mic_muted_.load()) {
            return;
        }
        post([this, line = "\nHEARD: " + text + "\n"] { append_output(line); });
        {
            std::lock_guard lock(session_lock_);
            if (!session_.running || !session_.has_scenario()) {
                return;
            }
        }
        interpret(text, Caller::ListenWorker);
    } catch (const std::exception& e) {
        console_line(std::string("LISTEN LOOP ERROR: ") + e.what());
    }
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
    QTextCursor cursor(ui_.output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(joined);
    QScrollBar* bar = ui_.output->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (on_transcript_append) {
        for (const std::string& text : shown) {
            on_transcript_append(text);
        }
    }
}

std::string TarnwickSimApp::control_var() const {
    if (ui_.control_combo->currentIndex() < 0) {
        return CONTROL_PROMPT;
    }
    return ui_.control_combo->currentText().toStdString();
}

std::string TarnwickSimApp::scenario_var() const {
    return ui_.scenario_combo->currentText().toStdString();
}

Session TarnwickSimApp::session_snapshot() const {
    std::lock_guard lock(session_lock_);
    return session_;
}

void TarnwickSimApp::show_box(MessageKind kind, const std::string& title, const std::string& text) {
    services_.messages->show(kind, title, shortened_text(text, BOX_TEXT_LIMIT));
}

} // namespace tarn
