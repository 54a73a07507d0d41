/*
 * Drives the instructor's panel as a user would: a test finds a button by its text, clicks it and
 * looks at what reached the application. The effects are read from the fixture's transcript_ and
 * speech_, from the session snapshot and from the panel's own widgets. A scenario must be written
 * before it can be started, and some tests build the panel before the start on purpose, because an
 * open panel has to follow the running scenario. Panels are children of the main window, so
 * destroying that window takes them with it.
 */
#include "app/instructor_panel.h"
#include "app_fixture.h"
#include "fit_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>

namespace tarn::testing {
namespace {

// The tests rely on these values. The only bleeding site yields to a pressure dressing, so a
// tourniquet finds no match; only the head has a pain response, so an arm shows no findings; and a
// progression adds 1 to the pulse.
const char* SCENARIO = R"({
  "type": "trauma",
  "dispatch": "Medic 3, fall.",
  "baseline": {"pulse": 100, "systolic": 120, "diastolic": 80, "bgl": 90, "spo2": 95,
               "etco2": 35, "ecg": "Sinus Rhythm"},
  "bystander": {"name": "Ann", "info": "He fell."},
  "pain_response": {"head": "My head!"},
  "bleeding_sites": [{"id": 1, "location": "scalp", "controlled_by": ["pressure dressing"]}],
  "progression": {"changes": {"pulse": 1}}
})";

// Compares the full text, so "Pulse" does not find "+ Pulse". Labels are not searched, which
// matters for "Patient Monitor", the text of both a heading and a button. If several buttons had
// the same text the first found would be returned, and without a match the result is null.
QPushButton* find_button(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Gives the row and column within the grid of the button's own section, so buttons of different
// sections can both be at 0, 0. The button must not be null. If its parent's layout is not a grid,
// the cast gives null, the loop does not run and the result is -1, -1.
std::pair<int, int> grid_position(QPushButton* button) {
    auto* grid = qobject_cast<QGridLayout*>(button->parentWidget()->layout());
    int row = -1, column = -1, row_span = 0, column_span = 0;
    for (int i = 0; grid && i < grid->count(); ++i) {
        if (grid->itemAt(i)->widget() == button) {
            grid->getItemPosition(i, &row, &column, &row_span, &column_span);
        }
    }
    return {row, column};
}

using InstructorPanelTest = AppFixture;

TEST_F(InstructorPanelTest, SectionsAndButtonsStandInTheirOrderAndPlaces) {
    make_app();
    // No scenario has been started, so this is the panel with its fixed sections alone.
    QWidget* panel = build_instructor_panel(*app_, window_.get());
    EXPECT_EQ(panel->windowTitle(), "Instructor Panel");
    EXPECT_EQ(panel->size(), QSize(450, 700));
    EXPECT_EQ(panel->minimumSize(), QSize(380, 400));
    // The panel has a parent and is still a window of its own: the parent is there for ownership
    // and stacking, not for placing it inside the main window.
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), window_.get());

    // Takes the text of each label in the panel, so a new label anywhere in it changes this list.
    // "Alarms: none" is such a label and not a button.
    QStringList headings;
    for (auto* label : panel->findChildren<QLabel*>()) {
        headings << label->text();
    }
    EXPECT_EQ(headings, (QStringList{"Scenario Info", "Scenario Control", "Display & Mic Controls",
                                     "Patient Monitor", "Alarms: none", "Trauma Interventions",
                                     "History (Ask the Patient)",
                                     "Rapid Trauma Exam (Force Region)", "Adjust Vitals",
                                     "Speak Vitals", "Quick Patient Responses", "Session Record"}));
    struct Place {
        const char* text;
        int row;
        int column;
    };
    // Rows and columns start again at 0 in each section. History has two columns, so its
    // thirteenth question, at index 12, lands in row 6, column 0. The exam has three, so the ninth
    // region, "L Arm", stands at 2, 2.
    const Place places[] = {
        {"Dispatch", 0, 0},
        {"Bystander", 1, 0},
        {"Resume", 0, 0},
        {"Toggle Vitals Display", 0, 0},
        {"Toggle Mic Mute", 0, 1},
        {"Patient Monitor", 1, 0},
        {"Show 12-lead", 1, 1},
        {"Voice Settings", 2, 0},
        {"Microphone Check", 2, 1},
        {"Tourniquet Applied", 0, 0},
        {"Pressure Dressing Applied", 0, 1},
        {"Chief complaint", 0, 0},
        {"Onset", 0, 1},
        {"Orientation", 6, 0},
        {"Head", 0, 0},
        {"Neck", 0, 1},
        {"Chest", 0, 2},
        {"Abdomen", 1, 0},
        {"Pelvis", 1, 1},
        {"R Leg", 1, 2},
        {"L Leg", 2, 0},
        {"R Arm", 2, 1},
        {"L Arm", 2, 2},
        {"+ Pulse", 0, 0},
        {"- Pulse", 0, 1},
        {"+ BP", 1, 0},
        {"- BP", 1, 1},
        {"+ BGL", 2, 0},
        {"- BGL", 2, 1},
        {"+ SpO2", 3, 0},
        {"- SpO2", 3, 1},
        {"+ ETCO2", 4, 0},
        {"- ETCO2", 4, 1},
        {"+ RR", 5, 0},
        {"- RR", 5, 1},
        {"+ DBP", 6, 0},
        {"- DBP", 6, 1},
        {"Pulse", 0, 0},
        {"BP", 0, 1},
        {"BGL", 1, 0},
        {"SpO2", 1, 1},
        {"ETCO2", 2, 0},
        {"ECG", 2, 1},
        {"Yes", 0, 0},
        {"No", 0, 1},
        {"I Don't Know", 1, 0},
        {"It Hurts", 1, 1},
        {"I'm Not Sure", 2, 0},
    };
    for (const auto& place : places) {
        QPushButton* button = find_button(panel, place.text);
        ASSERT_NE(button, nullptr) << place.text;
        EXPECT_EQ(grid_position(button), std::make_pair(place.row, place.column)) << place.text;
    }
    QPushButton* force = find_button(panel, "Force Progression");
    ASSERT_NE(force, nullptr);
    // Asks only that the button stands below the last pair of vitals. Outside a grid its row would
    // be -1, and that would fail here too.
    EXPECT_GT(grid_position(force).first, grid_position(find_button(panel, "- DBP")).first);
    for (const char* text : {"Save Transcript", "Debrief", "Sessions Folder", "Class Overview"}) {
        EXPECT_NE(find_button(panel, text), nullptr) << text;
    }
    // 13 history questions, Resume, Cycle NIBP, Show 12-lead, Voice Settings, Microphone Check
    EXPECT_EQ(panel->findChildren<QPushButton*>().size(), 64);
    // Deleting a child takes it off its parent's list, so the main window does not delete it
    // again. If an assertion ends the test earlier, the window still owns the panel and frees it.
    delete panel;
}

TEST_F(InstructorPanelTest, EachButtonCallsItsOperationWithItsArgument) {
    write_scenario("fall", SCENARIO);
    make_app();
    start("fall");
    QWidget* panel = build_instructor_panel(*app_, window_.get());
    // One click and what it must cause: the exact transcript lines, the exact speech with its
    // voice and, when vital is set, the value of that vital afterwards. A null vital means that
    // the state is not looked at.
    struct Press {
        const char* text;
        std::vector<std::string> transcript;
        std::vector<Spoken> spoken;
        const char* vital = nullptr;
        int value = 0;
    };
    // The order matters, because the presses share one session. Pulse goes from 100 to 105 and
    // back, Force Progression makes it 101, and so the later "Pulse" button has to say 101. Each
    // plus is followed by its minus, which brings the vital back to its baseline for the speaking
    // buttons.
    const Press presses[] = {
        {"Dispatch", {"\nDISPATCH: Medic 3, fall.\n"}, {{"Medic 3, fall.", "female"}}},
        {"Bystander", {"\nBYSTANDER (Ann): He fell.\n"}, {{"He fell.", "female"}}},
        {"Resume", {"\n[NOTHING TO RESUME - no paused scenario]\n"}, {}},
        {"Onset",
         {"\nINSTRUCTOR ASKED: Onset\n", "PATIENT: I'm not sure.\n"},
         {{"I'm not sure.", "male"}}},
        {"Toggle Vitals Display", {"\n[VITALS DISPLAY: VISIBLE]\n"}, {}},
        {"Toggle Mic Mute", {"\n[MIC MUTED]\n"}, {}},
        {"Tourniquet Applied",
         {"\n[TOURNIQUET applied - no matching uncontrolled site found]\n"},
         {}},
        {"Pressure Dressing Applied",
         {"\n[PRESSURE DRESSING APPLIED to scalp - BLEEDING CONTROLLED]\n"},
         {}},
        {"Head", {"PATIENT: My head!\n"}, {{"My head!", "male"}}},
        {"L Arm",
         {"[EXAM - LEFT_ARM]: No significant findings.\n"},
         {{"No, that doesn't hurt.", "male"}}},
        {"+ Pulse", {}, {}, "pulse", 105},
        {"- Pulse", {}, {}, "pulse", 100},
        {"+ BP", {}, {}, "systolic", 130},
        {"- BP", {}, {}, "systolic", 120},
        {"+ BGL", {}, {}, "bgl", 100},
        {"- BGL", {}, {}, "bgl", 90},
        {"+ SpO2", {}, {}, "spo2", 96},
        {"- SpO2", {}, {}, "spo2", 95},
        {"+ ETCO2", {}, {}, "etco2", 36},
        {"- ETCO2", {}, {}, "etco2", 35},
        {"+ DBP", {}, {}, "diastolic", 85},
        {"- DBP", {}, {}, "diastolic", 80},
        {"Force Progression",
         {"\n[PATIENT CONDITION CHANGING - vitals progressed]\n"},
         {},
         "pulse",
         101},
        {"Pulse", {}, {{"Pulse 101", "female"}}},
        {"BP", {}, {{"Blood pressure 120 over 80", "female"}}},
        {"BGL", {}, {{"Blood sugar 90", "female"}}},
        {"SpO2", {}, {{"SpO2 95", "female"}}},
        {"ETCO2", {}, {{"End tidal CO2 35", "female"}}},
        {"ECG", {}, {{"Rhythm Sinus Rhythm", "female"}}},
        {"Yes", {"PATIENT: Yes.\n"}, {{"Yes.", "male"}}},
        {"No", {"PATIENT: No.\n"}, {{"No.", "male"}}},
        {"I Don't Know", {"PATIENT: I don't know.\n"}, {{"I don't know.", "male"}}},
        {"It Hurts", {"PATIENT: It hurts.\n"}, {{"It hurts.", "male"}}},
        {"I'm Not Sure", {"PATIENT: I'm not sure.\n"}, {{"I'm not sure.", "male"}}},
    };
    for (const auto& press : presses) {
        // Emptied before each click, so the comparisons below see the output of this button alone
        // and also catch a line too many.
        transcript_.clear();
        speech_.spoken.clear();
        QPushButton* button = find_button(panel, press.text);
        ASSERT_NE(button, nullptr) << press.text;
        button->click();
        EXPECT_EQ(transcript_, press.transcript) << press.text;
        EXPECT_EQ(speech_.spoken, press.spoken) << press.text;
        if (press.vital) {
            EXPECT_EQ(app_->session_snapshot().state.at(press.vital), press.value) << press.text;
        }
    }
    EXPECT_TRUE(messages_.boxes.empty());
    // Each toggle was pressed once in the loop, so the main window's own buttons must now show the
    // changed state.
    EXPECT_EQ(app_->ui().vitals_toggle_btn->text(), "Vitals Display: VISIBLE");
    EXPECT_EQ(app_->ui().mic_mute_btn->text(), "Mic: MUTED");
    // The panel's button keeps its fixed text. Only the one in the main window tells the state.
    EXPECT_EQ(find_button(panel, "Toggle Mic Mute")->text(), "Toggle Mic Mute");
    delete panel;
}

TEST_F(InstructorPanelTest, PanelsOpenIndependentlyAndCloseWithTheMainWindow) {
    write_scenario("fall", SCENARIO);
    make_app();
    start("fall");
    // A second click opens another panel instead of bringing the first one forward.
    app_->ui().instructor_panel_btn->click();
    app_->ui().instructor_panel_btn->click();
    auto panels = window_->findChildren<QWidget*>("instructorPanel");
    ASSERT_EQ(panels.size(), 2);
    find_button(panels[0], "+ Pulse")->click();
    find_button(panels[1], "+ Pulse")->click();
    // Both panels work on the same session: 100, plus 5 from the one and 5 from the other.
    EXPECT_EQ(app_->session_snapshot().state.at("pulse"), 110);
    // A QPointer turns null when its widget is destroyed, so the test can ask about the panel at
    // the end without touching freed memory.
    QPointer<QWidget> survivor = panels[1];
    panels[0]->close();
    // A widget that deletes itself on closing does so through a posted event, and no event loop is
    // running here to handle it. Without this line the closed panel would still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window_->findChildren<QWidget*>("instructorPanel").size(), 1);
    find_button(survivor, "- Pulse")->click();
    EXPECT_EQ(app_->session_snapshot().state.at("pulse"), 105);
    app_.reset();
    // The surviving panel is a child of this window and has to be destroyed with it.
    window_.reset();
    EXPECT_TRUE(survivor.isNull());
}

TEST_F(InstructorPanelTest, WheelOverAPanelScrollsThatPanelOnly) {
    make_app();
    window_->resize(700, 500);
    window_->show();
    app_->ui().instructor_panel_btn->click();
    QWidget* panel = window_->findChild<QWidget*>("instructorPanel");
    ASSERT_NE(panel, nullptr);
    auto* area = panel->findChild<QScrollArea*>("panelScroll");
    // The scroll bar has no dependable range until the layouts have run. The panel is laid out at
    // its present size, so its content stays taller than the viewport.
    lay_out_at(panel, panel->size());
    ASSERT_GT(area->verticalScrollBar()->maximum(), 0) << "the panel's content is taller than it";
    // Qt counts 120 units for one notch of a common wheel, so -240 is two notches down.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -240), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to a button deep inside the panel and not to the scroll area, as when the pointer rests
    // on a button. The scrolling must work from there as well.
    QCoreApplication::sendEvent(find_button(panel, "Head"), &down);
    int step = area->viewport()->height() / 10;
    // A notch moves a tenth of the viewport's height: with 600 pixels, two notches make 120. The
    // bar stops at its maximum, so a short way left to scroll is allowed for.
    EXPECT_EQ(area->verticalScrollBar()->value(),
              std::min(2 * step, area->verticalScrollBar()->maximum()));
    // The main window was made small, and its own scroll area must not move with the panel's.
    EXPECT_EQ(app_->ui().scroll->verticalScrollBar()->value(), 0);
}

// The labels' texts in the order found. Comparing the full list before, during and after a
// scenario shows both that a section appeared and that nothing else moved.
QStringList headings_of(QWidget* panel) {
    QStringList headings;
    for (auto* label : panel->findChildren<QLabel*>()) {
        headings << label->text();
    }
    return headings;
}

// The section follows the running scenario: built with the panel, rebuilt at every Start,
// absent for a scenario without interventions.
TEST_F(InstructorPanelTest, InterventionButtonsFollowTheRunningScenario) {
    write_scenario("fall", SCENARIO);
    // The first intervention acts later and has no response, while the second has a response and
    // no delayed change. The second is the one clicked below, because it gives a patient's line at
    // once.
    write_scenario("chest", R"({"baseline": {"pulse": 50},
        "interventions": [{"id": "o2", "label": "Oxygen", "delayed": [{"changes": {"pulse": 1}}]},
                          {"id": "asa", "label": "Aspirin 324 mg", "response": "Okay."}]})");
    make_app();
    QWidget* panel = build_instructor_panel(*app_, window_.get());
    // Taken before any start, this is the list the panel must return to when a scenario without
    // interventions runs.
    const QStringList fixed = headings_of(panel);
    start("chest");
    // The new section is expected directly below the trauma interventions, with the rest in its
    // old order.
    QStringList with = fixed;
    with.insert(with.indexOf("Trauma Interventions") + 1, "Scenario Interventions");
    EXPECT_EQ(headings_of(panel), with);
    QPushButton* oxygen = find_button(panel, "Oxygen");
    QPushButton* aspirin = find_button(panel, "Aspirin 324 mg");
    ASSERT_NE(oxygen, nullptr);
    ASSERT_NE(aspirin, nullptr);
    EXPECT_LT(grid_position(oxygen).first, grid_position(aspirin).first) << "file order";
    QWidget* second = build_instructor_panel(*app_, window_.get());
    EXPECT_NE(find_button(second, "Oxygen"), nullptr) << "a panel opened later has them too";

    // Drops what the start itself wrote and said, so that only the click is compared.
    transcript_.clear();
    speech_.spoken.clear();
    aspirin->click();
    EXPECT_EQ(transcript_,
              (std::vector<std::string>{"\nINTERVENTION: Aspirin 324 mg\n", "PATIENT: Okay.\n"}));
    EXPECT_EQ(speech_.spoken, (std::vector<Spoken>{{"Okay.", "male"}}));

    // The start rebuilds the section in both open panels. The pointers to the oxygen and aspirin
    // buttons must not be used from here on, so the buttons are looked up again by their text.
    start("fall");
    EXPECT_EQ(headings_of(panel), fixed);
    EXPECT_EQ(find_button(panel, "Oxygen"), nullptr);
    EXPECT_EQ(find_button(second, "Oxygen"), nullptr);
    delete second;
    delete panel;
}

// Counts how often the watched widget is raised. Qt sends a widget a ZOrderChange event when it is
// raised, and the comparison adds 1 for that event and 0 for others. The filter returns false, so
// the events still reach the widget.
class RaiseRecorder : public QObject {
public:
    int raised = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        raised += event->type() == QEvent::ZOrderChange;
        return false;
    }
};

TEST_F(InstructorPanelTest, PanelsStayAboveTheMainWindowWhenItIsActivated) {
    make_app();
    window_->show();
    app_->ui().instructor_panel_btn->click();
    app_->ui().instructor_panel_btn->click();
    auto panels = window_->findChildren<QWidget*>("instructorPanel");
    ASSERT_EQ(panels.size(), 2);
    RaiseRecorder recorders[2];
    for (int i = 0; i < 2; ++i) {
        // A widget has a window handle only once its native window exists. Opening the panel must
        // have created it, and the next line reads through it.
        ASSERT_NE(panels[i]->windowHandle(), nullptr);
        EXPECT_EQ(panels[i]->windowHandle()->transientParent(), window_->windowHandle());
        EXPECT_EQ(panels[i]->windowType(), Qt::Dialog) << "transient for window managers";
        EXPECT_FALSE(panels[i]->isModal());
        panels[i]->installEventFilter(&recorders[i]);
    }
    // One panel stays visible and one is hidden, so a single activation tests both sides of the
    // rule.
    panels[1]->hide();
    // The activation is sent by hand, so the test does not depend on a window system that grants
    // focus.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window_.get(), &activate);
    // Exactly one raise for one activation: the filter was installed after the panels opened, so
    // their opening is not counted.
    EXPECT_EQ(recorders[0].raised, 1);
    EXPECT_EQ(recorders[1].raised, 0) << "a hidden panel is not brought back";
    panels[0]->removeEventFilter(&recorders[0]);
    panels[1]->removeEventFilter(&recorders[1]);
}

} // namespace
} // namespace tarn::testing
