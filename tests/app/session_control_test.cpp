#include "app_fixture.h"
#include "scenario/catalogue.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace tarn::testing {
namespace {

const char* CHEST_PAIN = R"({
  "dispatch": "Medic 7, respond to 14 Elm St for a 58-year-old male with \"crushing\" chest pain.",
  "instructor_notes": "Expect 12-lead and aspirin.",
  "baseline": {"pulse": 98, "systolic": 150, "diastolic": 92, "bgl": 110, "spo2": 94.0,
               "etco2": 35, "ecg": "Sinus Tachycardia", "resp_rate": 22}
})";

using SessionControlTest = AppFixture;

TEST_F(SessionControlTest, StartWritesDispatchAndNotesAndSpeaksTheDispatch) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    EXPECT_EQ(transcript_,
              (std::vector<std::string>{
                  "\n========== SCENARIO START ==========\n",
                  "DISPATCH: Medic 7, respond to 14 Elm St for a 58-year-old male with "
                  "\"crushing\" chest pain.\n",
                  "[INSTRUCTOR NOTES]: Expect 12-lead and aspirin.\n"}));
    EXPECT_EQ(speech_.spoken,
              (std::vector<Spoken>{{"Medic 7, respond to 14 Elm St for a 58-year-old male with "
                                    "\"crushing\" chest pain.",
                                    "female"}}));
    EXPECT_EQ(records_,
              (std::vector<std::string>{"[T] SCENARIO STARTED - chest - Agency: Test Agency"}));
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(session.scenario_name, "chest");
    EXPECT_EQ(session.state.at("resp_rate"), 22);
    EXPECT_EQ(*session.scenario_start_time, 5000.0);
    EXPECT_TRUE(messages_.boxes.empty());
}

TEST_F(SessionControlTest, StartWithoutDispatchOrNotesWritesAnEmptyDispatch) {
    write_scenario("bare", R"({"instructor_notes": "", "dispatch": 911})");
    make_app();
    start("bare");
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n========== SCENARIO START ==========\n",
                                                     "DISPATCH: \n"}));
    EXPECT_EQ(speech_.spoken, (std::vector<Spoken>{{"", "female"}}));
}

TEST_F(SessionControlTest, FailedStartsShowTheirBoxAndChangeNothing) {
    write_scenario("good", CHEST_PAIN);
    write_scenario("broken", R"({"dispatch": )");
    write_scenario("list", R"([1, 2])");
    write_scenario("bom", "\xEF\xBB\xBF{}");
    write_scenario("gone", "{}");
    make_app();
    app_->ui().start_btn->click();
    start("good");
    clock_.advance(30);
    std::filesystem::remove(resources() / "scenarios" / "gone.json");
    transcript_.clear();
    speech_.spoken.clear();
    records_.clear();

    for (const char* name : {"broken", "list", "bom", "gone"}) {
        start(name);
    }
    ASSERT_EQ(messages_.boxes.size(), 5u);
    EXPECT_EQ(messages_.boxes[0],
              (Box{MessageKind::Warning, "Warning", "Select a scenario first"}));
    for (std::size_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(messages_.boxes[i].title, "Error");
        EXPECT_EQ(messages_.boxes[i].text.rfind("Could not load scenario:\n", 0), 0u)
            << messages_.boxes[i].text;
        EXPECT_EQ(messages_.boxes[i].text.find('\n', 25), std::string::npos);
    }
    auto gone_path = path_to_utf8((resources() / "scenarios" / "gone.json").make_preferred());
    EXPECT_EQ(messages_.boxes[4],
              (Box{MessageKind::Error, "Error", "Scenario file not found:\n" + gone_path}));
    EXPECT_TRUE(transcript_.empty());
    EXPECT_TRUE(speech_.spoken.empty());
    EXPECT_TRUE(records_.empty());
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(session.scenario_name, "good");
    EXPECT_EQ(*session.scenario_start_time, 5000.0);
    EXPECT_EQ(session.state.at("pulse"), 98);
}

TEST_F(SessionControlTest, StartWhileRunningBeginsAfreshWithoutAnEndRecord) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    clock_.advance(100);
    app_->pause();
    start("chest");
    auto session = app_->session_snapshot();
    EXPECT_TRUE(session.running);
    EXPECT_EQ(*session.scenario_start_time, 5100.0);
    EXPECT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[1], "[T] SCENARIO STARTED - chest - Agency: Test Agency");
}

TEST_F(SessionControlTest, PauseAndEndWriteTheirLinesAndEndRecordsOnce) {
    write_scenario("chest", CHEST_PAIN);
    write_scenario("other", "{}");
    make_app();
    app_->ui().pause_btn->click();
    app_->ui().end_btn->click();
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n[SCENARIO PAUSED]\n",
                                                     "\n========== SCENARIO END ==========\n"}));
    EXPECT_TRUE(records_.empty());

    start("chest");
    select("other");
    clock_.advance(754.9);
    app_->ui().pause_btn->click();
    app_->ui().end_btn->click();
    app_->ui().end_btn->click();
    EXPECT_EQ(records_.back(), "[T] SCENARIO ENDED - chest - Duration: 12m - Agency: Test Agency");
    EXPECT_EQ(records_.size(), 2u);
    auto session = app_->session_snapshot();
    EXPECT_FALSE(session.running);
    EXPECT_FALSE(session.scenario_start_time.has_value());
    EXPECT_EQ(session.scenario_name, "chest");
    EXPECT_EQ(session.state.at("pulse"), 98);
}

TEST_F(SessionControlTest, MonitorRowShowsValuesOnlyWhenRevealedAndKeepsTheSetting) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"PULSE: ---", "BP: ---/---", "BGL: ---",
                                                         "SPO2: ---", "ETCO2: ---", "ECG: ---"}));
    app_->ui().vitals_toggle_btn->click();
    EXPECT_EQ(monitor_texts(), (std::vector<std::string>{"PULSE: --", "BP: --/--", "BGL: --",
                                                         "SPO2: --", "ETCO2: --", "ECG: --"}));
    EXPECT_EQ(app_->ui().vitals_toggle_btn->text(), "Vitals Display: VISIBLE");
    start("chest");
    app_->pause();
    app_->end();
    EXPECT_EQ(monitor_texts(),
              (std::vector<std::string>{"PULSE: 98", "BP: 150/92", "BGL: 110", "SPO2: 94.0",
                                        "ETCO2: 35", "ECG: Sinus Tachycardia"}));
    app_->ui().vitals_toggle_btn->click();
    EXPECT_EQ(monitor_texts()[0], "PULSE: ---");
    EXPECT_EQ(app_->ui().vitals_toggle_btn->text(), "Vitals Display: HIDDEN");
    EXPECT_EQ(transcript_.front(), "\n[VITALS DISPLAY: VISIBLE]\n");
    EXPECT_EQ(transcript_.back(), "\n[VITALS DISPLAY: HIDDEN]\n");
}

TEST_F(SessionControlTest, MicButtonFlipsTextColourAndLines) {
    make_app();
    QPushButton* mic = app_->ui().mic_mute_btn;
    mic->click();
    EXPECT_TRUE(app_->mic_muted());
    EXPECT_EQ(mic->text(), "Mic: MUTED");
    EXPECT_NE(mic->styleSheet().indexOf("red"), -1);
    mic->click();
    EXPECT_FALSE(app_->mic_muted());
    EXPECT_EQ(mic->text(), "Mic: LIVE");
    EXPECT_NE(mic->styleSheet().indexOf("green"), -1);
    EXPECT_EQ(transcript_, (std::vector<std::string>{"\n[MIC MUTED]\n", "\n[MIC LIVE]\n"}));
}

TEST_F(SessionControlTest, ClosingWritesOnlyTheCloseRecord) {
    write_scenario("chest", CHEST_PAIN);
    make_app();
    start("chest");
    clock_.advance(125.5);
    window_->close();
    EXPECT_EQ(records_.back(), "[T] APP CLOSED - Session Duration: 2m - Agency: Test Agency");
    EXPECT_EQ(records_.size(), 2u);
}

TEST_F(SessionControlTest, TranscriptKeepsEverythingAndFollowsTheEnd) {
    make_app();
    app_->ui().output->setPlainText("typed by the user");
    for (int i = 0; i < 60; ++i) {
        app_->pause();
    }
    QString text = app_->ui().output->toPlainText();
    EXPECT_TRUE(text.startsWith("typed by the user\n[SCENARIO PAUSED]"));
    EXPECT_EQ(text.count("[SCENARIO PAUSED]"), 60);
}

} // namespace
} // namespace tarn::testing
