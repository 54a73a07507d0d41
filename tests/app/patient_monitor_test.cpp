/*
 * Drives the patient monitor window through the whole application and reads back what it shows,
 * sounds, saves and prints. A test writes a scenario as JSON, builds the app, opens the monitor,
 * reveals the vitals and starts the scenario; changes then go in through the app and are read back
 * through the window's accessors. Time comes from a manual clock, so traces, flashing and cuff
 * intervals move when a test advances it and then calls frame() or update_scenario_clock(). The
 * picture test leaves the application out and hands a feed straight to a window of its own.
 */
#include "app/patient_monitor_window.h"
#include "app/sweep_view.h"
#include "app/twelve_lead_view.h"
#include "app_fixture.h"
#include "fit_layout.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <cmath>

namespace tarn::testing {
namespace {

// The pulse, pressure and glucose here are the starting point for the sums in the tests below.
// There is no temperature, so no Temp box is expected, and the glucose of 100 must stay off the
// monitor until it is measured.
const char* SCENARIO = R"({
  "dispatch": "Medic 2, short of breath.",
  "baseline": {"pulse": 88, "systolic": 120, "diastolic": 80, "bgl": 100, "spo2": 97.5,
               "etco2": 35, "ecg": "Sinus Rhythm", "resp_rate": 18}
})";

using Values = std::vector<std::pair<std::string, std::string>>;

class PatientMonitorTest : public AppFixture {
protected:
    // Opens the window and lays it out before a test reads it. The app keeps the window and hands
    // back the same one on a second call, so a test may call this again after closing it.
    PatientMonitorWindow& open_monitor() {
        app_->open_patient_monitor();
        force_layout(app_->patient_monitor());
        return *app_->patient_monitor();
    }
    // A click flips the display, which starts out hidden, so the calls in a test have to be
    // counted: the first reveals the values, the second hides them again.
    void toggle_vitals() { app_->ui().vitals_toggle_btn->click(); }
};

TEST_F(PatientMonitorTest, FollowsTheSessionAsTheMonitorRowDoes) {
    write_scenario("breath", SCENARIO);
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    EXPECT_EQ(monitor.windowTitle(), "Patient Monitor");
    // The captions and their order are part of the check: later lines pick out the heart rate as
    // entry 0 and the pressure as entry 3.
    const Values blank = {{"HR bpm", "---"},
                          {"SpO2 %", "---"},
                          {"EtCO2 mmHg", "---"},
                          {"NIBP mmHg", "---/---"},
                          {"RR /min", "---"}};
    EXPECT_TRUE(monitor.blank());
    EXPECT_EQ(monitor.shown_values(), blank);

    toggle_vitals(); // visible, but nothing started
    EXPECT_TRUE(monitor.blank());
    start("breath");
    EXPECT_FALSE(monitor.blank());
    EXPECT_TRUE(monitor.animating());
    // The pressure is a cuff reading: none yet.
    EXPECT_EQ(monitor.shown_values(), (Values{{"HR bpm", "88"},
                                              {"SpO2 %", "97.5"},
                                              {"EtCO2 mmHg", "35"},
                                              {"NIBP mmHg", "---/---"},
                                              {"RR /min", "18"}}));
    // The pulse goes from 88 to 93 and shows at once. The systolic goes from 120 to 110, but its
    // box keeps the dashes, because it shows the last cuff reading and not the current state.
    app_->adjust_vital("pulse", 5);
    app_->adjust_bp(-10);
    EXPECT_EQ(monitor.shown_values()[0].second, "93");
    EXPECT_EQ(monitor.shown_values()[3].second, "---/---");
    // 250 seconds after Start is 4 minutes 10 seconds, which is the time the reading below must
    // carry in its caption.
    clock_.advance(250);
    // Forcing the pressure takes a cuff reading of the state as it is now. The bracketed number is
    // the mean pressure: (110 + 2 x 80) / 3 = 90.
    app_->force_vital("bp");
    EXPECT_EQ(monitor.shown_values()[3],
              (std::pair<std::string, std::string>("NIBP mmHg  00:04:10", "110/80 (90)")));
    EXPECT_EQ(monitor.nibp_text(), "NIBP 110/80 (90) 00:04:10");
    EXPECT_EQ(monitor_texts()[1], "BP: 110/80"); // the main window's row stays live

    toggle_vitals(); // hidden
    EXPECT_TRUE(monitor.blank());
    EXPECT_FALSE(monitor.animating());
    EXPECT_EQ(monitor.shown_values(), blank);
    // A hidden monitor has no samples to give, even though the session is still running.
    EXPECT_TRUE(monitor.run_ahead(1).empty());
    toggle_vitals();
    app_->ui().pause_btn->click();
    EXPECT_FALSE(monitor.blank()); // a paused patient is still on the monitor
    // End blanks the monitor although the vitals display is still switched to visible, so being
    // visible is not enough: a session has to be under way, running or paused.
    app_->ui().end_btn->click();
    EXPECT_TRUE(monitor.blank());
    EXPECT_FALSE(monitor.animating());
    app_->adjust_vital("pulse", 5); // the instructor's tools still work after End
    EXPECT_TRUE(monitor.blank());
    // 88 at Start, plus 5 before End and 5 after it. The main window's row goes on showing the
    // state that the blank monitor no longer follows.
    EXPECT_EQ(monitor_texts()[0], "PULSE: 98");
}

TEST_F(PatientMonitorTest, ShowsGlucoseOnlyOnceMeasuredUntilTheNextStart) {
    write_scenario("breath", SCENARIO);
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    toggle_vitals();
    start("breath");
    // Returns the text in the glucose box, or "(none)" when there is no such box. An unmeasured
    // glucose has no entry at all, unlike the pressure, which shows dashes.
    const auto has_bgl = [&monitor] {
        for (const auto& [caption, value] : monitor.shown_values()) {
            if (caption == "BGL mg/dL") {
                return value;
            }
        }
        return std::string("(none)");
    };
    EXPECT_EQ(has_bgl(), "(none)");
    app_->force_vital("bgl");
    QCoreApplication::processEvents();
    EXPECT_EQ(has_bgl(), "100");
    // The state moves to 110 while the box keeps the 100 that was measured.
    app_->adjust_vital("bgl", 10); // a reading is the value when it was taken
    EXPECT_EQ(has_bgl(), "100");
    // Starting the same scenario again drops the reading, so the box disappears until glucose is
    // measured afresh.
    start("breath");
    EXPECT_EQ(has_bgl(), "(none)");
}

TEST_F(PatientMonitorTest, DrawsOnlyWhileItCanBeSeen) {
    write_scenario("breath", SCENARIO);
    make_app();
    toggle_vitals();
    start("breath");
    PatientMonitorWindow& monitor = open_monitor();
    EXPECT_TRUE(monitor.animating());
    // The timer interval has to be a real one, at least 1 ms, and no longer than 34 ms, which
    // keeps the sweep at about 29 frames a second or better.
    EXPECT_GE(monitor.frame_interval_ms(), 1);
    EXPECT_LE(monitor.frame_interval_ms(), 34);
    // The change of window state may reach the window as an event, so the queue is run before
    // looking at the animation, here and after showNormal().
    monitor.showMinimized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(monitor.animating());
    monitor.showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.animating());
    monitor.close();
    EXPECT_FALSE(monitor.animating());
    // Shown again, it is the same window and goes on drawing.
    EXPECT_EQ(&open_monitor(), &monitor);
    EXPECT_TRUE(monitor.animating());
}

TEST_F(PatientMonitorTest, TheTracesAdvanceWithTheClockAndFollowTheRhythm) {
    write_scenario("breath", SCENARIO);
    make_app();
    toggle_vitals();
    start("breath");
    PatientMonitorWindow& monitor = open_monitor();
    // Moving the clock draws nothing by itself; frame() brings the traces up to the new time, and
    // run_ahead() then continues from there.
    clock_.advance(3.0);
    monitor.frame();
    // The next samples after the three seconds drawn: a sinus beat within any second.
    const auto next = monitor.run_ahead(1.0);
    // One second of trace is 250 samples. The size is asserted first, so that an empty result
    // stops the test here and is not mistaken for a flat trace.
    ASSERT_EQ(next.size(), 250u);
    float tallest = 0;
    for (const auto& sample : next) {
        tallest = std::max(tallest, sample.ecg);
    }
    // At a pulse of 88 a beat comes every 60 / 88 = 0.68 seconds, so one second holds at least one
    // tall spike wherever it begins. A trace that ignored the rhythm could stay below 0.8.
    EXPECT_GT(tallest, 0.8f);
}

TEST_F(PatientMonitorTest, OpensFromTheShortcutAndThePanelAndRemembersItsScreen) {
    const auto ini = root_dir_ / "settings.ini";
    auto settings =
        std::make_shared<QSettings>(QString::fromStdString(ini.string()), QSettings::IniFormat);
    // The same settings object goes into both apps built in this test, which is how the second one
    // learns what the first one saved.
    make_app([&settings](AppServices& services) { services.settings = settings; });
    QShortcut* shortcut = nullptr;
    // Searches the main window's shortcuts by key sequence; the pointer stays null if none
    // matches, which the assertion below reports.
    for (auto* s : window_->findChildren<QShortcut*>()) {
        shortcut = s->key() == QKeySequence("Ctrl+M") ? s : shortcut;
    }
    ASSERT_NE(shortcut, nullptr);
    // Emitting the signal runs the shortcut's handler without a real key press, which would depend
    // on which window has the focus.
    emit shortcut->activated();
    PatientMonitorWindow* monitor = app_->patient_monitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());

    monitor->show_full_screen_on(QGuiApplication::primaryScreen());
    EXPECT_TRUE(monitor->isFullScreen());
    // The full-screen flag and the screen's name are looked up after closing, while the window was
    // still full screen, so the flag must be saved as true.
    monitor->close();
    EXPECT_TRUE(settings->value("patient_monitor/full_screen").toBool());
    EXPECT_EQ(settings->value("patient_monitor/screen").toString(),
              QGuiApplication::primaryScreen()->name());

    // The next run opens it full screen again.
    app_.reset();
    // The first app and its main window are both gone before the next are built, so the
    // full-screen state can come back through the settings alone.
    window_.reset();
    make_app([&settings](AppServices& services) { services.settings = settings; });
    app_->open_patient_monitor();
    EXPECT_TRUE(app_->patient_monitor()->isFullScreen());
    // Leaving full screen has to store the flag at once: it is read on the next line with no close
    // in between.
    app_->patient_monitor()->leave_full_screen();
    EXPECT_FALSE(settings->value("patient_monitor/full_screen").toBool());
}

// F11 and Esc: full screen and back to where it stood; only that windowed place is saved.
TEST_F(PatientMonitorTest, LeavingFullScreenRestoresTheWindowedGeometryAndOnlyThatIsSaved) {
    auto settings = std::make_shared<QSettings>(
        QString::fromStdString((root_dir_ / "settings.ini").string()), QSettings::IniFormat);
    make_app([&settings](AppServices& services) { services.settings = settings; });
    PatientMonitorWindow& monitor = open_monitor();
    const QRect windowed(60, 70, 640, 400);
    monitor.setGeometry(windowed);
    force_layout(&monitor);
    // If the platform did not grant the requested rectangle, the comparisons below would mean
    // nothing, so the test stops here.
    ASSERT_EQ(monitor.geometry(), windowed);
    const QRect screen = monitor.screen()->geometry();
    // F11 enters full screen in both rounds. The first round leaves it with Esc and the second
    // with F11 again, which shows that F11 works in both directions.
    for (Qt::Key leave : {Qt::Key_Escape, Qt::Key_F11}) {
        QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(&monitor, &f11);
        force_layout(&monitor);
        ASSERT_TRUE(monitor.isFullScreen());
        EXPECT_EQ(monitor.geometry(), screen);
        monitor.close();
        monitor.show(); // closing saves: the windowed place, not the screen's
        // The saved geometry is an opaque byte array, so it is restored into a scratch widget and
        // read from there. It must be the 640 by 400 rectangle, although the window was full
        // screen when it closed.
        QWidget probe;
        ASSERT_TRUE(
            probe.restoreGeometry(settings->value("patient_monitor/geometry").toByteArray()));
        EXPECT_EQ(probe.geometry(), windowed);
        force_layout(&monitor);
        QKeyEvent key(QEvent::KeyPress, leave, Qt::NoModifier);
        QCoreApplication::sendEvent(&monitor, &key);
        force_layout(&monitor);
        EXPECT_FALSE(monitor.isFullScreen());
        EXPECT_EQ(monitor.geometry(), windowed) << "after key " << leave;
    }
}

// An oxygen saturation of 85 is the one value here that raises an alarm, so the expected lists
// hold a single message.
const char* HYPOXIC = R"({
  "dispatch": "Medic 2, short of breath.",
  "baseline": {"pulse": 88, "systolic": 120, "diastolic": 80, "spo2": 85, "etco2": 35,
               "ecg": "Sinus Rhythm", "resp_rate": 18, "temperature": 98.6}
})";

// Gives the text of the panel's alarm label. A missing label yields "(no line)", so the comparison
// fails with a readable message and no null pointer is followed.
std::string panel_alarm_line(QWidget* panel) {
    auto* line = panel->findChild<QLabel*>("alarmLine");
    return line != nullptr ? line->text().toStdString() : "(no line)";
}

// The flashing follows the clock's phase; the tone, once switched on, waits out a
// silence of two minutes; hidden values raise nothing.
TEST_F(PatientMonitorTest, AnAlarmFlashesOnTheClockAndItsToneCanBeSilenced) {
    write_scenario("hypoxic", HYPOXIC);
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    app_->open_instructor_panel();
    QWidget* panel = window_->findChild<QWidget*>("instructorPanel");
    ASSERT_NE(panel, nullptr);
    start("hypoxic");
    EXPECT_TRUE(monitor.alarm_messages().empty()); // values hidden
    EXPECT_EQ(panel_alarm_line(panel), "Alarms: none");
    toggle_vitals();
    EXPECT_EQ(monitor.alarm_messages(), std::vector<std::string>{"SpO2 LOW"});
    EXPECT_EQ(panel_alarm_line(panel), "Alarms: SpO2 LOW");

    // The caption is lit on the whole second and dark half a second later. The test therefore
    // needs the clock to stand on a whole second, or the two frames below would fall in other
    // phases.
    ASSERT_DOUBLE_EQ(clock_.now() - std::floor(clock_.now()), 0.0);
    monitor.frame();
    EXPECT_EQ(monitor.lit_captions(), std::vector<std::string>{"SpO2 %"});
    clock_.advance(0.5);
    monitor.frame();
    EXPECT_TRUE(monitor.lit_captions().empty());
    EXPECT_EQ(monitor.beeps(), 0); // the tone is off at first

    // Switching the tone on makes no sound by itself; the beep is counted when the next frame
    // finds the alarm still standing.
    monitor.set_tone_enabled(true);
    monitor.frame();
    EXPECT_EQ(monitor.beeps(), 1);
    monitor.silence_button()->click();
    EXPECT_EQ(monitor.silence_button()->text(), "Silenced 2:00");
    // 119 of the 120 silent seconds have gone, so the frame adds no beep. One more second ends the
    // silence: the count goes to 2 and the button gets its first text back.
    clock_.advance(119);
    monitor.frame();
    EXPECT_EQ(monitor.beeps(), 1);
    clock_.advance(1);
    monitor.frame();
    EXPECT_EQ(monitor.beeps(), 2);
    EXPECT_EQ(monitor.silence_button()->text(), "Silence Alarms");

    // 85 + 10 = 95 clears the alarm. Taking the 10 off again brings the low value back, but the
    // toggle hides it, and a hidden value raises no alarm on the monitor or in the panel.
    app_->adjust_vital("spo2", 10);
    EXPECT_TRUE(monitor.alarm_messages().empty());
    monitor.frame();
    EXPECT_TRUE(monitor.lit_captions().empty());
    app_->adjust_vital("spo2", -10);
    toggle_vitals();
    EXPECT_TRUE(monitor.alarm_messages().empty());
    EXPECT_EQ(panel_alarm_line(panel), "Alarms: none");
}

// Asked for, by the panel's button and on the interval; the pressure alarms come from the
// reading.
TEST_F(PatientMonitorTest, TheCuffReadsWhenAskedAndOnItsInterval) {
    write_scenario("breath", SCENARIO);
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    toggle_vitals();
    start("breath");
    EXPECT_EQ(monitor.nibp_text(), "NIBP ---/--- (---)");
    clock_.advance(30);
    // A spoken question about the pressure takes a cuff reading too. It is stamped 30 seconds
    // after Start, with a mean of (120 + 2 x 80) / 3 = 93.
    app_->handle_heard_text("what is the blood pressure");
    QCoreApplication::processEvents();
    EXPECT_EQ(monitor.nibp_text(), "NIBP 120/80 (93) 00:00:30");

    app_->open_instructor_panel();
    QWidget* panel = window_->findChild<QWidget*>("instructorPanel");
    ASSERT_NE(panel, nullptr);
    // The systolic falls from 120 to 80 and the diastolic stays at 80. No alarm may follow until
    // the cuff has read it; then the text is 80/80 with a mean of 80, and the systolic alarm is
    // raised.
    app_->adjust_bp(-40);
    EXPECT_TRUE(monitor.alarm_messages().empty()); // not measured yet
    clock_.advance(30);
    QPushButton* cycle = nullptr;
    // The button is found by its visible text, so renaming it breaks this test at the null check
    // below.
    for (auto* b : panel->findChildren<QPushButton*>()) {
        cycle = b->text() == "Cycle NIBP" ? b : cycle;
    }
    ASSERT_NE(cycle, nullptr);
    cycle->click();
    EXPECT_EQ(monitor.nibp_text(), "NIBP 80/80 (80) 00:01:00");
    EXPECT_EQ(monitor.alarm_messages(), (std::vector<std::string>{"NIBP SYS LOW"}));

    auto* interval = panel->findChild<QComboBox*>("nibpInterval");
    ASSERT_NE(interval, nullptr);
    // Looks the entry up by its stored value of 3 minutes and not by its text or position in the
    // list.
    const int three = interval->findData(3);
    ASSERT_GE(three, 0);
    interval->setCurrentIndex(three);
    // Qt sends activated() when the user picks an entry, not when code sets the index, so the test
    // emits it itself.
    emit interval->activated(three);
    EXPECT_EQ(app_->nibp_interval(), 3);
    app_->adjust_bp(40);
    // The last reading and the choice of interval both fall at 60 seconds. 179 more is one second
    // short of three minutes, so the old reading stands at 00:03:59, and the next second brings
    // the new one at 00:04:00.
    clock_.advance(179);
    app_->update_scenario_clock();
    EXPECT_EQ(monitor.nibp_text(), "NIBP 80/80 (80) 00:01:00");
    EXPECT_EQ(monitor.clock_text(), "00:03:59");
    clock_.advance(1);
    app_->update_scenario_clock();
    EXPECT_EQ(monitor.nibp_text(), "NIBP 120/80 (93) 00:04:00");
    EXPECT_TRUE(monitor.alarm_messages().empty());
    // A new Start: no reading, the interval kept.
    start("breath");
    EXPECT_EQ(monitor.nibp_text(), "NIBP ---/--- (---)");
    EXPECT_EQ(app_->nibp_interval(), 3);
}

TEST_F(PatientMonitorTest, NumbersCarryTheirUnitsAndTheScalesAreDrawn) {
    // Leaves out resp_rate, so the RR box has nothing to show, and gives a temperature of 37.2,
    // whose box must be captioned in Celsius.
    write_scenario("warm", R"({
      "baseline": {"pulse": 88, "systolic": 120, "diastolic": 80, "spo2": 97, "etco2": 35,
                   "ecg": "Sinus Rhythm", "temperature": 37.2, "bgl": 100}
    })");
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    toggle_vitals();
    start("warm");
    app_->force_vital("bgl");
    QCoreApplication::processEvents();
    // No rate in the state: the capnogram's box shows dashes.
    EXPECT_EQ(monitor.shown_values(), (Values{{"HR bpm", "88"},
                                              {"SpO2 %", "97"},
                                              {"EtCO2 mmHg", "35"},
                                              {"NIBP mmHg", "---/---"},
                                              {"RR /min", "---"},
                                              {"Temp \u00b0C", "37.2"},
                                              {"BGL mg/dL", "100"}}));
    std::vector<SweepView*> views; // SweepView has no meta-object of its own to find it by
    for (QWidget* child : monitor.findChildren<QWidget*>()) {
        if (auto* view = dynamic_cast<SweepView*>(child)) {
            views.push_back(view);
        }
    }
    ASSERT_EQ(views.size(), 3U);
    // findChildren() lists the children in the order they were added, and the test relies on the
    // ECG being the first of the three sweeps.
    SweepView* ecg = views[0];
    EXPECT_FALSE(monitor.gridlines());
    // Taken before the gridlines go on. It serves twice: the picture with the grid must differ
    // from it, and the white pixels are counted in it without any grid lines among them.
    const QImage plain = ecg->grab().toImage();
    monitor.set_gridlines(true);
    EXPECT_TRUE(ecg->grid());
    EXPECT_NE(plain, ecg->grab().toImage());
    // The calibration bar, white at the left edge, where no trace has been drawn yet.
    int white = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < 30; ++x) {
            const QColor c = plain.pixelColor(x, y);
            // A pixel counts as white when all three channels are above 200, which leaves out the
            // coloured traces and the dark background.
            white += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20);
}

// One rhythm to draw: the file name without its ending, and the values put into the feed as they
// stand. A pulse of 0 also sets the pressure to 0/0.
struct Picture {
    const char* file;
    const char* rhythm;
    int pulse;
    const char* capnogram;
};

// Draws six seconds of each rhythm into the build folder, to be looked at; each picture
// must hold the trace colours where the traces run.
TEST(PatientMonitorPictures, EachRhythmIsDrawn) {
    // This test has no fixture to create the Qt application, and a widget cannot be built without
    // one.
    qt_app();
    const Picture pictures[] = {
        {"sinus", "Normal Sinus Rhythm", 76, ""},
        {"sinus_tachycardia", "Sinus Tachycardia", 128, ""},
        {"sinus_bradycardia", "Sinus Bradycardia", 44, ""},
        {"st_elevation", "Sinus Rhythm with ST Elevation V1-V4", 92, ""},
        {"peaked_t_wide_qrs", "Sinus Bradycardia with Peaked T Waves and Widening QRS", 52, ""},
        {"atrial_fibrillation", "Atrial Fibrillation with Rapid Ventricular Response", 124, ""},
        {"atrial_flutter", "Atrial Flutter", 150, ""},
        {"svt", "SVT", 188, ""},
        {"paced", "Paced Rhythm", 70, ""},
        {"first_degree", "First-Degree AV Block", 64, ""},
        {"wenckebach", "Second-Degree AV Block Type I (Wenckebach)", 56, ""},
        {"mobitz_ii", "Second-Degree AV Block Type II", 48, ""},
        {"third_degree", "Third-Degree AV Block (Junctional Escape)", 38, ""},
        {"junctional_wide", "Junctional Bradycardia with Wide QRS", 44, ""},
        {"ventricular_tachycardia", "Ventricular Tachycardia", 170, ""},
        {"ventricular_fibrillation", "Ventricular Fibrillation", 0, ""},
        {"asystole", "Asystole", 0, ""},
        {"pea", "PEA", 0, ""},
        {"sine_wave", "Sine Wave Pattern", 36, ""},
        {"bronchospasm", "Sinus Tachycardia", 124, "bronchospasm"},
    };
    const auto folder = std::filesystem::path(TARNSIM_TEST_BINARY_DIR) / "monitor_pictures";
    // Saving an image does not create missing folders, so the folder has to exist first.
    std::filesystem::create_directories(folder);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        // A new clock and window for each rhythm, so that no trace of the one before is left in
        // the picture.
        ManualClock clock;
        PatientMonitorWindow monitor(clock, nullptr, {}, nullptr);
        monitor.resize(1024, 640);
        MonitorFeed feed;
        feed.visible = true;
        feed.live = true;
        feed.state = {{"pulse", picture.pulse},
                      {"systolic", picture.pulse ? 118 : 0},
                      {"diastolic", picture.pulse ? 76 : 0},
                      {"spo2", 95},
                      {"etco2", 38},
                      {"ecg", picture.rhythm},
                      {"resp_rate", 20},
                      {"temperature", 98.6},
                      {"capnogram", picture.capnogram}};
        monitor.show_feed(feed);
        monitor.show();
        force_layout(&monitor);
        ASSERT_GT(monitor.width(), 0);
        clock.advance(5.5);
        monitor.frame();
        const QImage image = monitor.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromStdString((folder / picture.file).string() + ".png")));
        int lime = 0;
        // Counts bright green pixels in the top quarter and left half, where the ECG trace runs.
        // The floor of 200 has to be low enough for asystole, whose flat line goes through the
        // same check.
        for (int y = 0; y < image.height() / 4; ++y) {
            for (int x = 0; x < image.width() / 2; ++x) {
                const QColor c = image.pixelColor(x, y);
                lime += c.green() > 150 && c.red() < 100 && c.blue() < 100 ? 1 : 0;
            }
        }
        EXPECT_GT(lime, 200);
    }
}

} // namespace
} // namespace tarn::testing

namespace tarn::testing {
namespace {

// "cpr" and "twelve_lead" change no vitals, so the monitor has to learn of them as interventions.
// "shock" brings back a pulse of 112 and a new rhythm, and that is what ends the compressions.
const char* ARREST = R"({
  "baseline": {"pulse": 0, "etco2": 12, "ecg": "Ventricular Fibrillation", "resp_rate": 0},
  "interventions": [
    {"id": "cpr", "label": "High-quality CPR"},
    {"id": "twelve_lead", "label": "12-lead ECG"},
    {"id": "shock", "label": "Defibrillation, compressions resumed at once",
     "changes": {"ecg": "Sinus Tachycardia with ST elevation II, III, aVF", "pulse": 112}}
  ]
})";

TEST_F(PatientMonitorTest, CompressionsRunFromCprToRoscAndA12LeadPrintsWhenGiven) {
    write_scenario("arrest", ARREST);
    make_app();
    PatientMonitorWindow& monitor = open_monitor();
    toggle_vitals();
    start("arrest");
    EXPECT_FALSE(monitor.cpr_running());
    EXPECT_EQ(monitor.twelve_lead_window(), nullptr);
    app_->give_intervention("cpr"); // changes no vital: the monitor hears of it all the same
    EXPECT_TRUE(monitor.cpr_running());

    app_->give_intervention("shock");
    EXPECT_FALSE(monitor.cpr_running());
    // Given after the shock, so the print must show the new rhythm and not the fibrillation the
    // scenario began with.
    app_->give_intervention("twelve_lead");
    ASSERT_NE(monitor.twelve_lead_window(), nullptr);
    EXPECT_TRUE(monitor.twelve_lead_window()->isVisible());
    const TwelveLead& print = monitor.twelve_lead_window()->view().print();
    EXPECT_EQ(print.rhythm, "sinus tachycardia");
    EXPECT_EQ(print.rate, 112);
    EXPECT_EQ(print.st, "ST elevation II, III, aVF; ST depression I, aVL");
    const QWidget& window = *monitor.twelve_lead_window();
    EXPECT_TRUE(window.screen()->availableGeometry().contains(window.geometry()));
}

} // namespace
} // namespace tarn::testing
