/*
 * Draws a bedside monitor: three sweeping traces, boxes of numbers, an alarm bar with a tone, and
 * a window that remembers its place. show_feed() brings in new values and decides whether the
 * screen is blank; between feeds a frame timer calls frame(), which generates the trace samples
 * that the clock says are due and moves the alarm flash on. time_base_ and generated_ tie the
 * samples to the clock, so each pause or jump has to adjust them together. The placement functions
 * store the windowed geometry apart from the full-screen state, so that either can be restored.
 */
#include "app/patient_monitor_window.h"

#include "app/shrinking_label.h"
#include "app/sweep_view.h"
#include "app/twelve_lead_view.h"
#include "app/window_geometry.h"
#include "physiology/printed_value.h"
#include "physiology/vital_math.h"
#include "support/clock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace tarn {

namespace {

constexpr double SWEEP_SECONDS = 6.0;
// Past this much lag (a suspended laptop) the traces start afresh rather than draw every
// missed sample.
constexpr double MAX_LAG_SECONDS = 600.0;
constexpr const char* GEOMETRY_KEY = "patient_monitor/geometry";
constexpr const char* SCREEN_KEY = "patient_monitor/screen";
constexpr const char* FULL_SCREEN_KEY = "patient_monitor/full_screen";

constexpr const char* DASHES = "---";
constexpr const char* ALARM_COLOUR = "red";

// Dashes stand for a vital without a value, so a box never keeps an old number.
std::string shown(const VitalState& state, const std::string& key) {
    const Json* value = vital(state, key);
    return vital_has_value(value) ? printed_value(*value) : DASHES;
}

// Being present is not the same as having a value: a temperature entry without a value still shows
// its box, with dashes in it.
bool holds(const VitalState& state, const std::string& key) {
    return vital(state, key) != nullptr;
}

// Gives "120/80 (93)", with the mean in brackets. Each part falls back to dashes by itself, so a
// reading without a diastolic starts "120/---"; no reading at all gives "---/---".
std::string nibp_value(const std::optional<NibpReading>& reading) {
    const auto part = [](const std::optional<int>& v) {
        return v ? std::to_string(*v) : std::string(DASHES);
    };
    if (!reading) {
        return std::string(DASHES) + "/" + DASHES;
    }
    return part(reading->systolic) + "/" + part(reading->diastolic) + " (" + part(reading->mean()) +
           ")";
}

QString box_style(const QString& text, const QString& background) {
    return QString("color: %1; background-color: %2;").arg(text, background);
}

} // namespace

// Keeps a reference to the clock, which must outlive the window. The settings may be null, and
// then no placement is kept. The first show_feed() comes last because it uses the views and boxes
// that build() creates.
PatientMonitorWindow::PatientMonitorWindow(const Clock& clock, std::shared_ptr<QSettings> settings,
                                           ConsoleSink console, QWidget* parent)
    : QWidget(parent, Qt::Window), clock_(clock), settings_(std::move(settings)),
      generator_(1, std::move(console)) {
    setObjectName("patientMonitor");
    setWindowTitle("Patient Monitor");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    resize(fitted_window(QSize(1024, 640), screen() != nullptr ? screen()->availableGeometry()
                                                               : QRect(0, 0, 1280, 800))
               .size());
    build();
    // Qt's default coarse timer may be off by about 5 per cent, which would make the sweep uneven.
    frame_timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frame_timer_, &QTimer::timeout, this, [this] { frame(); });
    show_feed(MonitorFeed{});
}

// The Box holds plain pointers; Qt's parent widgets own the frame and its labels. The colour is
// kept so that show_alarms() can put the normal style back after an alarm.
PatientMonitorWindow::Box PatientMonitorWindow::make_box(const QString& caption,
                                                         const QString& colour) {
    Box box;
    box.frame = new QWidget(this);
    box.colour = colour;
    box.frame->setStyleSheet(box_style(colour, "black"));
    auto* layout = new QVBoxLayout(box.frame);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    box.caption = new QLabel(caption, box.frame);
    box.value = new ShrinkingLabel(box.frame);
    box.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The numbers are sized from the window's height: a long reading is drawn smaller
    // rather than hold the window wider or taller than it was left.
    box.value->setMinimumSize(1, 1);
    box.value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(box.caption, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(box.value, 1);
    return box;
}

void PatientMonitorWindow::build() {
    ecg_ = new SweepView("II", QColor("lime"), -0.8, 1.8, SWEEP_SECONDS, this);
    pleth_ = new SweepView("Pleth", QColor("cyan"), 0.0, 1.2, SWEEP_SECONDS, this);
    co2_ = new SweepView("CO2", QColor("yellow"), 0.0, 60.0, SWEEP_SECONDS, this);
    ecg_->set_scale_marks(true);
    ecg_->set_grid_step(0.5);
    pleth_->set_grid_step(0.25);
    co2_->set_grid_step(10);
    boxes_[HR] = make_box("HR bpm", "lime");
    boxes_[SPO2] = make_box("SpO2 %", "cyan");
    boxes_[ETCO2] = make_box("EtCO2 mmHg", "yellow");
    boxes_[NIBP] = make_box("NIBP mmHg", "white");
    boxes_[RR] = make_box("RR /min", "yellow");
    boxes_[TEMP] = make_box("Temp", "white");
    boxes_[BGL] = make_box("BGL mg/dL", "orange");

    alarm_bar_ = new QLabel(this);
    alarm_bar_->setObjectName("alarmBar");
    // With the ignored width a long alarm line is cut off instead of forcing the window wider.
    alarm_bar_->setMinimumWidth(1);
    alarm_bar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    alarm_bar_->setStyleSheet(box_style(ALARM_COLOUR, "black"));
    silence_ = new QPushButton("Silence Alarms", this);
    silence_->setObjectName("silenceAlarms");
    // Without focus the button cannot take the keys that the window handles itself, such as F11
    // and Escape.
    silence_->setFocusPolicy(Qt::NoFocus);
    silence_->setToolTip("Mutes the alarm tone for two minutes");
    QObject::connect(silence_, &QPushButton::clicked, this, [this] { silence(); });
    clock_label_ = new QLabel(this);
    clock_label_->setObjectName("monitorClock");
    clock_label_->setStyleSheet(box_style("white", "black"));
    auto* header = new QHBoxLayout;
    header->addWidget(alarm_bar_, 1);
    header->addWidget(silence_);
    header->addWidget(clock_label_);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);
    grid->addLayout(header, 0, 0, 1, 2);
    grid->addWidget(ecg_, 1, 0);
    grid->addWidget(pleth_, 2, 0);
    grid->addWidget(co2_, 3, 0);
    grid->addWidget(boxes_[HR].frame, 1, 1);
    grid->addWidget(boxes_[SPO2].frame, 2, 1);
    grid->addWidget(boxes_[ETCO2].frame, 3, 1);
    auto* bottom = new QHBoxLayout;
    for (BoxIndex i : {NIBP, RR, TEMP, BGL}) {
        // NIBP holds the longest text. With all four boxes shown it gets two fifths of the width;
        // with Temp and BGL hidden, half of it goes to a share of two thirds.
        bottom->addWidget(boxes_[i].frame, i == NIBP ? 2 : 1);
    }
    grid->addLayout(bottom, 4, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    // The three trace rows and the bottom row share the height equally; the header in row 0 keeps
    // its own.
    for (int row = 1; row < 5; ++row) {
        grid->setRowStretch(row, 1);
    }
}

// The order matters. blank_ is settled first, since the later steps read it; the traces catch up
// before the generator gets the new inputs; and the values are set before the alarms are drawn
// over them. A feed must be both visible and live to show anything.
void PatientMonitorWindow::show_feed(const MonitorFeed& feed) {
    const bool now_blank = !(feed.visible && feed.live);
    if (now_blank) {
        if (!blank_) {
            blank_ = true;
            clear_traces();
        }
    } else if (blank_) {
        blank_ = false;
        // Coming out of blank starts the count anew, so the time spent blank is not drawn as a
        // backlog.
        time_base_ = clock_.now();
        generated_ = 0;
        clear_traces();
    } else {
        catch_up(); // what was drawn until now was drawn from the values until now
    }
    // Compressions are followed while the traces are hidden too.
    MonitorInputs inputs = monitor_inputs(feed.state);
    if (feed.live) {
        inputs.cpr = cpr_.update(feed.cpr_givings, inputs);
    } else {
        // Once the feed is no longer live the course of compressions is forgotten, so the next
        // live feed starts a new one.
        cpr_ = CprCourse{};
    }
    inputs.cpr_etco2 = feed.cpr_etco2.value_or(DEFAULT_CPR_ETCO2);
    if (!now_blank) {
        inputs_ = inputs;
        generator_.set_inputs(inputs);
        const double etco2 = inputs.etco2.value_or(0);
        // The scale widens so that a high wave is not cut off: an EtCO2 of 56 is drawn on 0 to
        // 100, one of 55 or a missing one on 0 to 60.
        co2_->set_range(0, etco2 > 55 ? 100 : 60);
    }
    // A blank screen has no alarms, which also stops the flashing and the tone.
    alarms_ = now_blank ? std::vector<Alarm>{} : feed.alarms;
    nibp_ = feed.nibp;
    show_values(feed);
    show_alarms();
    update_animation();
    // The feed carries a running count, so a higher one means a new print. The count is stored
    // even when it drops: after 3, a feed with 0 opens nothing, and the next 1 opens a print
    // again.
    const bool new_twelve_lead = feed.twelve_lead_givings > twelve_leads_seen_;
    twelve_leads_seen_ = feed.twelve_lead_givings;
    if (new_twelve_lead) {
        show_twelve_lead();
    }
}

void PatientMonitorWindow::show_twelve_lead() {
    if (twelve_lead_ == nullptr) {
        twelve_lead_ = new TwelveLeadWindow(this);
    }
    // A blank monitor gives an empty print rather than one made from the last inputs_, which stay
    // as they were while blank.
    twelve_lead_->show_print(blank_ ? TwelveLead{} : twelve_lead(inputs_));
    twelve_lead_->show();
    twelve_lead_->raise();
}

void PatientMonitorWindow::show_clock(std::optional<double> scenario_seconds) {
    const QString text =
        scenario_seconds ? QString::fromStdString(hours_minutes_seconds(*scenario_seconds)) : "";
    if (clock_label_->text() != text) {
        clock_label_->setText(text);
    }
}

void PatientMonitorWindow::show_values(const MonitorFeed& feed) {
    const bool on = !blank_;
    const VitalState& s = feed.state;
    // Sets the text even of a hidden box, so that it holds no old value when it comes back.
    const auto set = [](Box& box, bool present, const std::string& text) {
        box.frame->setVisible(present);
        box.value->setText(QString::fromStdString(text));
    };
    set(boxes_[HR], true, on ? shown(s, "pulse") : DASHES);
    set(boxes_[NIBP], true, on ? nibp_value(feed.nibp) : nibp_value(std::nullopt));
    boxes_[NIBP].caption->setText(
        on && feed.nibp
            ? QString::fromStdString("NIBP mmHg  " + hours_minutes_seconds(feed.nibp->taken_at))
            : "NIBP mmHg");
    set(boxes_[SPO2], true, on ? shown(s, "spo2") : DASHES);
    set(boxes_[ETCO2], true, on ? shown(s, "etco2") : DASHES);
    // The capnogram is always drawn: its rate beside it, from the state when it holds one.
    set(boxes_[RR], true, on ? shown(s, "resp_rate") : DASHES);
    // Temperature and glucose have boxes only when the feed holds them; the other boxes stay and
    // show dashes instead.
    const bool temperature = on && holds(s, "temperature");
    set(boxes_[TEMP], temperature, temperature ? shown(s, "temperature") : DASHES);
    const std::string unit = temperature ? temperature_unit(*vital(s, "temperature")) : "";
    boxes_[TEMP].caption->setText(QString::fromStdString(unit.empty() ? "Temp" : "Temp " + unit));
    const bool glucose = on && feed.glucose.has_value();
    set(boxes_[BGL], glucose,
        glucose && vital_has_value(&*feed.glucose) ? printed_value(*feed.glucose) : DASHES);
}

std::vector<std::string> PatientMonitorWindow::alarm_messages() const {
    std::vector<std::string> messages;
    for (const Alarm& alarm : alarms_) {
        messages.push_back(alarm.message);
    }
    return messages;
}

std::vector<std::string> PatientMonitorWindow::lit_captions() const {
    std::vector<std::string> captions;
    for (BoxIndex i : {HR, SPO2, ETCO2, NIBP, RR, TEMP, BGL}) {
        // isHidden() tells whether the box itself was hidden, so the answer also holds while the
        // whole window is not on screen, where isVisible() would be false.
        if (lit_[i].value_or(false) && !boxes_[i].frame->isHidden()) {
            captions.push_back(boxes_[i].caption->text().toStdString());
        }
    }
    return captions;
}

std::string PatientMonitorWindow::nibp_text() const {
    // nibp_ keeps the last reading even while the screen is blank, so the blank state has to be
    // checked here.
    return nibp_line(blank_ ? std::nullopt : nibp_);
}

std::string PatientMonitorWindow::clock_text() const {
    return clock_label_->text().toStdString();
}

// Each alarmed box and the bar flash between the alarm colour behind the text and the
// alarm colour as the text, on the phase of the clock; they are restyled only when that
// changes.
void PatientMonitorWindow::show_alarms() {
    const double now = clock_.now();
    const bool lit = alarm_lit(now);
    std::array<bool, BOX_COUNT> alarmed{};
    for (const Alarm& alarm : alarms_) {
        if (!alarm.vital) {
            continue;
        }
        switch (*alarm.vital) {
        case AlarmVital::Pulse:
            alarmed[HR] = true;
            break;
        case AlarmVital::Spo2:
            alarmed[SPO2] = true;
            break;
        case AlarmVital::Systolic:
        case AlarmVital::Diastolic:
        case AlarmVital::Map:
            alarmed[NIBP] = true;
            break;
        case AlarmVital::RespRate:
            alarmed[RR] = true;
            break;
        case AlarmVital::Etco2:
            alarmed[ETCO2] = true;
            break;
        case AlarmVital::Temperature:
            alarmed[TEMP] = true;
            break;
        }
    }
    for (std::size_t i = 0; i < BOX_COUNT; ++i) {
        // Three states: no value for a box without an alarm, true and false for the two phases of
        // the flash. Comparing them with lit_ means a style sheet is set only when the phase or
        // the alarm changes, not on every frame.
        const std::optional<bool> want = alarmed[i] ? std::optional<bool>(lit) : std::nullopt;
        if (want == lit_[i]) {
            continue;
        }
        lit_[i] = want;
        Box& box = boxes_[i];
        box.frame->setStyleSheet(!want   ? box_style(box.colour, "black")
                                 : *want ? box_style("white", ALARM_COLOUR)
                                         : box_style(ALARM_COLOUR, "black"));
    }
    const QString line = QString::fromStdString(alarm_line(alarms_));
    if (alarm_bar_->text() != line) {
        alarm_bar_->setText(line);
    }
    const bool bar_lit = !alarms_.empty() && lit;
    if (bar_lit_ != bar_lit) {
        bar_lit_ = bar_lit;
        alarm_bar_->setStyleSheet(bar_lit ? box_style("white", ALARM_COLOUR)
                                          : box_style(ALARM_COLOUR, "black"));
    }
    // Called even without alarms, so that the tone's own state follows their end.
    if (tone_.beep_due(now, !alarms_.empty())) {
        ++beeps_;
        QApplication::beep();
    }
    const int left = tone_.silence_left(now);
    // The seconds are padded to two digits: 65 seconds left reads "Silenced 1:05".
    const QString silence_text =
        left > 0 ? QString("Silenced %1:%2").arg(left / 60).arg(left % 60, 2, 10, QChar('0'))
                 : QString("Silence Alarms");
    if (silence_->text() != silence_text) {
        silence_->setText(silence_text);
    }
}

void PatientMonitorWindow::silence() {
    tone_.silence(clock_.now());
    // Redraws at once so that the button shows the countdown without waiting for a frame.
    show_alarms();
}

void PatientMonitorWindow::set_gridlines(bool on) {
    gridlines_ = on;
    for (SweepView* view : {ecg_, pleth_, co2_}) {
        view->set_grid(on);
    }
}

std::vector<std::pair<std::string, std::string>> PatientMonitorWindow::shown_values() const {
    std::vector<std::pair<std::string, std::string>> values;
    for (BoxIndex i : {HR, SPO2, ETCO2, NIBP, RR, TEMP, BGL}) {
        const Box& box = boxes_[i];
        if (!box.frame->isHidden()) {
            values.emplace_back(box.caption->text().toStdString(), box.value->text().toStdString());
        }
    }
    return values;
}

// Generates every sample due since time_base_ and not yet drawn, so a late or missed frame loses
// nothing: if 10 s are drawn and the clock stands at 10.02 s, the missing 0.02 s follow. A blank,
// hidden or minimised window generates none.
void PatientMonitorWindow::catch_up() {
    if (blank_ || !isVisible() || isMinimized()) {
        return;
    }
    const double elapsed = clock_.now() - time_base_;
    auto target = static_cast<std::int64_t>(std::floor(elapsed * TRACE_SAMPLE_RATE));
    // Moving the base makes the samples drawn so far end exactly now. After a lag of 700 s nothing
    // is made up, and the trace goes on from its last sample.
    if (elapsed - static_cast<double>(generated_) / TRACE_SAMPLE_RATE > MAX_LAG_SECONDS) {
        time_base_ = clock_.now() - static_cast<double>(generated_) / TRACE_SAMPLE_RATE;
        target = generated_;
    }
    for (; generated_ < target; ++generated_) {
        push(generator_.next());
    }
    flush_views();
}

// Draws `seconds` of trace at once and returns the samples. Counting them in generated_ puts the
// traces ahead of the clock, so after a run of 2 s catch_up() adds nothing until those 2 s have
// passed. While blank it returns an empty list.
std::vector<TraceSample> PatientMonitorWindow::run_ahead(double seconds) {
    std::vector<TraceSample> samples;
    if (blank_) {
        return samples;
    }
    catch_up();
    const auto count = static_cast<std::int64_t>(std::llround(seconds * TRACE_SAMPLE_RATE));
    for (std::int64_t i = 0; i < count; ++i) {
        samples.push_back(generator_.next());
        push(samples.back());
    }
    generated_ += count;
    flush_views();
    return samples;
}

void PatientMonitorWindow::frame() {
    catch_up();
    show_alarms();
}

void PatientMonitorWindow::push(const TraceSample& sample) {
    ecg_->push(sample.ecg);
    pleth_->push(sample.pleth);
    co2_->push(sample.co2);
}

void PatientMonitorWindow::flush_views() {
    ecg_->flush();
    pleth_->flush();
    co2_->flush();
}

void PatientMonitorWindow::clear_traces() {
    ecg_->clear();
    pleth_->clear();
    co2_->clear();
}

// Starts or stops the frame timer to match the window's state, and leaves a timer that already
// runs alone. The period follows the screen: 60 Hz gives 17 ms. The limits keep a refresh rate of
// 0 from dividing by zero and the period from falling to 0.
void PatientMonitorWindow::update_animation() {
    const bool run = !blank_ && isVisible() && !isMinimized();
    if (run && !frame_timer_.isActive()) {
        const double hz = screen() != nullptr ? screen()->refreshRate() : 60.0;
        frame_timer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / std::max(hz, 1.0)))));
    } else if (!run && frame_timer_.isActive()) {
        frame_timer_.stop();
    }
}

// After a time unseen the traces go on from where they stopped, not from where they
// would have been.
void PatientMonitorWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    time_base_ = clock_.now() - static_cast<double>(generated_) / TRACE_SAMPLE_RATE;
    update_animation();
}

void PatientMonitorWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    update_animation();
}

void PatientMonitorWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Any change that leaves the window unminimised moves the base, so the time spent
        // minimised is skipped like the time spent hidden.
        if (!isMinimized()) {
            time_base_ = clock_.now() - static_cast<double>(generated_) / TRACE_SAMPLE_RATE;
        }
        update_animation();
    }
}

void PatientMonitorWindow::closeEvent(QCloseEvent* event) {
    save_placement();
    QWidget::closeEvent(event);
}

void PatientMonitorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fonts follow the window's height, with a floor for each so that small windows stay readable.
    // At 640 pixels the values are 71 pixels high, the captions 14 and the header 21.
    QFont value_font = font();
    value_font.setBold(true);
    value_font.setPixelSize(std::max(18, height() / 9));
    QFont caption_font = font();
    caption_font.setPixelSize(std::max(11, height() / 45));
    for (Box& box : boxes_) {
        box.value->setFont(value_font);
        box.caption->setFont(caption_font);
    }
    QFont header_font = font();
    header_font.setBold(true);
    header_font.setPixelSize(std::max(12, height() / 30));
    alarm_bar_->setFont(header_font);
    clock_label_->setFont(header_font);
}

void PatientMonitorWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    for (QScreen* screen : QGuiApplication::screens()) {
        menu.addAction("Full Screen on " + screen->name(), this,
                       [this, screen] { show_full_screen_on(screen); });
    }
    if (isFullScreen()) {
        menu.addAction("Leave Full Screen", this, [this] { leave_full_screen(); });
    }
    menu.addSeparator();
    QAction* tone = menu.addAction("Alarm Tone", this, [this](bool on) { set_tone_enabled(on); });
    tone->setCheckable(true);
    // The menu's handlers answer to the triggered signal, which setChecked() does not send, so
    // showing the current state here changes nothing.
    tone->setChecked(tone_enabled());
    QAction* grid = menu.addAction("Gridlines", this, [this](bool on) { set_gridlines(on); });
    grid->setCheckable(true);
    grid->setChecked(gridlines_);
    menu.exec(event->globalPos());
}

void PatientMonitorWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F11) {
        isFullScreen() ? leave_full_screen() : show_full_screen_on(screen());
    } else if (event->key() == Qt::Key_Escape && isFullScreen()) {
        leave_full_screen();
    } else {
        QWidget::keyPressEvent(event);
    }
}

// Restores the saved placement only when the window is not yet visible; otherwise it just comes to
// the front. The geometry is restored before going full screen, because show_full_screen_on()
// records it as the one to return to.
void PatientMonitorWindow::open() {
    if (!isVisible()) {
        QScreen* saved = nullptr;
        bool full = false;
        if (settings_) {
            const QString name = settings_->value(SCREEN_KEY).toString();
            for (QScreen* screen : QGuiApplication::screens()) {
                saved = screen->name() == name ? screen : saved;
            }
            full = settings_->value(FULL_SCREEN_KEY).toBool();
            const QByteArray geometry = settings_->value(GEOMETRY_KEY).toByteArray();
            if (!geometry.isEmpty() && restoreGeometry(geometry) && !available_areas().isEmpty()) {
                // The screens may have changed since the geometry was saved, so it is brought back
                // into the areas that exist now.
                setGeometry(clamped_to_screens(this->geometry(), available_areas()));
            }
        }
        // If the saved screen is no longer connected, the window opens in its windowed form
        // instead.
        if (full && saved != nullptr) {
            show_full_screen_on(saved);
        } else {
            show();
        }
    }
    raise();
    activateWindow();
}

void PatientMonitorWindow::show_full_screen_on(QScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    winId(); // the native window must exist before it can be moved to a screen
    // Only a windowed geometry is worth keeping. Moving from one screen to another while already
    // full screen must not overwrite it with a screen-sized one.
    if (!isFullScreen()) {
        windowed_geometry_ = saveGeometry();
        save_placement();
    }
    windowHandle()->setScreen(screen);
    setGeometry(screen->geometry());
    showFullScreen();
    save_placement();
}

// Some window systems hand back a screen-sized window: the geometry from before goes back.
void PatientMonitorWindow::leave_full_screen() {
    showNormal();
    if (!windowed_geometry_.isEmpty()) {
        restoreGeometry(windowed_geometry_);
    }
    save_placement();
}

void PatientMonitorWindow::save_placement() {
    if (!settings_) {
        return;
    }
    settings_->setValue(FULL_SCREEN_KEY, isFullScreen());
    if (screen() != nullptr) {
        settings_->setValue(SCREEN_KEY, screen()->name());
    }
    // In full screen the geometry from before is stored, so the flag and the windowed size can be
    // restored separately. When there is none, the stored geometry stays as it was.
    const QByteArray windowed = isFullScreen() ? windowed_geometry_ : saveGeometry();
    if (!windowed.isEmpty()) {
        settings_->setValue(GEOMETRY_KEY, windowed);
    }
    settings_->sync();
}

} // namespace tarn
