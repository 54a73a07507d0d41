// The instructor panel as the instructor sees it: long labels cut with "…" and buttons
// that grow with the panel, the bleeding-control buttons only where there is bleeding, and
// the readout of every vital whatever the trainees see.
#include "app/eliding_button.h"
#include "app/instructor_panel.h"
#include "app/instructor_readout.h"
#include "app/patient_monitor_window.h"
#include "app_fixture.h"
#include "fit_layout.h"

#include <QHelpEvent>
#include <QToolTip>

namespace tarn::testing {
namespace {

// Chosen to be too wide for a button in a 380 pixel panel and to fit whole at 900.
const std::string LONG_LABEL =
    "Needle decompression, second intercostal space, midclavicular line, left side";

// LONG_LABEL has to stay defined above this string: both are built at run time, in the order they
// appear in the file. The label is pasted into JSON unescaped, so it must not contain quotes or
// backslashes.
const std::string WITH_BLEEDING = std::string(R"({"type": "trauma",
    "baseline": {"pulse": 110, "systolic": 92, "diastolic": 60, "spo2": 94, "etco2": 30,
                 "ecg": "Sinus Tachycardia", "resp_rate": 28, "temperature": 36.1},
    "bleeding_sites": [{"id": "thigh", "location": "left thigh", "controlled_by": ["tourniquet"]}],
    "interventions": [{"id": "ndc", "label": ")") +
                                  LONG_LABEL + R"(", "response": "Okay."}]})";

const char* WITHOUT_BLEEDING = R"({"baseline": {"pulse": 80, "resp_rate": 16}})";

// Compares the full text(), not what is drawn, so a button is found even while its label is cut.
// Returns the first match, or null when there is none.
ElidingButton* button_named(QWidget* panel, const std::string& text) {
    for (auto* button : panel->findChildren<ElidingButton*>()) {
        if (button->text().toStdString() == text) {
            return button;
        }
    }
    return nullptr;
}

// Takes a snapshot by row name, so call it again to see a later value. Without a readout the test
// fails but an empty map comes back, and the lookups that follow yield empty strings instead of
// crashing.
std::map<std::string, std::string> readout_of(QWidget* panel) {
    std::map<std::string, std::string> values;
    auto* view = panel->findChild<ReadoutView*>("instructorReadout");
    EXPECT_NE(view, nullptr);
    if (view != nullptr) {
        for (const ReadoutRow& row : view->rows()) {
            values[row.name] = row.value;
        }
    }
    return values;
}

class PanelFitTest : public AppFixture {
protected:
    QWidget* open_panel() {
        app_->ui().instructor_panel_btn->click();
        // Earlier panels can still be children of the window, so the last match is taken as the
        // one just opened. last() needs at least one match.
        return window_->findChildren<QWidget*>("instructorPanel").last();
    }
};

TEST_F(PanelFitTest, ALongInterventionLabelIsElidedAndItsButtonGrowsWithThePanel) {
    write_scenario("chest", WITH_BLEEDING);
    make_app();
    window_->show();
    start("chest");
    QWidget* panel = open_panel();
    panel->show();
    ElidingButton* button = button_named(panel, LONG_LABEL);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), LONG_LABEL);
    int widths[3] = {};
    int i = 0;
    // Ascending widths, so the three recorded button widths can be compared as a strictly growing
    // series.
    for (int width : {380, 450, 900}) {
        lay_out_at(panel, QSize(width, 600));
        ASSERT_GT(button->width(), 0);
        widths[i++] = button->width();

        const QString shown = button->shown_text();
        if (button->is_elided()) {
            // Dropping the final ellipsis must leave a true beginning of the label: "Needle dec…"
            // becomes "Needle dec".
            EXPECT_TRUE(shown.endsWith(QChar(0x2026)) &&
                        button->text().startsWith(shown.chopped(1)))
                << shown.toStdString();
        }
    }
    EXPECT_TRUE(button_named(panel, LONG_LABEL)->text().toStdString() == LONG_LABEL);
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[1], widths[2]);
    // Narrow again after 900, so the label must be cut anew and not stay whole from the last
    // layout.
    lay_out_at(panel, QSize(380, 600));
    EXPECT_TRUE(button->is_elided()) << "the label is wider than a narrow panel";
    lay_out_at(panel, QSize(900, 600));
    EXPECT_FALSE(button->is_elided()) << "a wide panel shows it whole";
}

// Before any Start the buttons are there, as the Parts have them; a scenario without
// bleeding sites hides them, and pressing one by name still says there is no bleeding.
TEST_F(PanelFitTest, BleedingControlButtonsShowOnlyWhereThereIsBleeding) {
    write_scenario("trauma", WITH_BLEEDING);
    write_scenario("medical", WITHOUT_BLEEDING);
    make_app();
    QWidget* panel = open_panel();
    QWidget* section = panel->findChild<QWidget*>("traumaSection");
    ASSERT_NE(section, nullptr);
    ASSERT_NE(button_named(panel, "Tourniquet Applied"), nullptr);
    // isVisibleTo() asks whether the section would show if the panel did, so the answer does not
    // depend on the panel being on screen.
    EXPECT_TRUE(section->isVisibleTo(panel)) << "no scenario yet";
    // The section starts out visible, so the medical run proves that it gets hidden and the trauma
    // run that it comes back.
    const std::pair<const char*, bool> runs[] = {{"medical", false}, {"trauma", true}};
    for (auto [name, shown] : runs) {
        start(name);
        EXPECT_EQ(section->isVisibleTo(panel), shown) << name;
        // The first panel must follow the change of scenario while open; this one must get the
        // right state as it is built.
        QWidget* later = open_panel();
        EXPECT_EQ(later->findChild<QWidget*>("traumaSection")->isVisibleTo(later), shown)
            << "a panel opened now: " << name;
    }
    start("medical");
    // Drops what the starts wrote, so the click's message is the only entry compared. click()
    // works on a hidden button as long as it is enabled.
    transcript_.clear();
    button_named(panel, "Tourniquet Applied")->click();
    EXPECT_EQ(transcript_,
              std::vector<std::string>{"\n[No bleeding sites defined in this scenario]\n"});
}

TEST_F(PanelFitTest, TheReadoutShowsEveryVitalLiveAndWhatTheTraineesSee) {
    write_scenario("trauma", WITH_BLEEDING);
    make_app();
    QWidget* panel = open_panel();
    EXPECT_EQ(readout_of(panel)["Patient"], "no scenario started");
    start("trauma");
    auto values = readout_of(panel);
    EXPECT_EQ(values["Pulse"], "110");
    EXPECT_EQ(values["BP"], "92/60");
    // The scenario gives no value for this one, and the row stays with dashes instead of
    // vanishing.
    EXPECT_EQ(values["BGL"], "--");
    EXPECT_EQ(values["Resp rate"], "28");
    EXPECT_EQ(values["Temperature"], "36.1");
    EXPECT_EQ(values["Trainees see"], "hidden") << "the instructor's own values all the same";
    EXPECT_EQ(values["Patient Monitor"], "not open");

    app_->adjust_vital("pulse", 5);
    // `values` was taken before the adjustment and still holds 110, so the readout is read again:
    // 110 + 5 = 115.
    EXPECT_EQ(readout_of(panel)["Pulse"], "115") << "live";
    app_->ui().vitals_toggle_btn->click();
    // Respiratory rate and temperature are missing from this line, though the instructor's own
    // rows above include both.
    EXPECT_EQ(readout_of(panel)["Trainees see"],
              "PULSE: 115  BP: 92/60  BGL: --  SPO2: 94  ETCO2: 30  ECG: Sinus Tachycardia");
    app_->open_patient_monitor();
    const std::string monitor = readout_of(panel)["Patient Monitor"];
    EXPECT_NE(monitor.find("HR bpm 115"), std::string::npos) << monitor;
    EXPECT_NE(monitor.find("RR /min 28"), std::string::npos) << monitor;
    app_->ui().vitals_toggle_btn->click();
    // With the vitals hidden again, an open monitor reads "blank", which is distinct from "not
    // open" before it was opened.
    EXPECT_EQ(readout_of(panel)["Patient Monitor"], "blank");
    EXPECT_EQ(readout_of(panel)["Trainees see"], "hidden");
}

TEST(ReadoutRowsTest, MonitorVitalsFirstThenTheRestOfTheStateInKeyOrder) {
    // Mixes the kinds of value a state can hold: 98.0 keeps its decimal, 99 gains none, and a null
    // diastolic shows the same dashes as a key that is absent. zeta is given before capnogram here
    // but must come out after it.
    const VitalState state = {{"pulse", 98.0},
                              {"systolic", 120},
                              {"diastolic", nullptr},
                              {"zeta", "x"},
                              {"capnogram", "bronchospasm"},
                              {"temperature", 99},
                              {"ecg", "NSR"}};
    const std::vector<ReadoutRow> rows = readout_rows(state, {});
    std::vector<std::string> names;
    for (const auto& row : rows) {
        names.push_back(row.name + "=" + row.value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Pulse=98.0", "BP=120/--", "BGL=--", "SpO2=--",
                                               "EtCO2=--", "ECG=NSR", "Resp rate=--",
                                               "Temperature=99", "capnogram=bronchospasm", "zeta=x",
                                               "Trainees see=hidden", "Patient Monitor=not open"}));
}

} // namespace
} // namespace tarn::testing
