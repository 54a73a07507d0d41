#pragma once

#include "monitor/alarms.h"
#include "monitor/cpr_course.h"
#include "monitor/nibp.h"
#include "monitor/trace_generator.h"
#include "physiology/vital_state.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScreen;
class QSettings;

namespace tarn {

class Clock;
class SweepView;
class TwelveLeadWindow;

// What the patient monitor shows, as the session stands.
struct MonitorFeed {
    bool visible = false; // the instructor has made the vitals visible
    bool live = false;    // a scenario has been started and not ended
    VitalState state;
    std::optional<Json> glucose;     // the last glucose measured since Start
    std::optional<NibpReading> nibp; // the last cuff reading since Start
    std::vector<Alarm> alarms;       // those the core raises while the values are visible
    // Interventions given since Start that are compressions, and that are a 12-lead ECG.
    std::size_t cpr_givings = 0;
    std::size_t twelve_lead_givings = 0;
    std::optional<double> cpr_etco2; // the scenario's own; the monitor's default without it
};

// The trainees' screen: large numbers and three sweeping traces, nothing else. It is
// blank while the vitals are hidden and when no scenario is under way, and it draws only
// while it can be seen.
class PatientMonitorWindow final : public QWidget {
public:
    // `console` hears of rhythm texts that the traces cannot draw.
    PatientMonitorWindow(const Clock& clock, std::shared_ptr<QSettings> settings,
                         ConsoleSink console, QWidget* parent);

    void show_feed(const MonitorFeed& feed);
    // The header's clock: the scenario clock, nothing before Start.
    void show_clock(std::optional<double> scenario_seconds);
    // Shows the window as it was last left: full screen on its screen, or where it stood.
    void open();
    void show_full_screen_on(QScreen* screen);
    void leave_full_screen();
    // Prints a 12-lead from the rhythm on show (an empty print while blank) in a window of
    // its own; a 12-lead intervention given does the same.
    void show_twelve_lead();
    TwelveLeadWindow* twelve_lead_window() const { return twelve_lead_; }
    bool cpr_running() const { return cpr_.running(); }

    bool blank() const { return blank_; }
    bool animating() const { return frame_timer_.isActive(); }
    int frame_interval_ms() const { return frame_timer_.interval(); }
    // The caption and value of every number box on show, in reading order.
    std::vector<std::pair<std::string, std::string>> shown_values() const;
    // Draws the traces up to now, then the next `seconds` of them at once, and returns
    // those; nothing while blank.
    std::vector<TraceSample> run_ahead(double seconds);
    // One frame of the animation, as the timer runs it: the traces, the alarms' flashing
    // and their tone.
    void frame();

    // The alarm bar's messages, as shown; the captions of the boxes lit in the alarm
    // colour at this moment of their flashing.
    std::vector<std::string> alarm_messages() const;
    std::vector<std::string> lit_captions() const;
    // The cuff's line: "NIBP 118/76 (90) 00:04:10", dashes before a reading or while blank.
    std::string nibp_text() const;
    std::string clock_text() const;
    QPushButton* silence_button() const { return silence_; }
    void set_tone_enabled(bool on) { tone_.set_enabled(on); }
    bool tone_enabled() const { return tone_.enabled(); }
    int beeps() const { return beeps_; }
    void set_gridlines(bool on);
    bool gridlines() const { return gridlines_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Box {
        QWidget* frame = nullptr;
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        QString colour;
    };
    enum BoxIndex { HR, NIBP, SPO2, ETCO2, RR, TEMP, BGL, BOX_COUNT };

    void build();
    Box make_box(const QString& caption, const QString& colour);
    void show_values(const MonitorFeed& feed);
    void catch_up();
    void push(const TraceSample& sample);
    void flush_views();
    void clear_traces();
    void update_animation();
    void save_placement();
    void show_alarms();
    void silence();

    const Clock& clock_;
    std::shared_ptr<QSettings> settings_;
    TraceGenerator generator_;
    CprCourse cpr_;
    MonitorInputs inputs_; // as last shown
    std::size_t twelve_leads_seen_ = 0;
    TwelveLeadWindow* twelve_lead_ = nullptr;
    std::array<Box, BOX_COUNT> boxes_{};
    SweepView* ecg_ = nullptr;
    SweepView* pleth_ = nullptr;
    SweepView* co2_ = nullptr;
    QByteArray windowed_geometry_; // as it was before it last went full screen
    QLabel* alarm_bar_ = nullptr;
    QPushButton* silence_ = nullptr;
    QLabel* clock_label_ = nullptr;
    std::vector<Alarm> alarms_;
    std::optional<NibpReading> nibp_;
    std::array<std::optional<bool>, BOX_COUNT> lit_{}; // as last styled: none, lit, unlit
    std::optional<bool> bar_lit_;
    AlarmTone tone_;
    int beeps_ = 0;
    bool gridlines_ = false;
    QTimer frame_timer_;
    bool blank_ = true;
    double time_base_ = 0;       // clock time of sample 0 since the traces last started
    std::int64_t generated_ = 0; // samples drawn since then
};

} // namespace tarn
