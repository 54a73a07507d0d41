#include "app/tarnwick_sim_app.h"

#include "app/app_constants.h"
#include "app/main_window.h"
#include "app/wheel_scroll.h"
#include "app/widget_style.h"
#include "physiology/monitor_row.h"
#include "scenario/catalogue.h"
#include "scenario/scenario_reader.h"
#include "support/clock.h"
#include "usage/usage_logger.h"
#include "voice/speech.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

namespace tarn {

TarnwickSimApp::TarnwickSimApp(MainWindow* root, AppServices services)
    : root_(root), services_(std::move(services)),
      scenario_folder_(services_.resource_root / SCENARIO_FOLDER_NAME) {
    root_->setWindowTitle(
        QString("%1 - %2").arg(APP_TITLE, QString::fromStdString(services_.agency_name)));
    root_->resize(1000, 800);
    root_->setMinimumSize(700, 500);
    build_ui();
    // The listen, progression and decompensation workers start here, in that order.
    root_->set_close_handler([this] { on_closing(); });
}

TarnwickSimApp::~TarnwickSimApp() {
    if (wheel_router_ && qApp != nullptr) {
        qApp->removeEventFilter(wheel_router_.get());
    }
}

std::vector<std::string> TarnwickSimApp::get_scenarios() const {
    return list_scenarios(scenario_folder_);
}

void TarnwickSimApp::build_ui() {
    ui_ = build_main_window_ui(root_, get_scenarios(), services_.resource_root / LOGO_FILE_NAME);
    QObject::connect(ui_.vitals_toggle_btn, &QPushButton::clicked, root_,
                     [this] { toggle_vitals_visibility(); });
    QObject::connect(ui_.mic_mute_btn, &QPushButton::clicked, root_, [this] { toggle_mic_mute(); });
    QObject::connect(ui_.start_btn, &QPushButton::clicked, root_, [this] { load_scenario(); });
    QObject::connect(ui_.pause_btn, &QPushButton::clicked, root_, [this] { pause(); });
    QObject::connect(ui_.end_btn, &QPushButton::clicked, root_, [this] { end(); });

    QScrollArea* main_scroll = ui_.scroll;
    wheel_router_ = std::make_unique<WheelRouter>([main_scroll](QWidget*) { return main_scroll; });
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
        ui_.monitor[i]->setText(QString::fromStdString(labels[i].text));
        set_colours(ui_.monitor[i], labels[i].colour, "black");
    }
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
    update_vitals_display();
    if (services_.usage_logger) {
        services_.usage_logger->log_scenario_started(name, services_.agency_name);
    }
    append_output("\n========== SCENARIO START ==========\n");
    append_output("DISPATCH: " + dispatch + "\n");
    if (!notes_text.empty()) {
        append_output("[INSTRUCTOR NOTES]: " + notes_text + "\n");
    }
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

void TarnwickSimApp::append_output(const std::string& text) {
    QTextCursor cursor(ui_.output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    QScrollBar* bar = ui_.output->verticalScrollBar();
    bar->setValue(bar->maximum());
    if (on_transcript_append) {
        on_transcript_append(text);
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
    services_.messages->show(kind, title, text);
}

} // namespace tarn
