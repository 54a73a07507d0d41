// Every value of two full scenarios, one at a time, replaced by a value of each other kind
// (null, number, text, list, object, true), and the whole exercise run on it through the
// application object: Start, the monitor row, every question, body region and replay, the
// Vitals Control actions, bleeding control, forced progression, interventions and the timed
// workers. A wrong kind may cost its value, never the session: nothing throws, Start still
// starts, and the program still answers afterwards.
#include "app_fixture.h"
#include "voice/triggers.h"

#include <QComboBox>
#include <QCoreApplication>

namespace tarn::testing {
namespace {

const char* const MEDICAL = R"({
  "type": "medical", "dispatch": "Chest pain.", "instructor_notes": "Notes.",
  "baseline": {"pulse": 90, "systolic": 130, "diastolic": 80, "bgl": 110, "spo2": 97.5,
               "etco2": 38, "ecg": "Sinus Rhythm"},
  "baseline_vitals": {"pulse": 60},
  "assessment": {"symptoms": "It hurts.", "onset": "An hour ago.", "provocation": "Moving.",
                 "quality": "Pressure.", "radiation": "Left arm.", "severity": "Eight.",
                 "time": "Worse.", "history": "None.", "medications": "Aspirin.",
                 "allergies": "None.", "last_oral": "Lunch.", "events": "Walking.",
                 "orientation": "Tuesday."},
  "pain_response": {"chest": "Ow.", "head": "Fine."},
  "wounds_by_region": {"chest": "Bruise.", "extremities": {"right_leg": "Scrape."}},
  "bystander": {"name": "Wife", "info": "He collapsed."},
  "progression": {"interval": 2, "changes": {"pulse": "+5", "systolic": -4, "ecg": "VT"}},
  "interventions": [
    {"id": "asa", "label": "Aspirin", "spoken_forms": ["i'm giving you aspirin"],
     "changes": {"pulse": -2}, "response": "Okay.", "answers": {"time": "Better."},
     "findings": {"chest": "Clear."}, "wrong": "Because.",
     "delayed": [{"after_seconds": 1, "changes": {"systolic": "+4"}, "response": "Better."}],
     "progression": [{"time": 1, "changes": {"pulse": 1}}]},
    {"id": "stop", "progression": "stop"}]
})";

const char* const TRAUMA = R"({
  "type": "trauma", "dispatch": "Fall.",
  "baseline": {"pulse": 110, "systolic": 100, "diastolic": 60, "spo2": 95},
  "bleeding_sites": [{"id": "thigh", "location": "left thigh", "severity": "uncontrolled",
                      "controlled_by": ["tourniquet", "pressure dressing"],
                      "on_controlled_response": "That helps."},
                     {"id": 2, "severity": "uncontrolled", "controlled_by": "tourniquet"}],
  "decomposition": {"enabled": true, "trigger_after_seconds": 1, "tick_seconds": 1,
                    "vitals_drift_per_tick": {"pulse": 2, "systolic": -3, "spo2": -0.5}},
  "decompensation": {"enabled": false},
  "loc_changes": {"deteriorate_after_seconds": 2,
                  "stages": {"deteriorating": "So tired.", "unresponsive": ""}},
  "progression": [{"time": 0, "changes": {"pulse": 1}}, {"time": 3, "changes": {"bgl": "-10"}}],
  "interventions": [{"id": "binder", "controls_bleeding": ["thigh", 2], "decompensation": "halt"},
                    {"id": "again", "decompensation": "restart"}]
})";

const Json REPLACEMENTS[] = {nullptr, 7, "text", Json::array({1, "a"}), Json{{"k", 1}}, true};

// Every place in `value` below the top: each member of each object, each item of each list.
void collect_places(const Json& value, const Json::json_pointer& at,
                    std::vector<Json::json_pointer>& places) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            places.push_back(at / key);
            collect_places(member, at / key, places);
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            places.push_back(at / i);
            collect_places(value[i], at / i, places);
        }
    }
}

class WrongKindsTest : public AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The whole exercise on the scenario `name`, as an instructor and a trainee would run it.
    void exercise(const std::string& name) {
        start(name);
        ASSERT_TRUE(app_->session_snapshot().running) << "Start refused";
        app_->toggle_vitals_visibility();
        // Questions come from the listen worker's handling, which catches what they throw.
        for (const TriggerCategory& category : TRIGGERS) {
            app_->handle_heard_text(std::string(category.phrases.front()));
        }
        for (const VitalRequestTest& request : VITAL_REQUEST_TESTS) {
            app_->handle_heard_text(std::string(request.phrases.front()));
        }
        for (std::string_view region : BODY_REGIONS) {
            app_->respond_exam_region(std::string(region));
        }
        app_->speak_dispatch();
        app_->speak_bystander();
        QComboBox* controls = app_->ui().control_combo;
        for (int i = 0; i < controls->count(); ++i) {
            controls->setCurrentIndex(i);
            app_->apply_control();
        }
        app_->force_progression();
        for (const auto& [id, label] : app_->intervention_buttons()) {
            app_->give_intervention(id);
        }
        app_->handle_heard_text("i'm giving you aspirin");
        for (double seconds : {0.0, 1.0, 2.0, 3.0, 5.0, 130.0}) {
            app_->run_worker_ticks(clock_.now() + seconds);
            QCoreApplication::processEvents();
        }
        app_->apply_bleed_control("tourniquet");
        app_->apply_bleed_control("pressure dressing");
        app_->force_progression();
        app_->run_worker_ticks(clock_.now() + 200.0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(app_->session_snapshot().running) << "the session did not go on";
        app_->pause();
        EXPECT_EQ(transcript_.back(), "\n[SCENARIO PAUSED]\n");
    }
};

TEST_P(WrongKindsTest, EveryValueOfEveryOtherKindCostsOnlyThatValue) {
    const Json base = Json::parse(GetParam());
    std::vector<Json::json_pointer> places;
    collect_places(base, Json::json_pointer(), places);
    // The ignored values are reported on the console; here they are only counted.
    make_app();
    int variant = 0;
    for (const auto& place : places) {
        for (const Json& replacement : REPLACEMENTS) {
            Json document = base;
            document[place] = replacement;
            const std::string name = "variant" + std::to_string(variant++);
            write_scenario(name, document.dump());
            // The catalogue is read once, at creation: a fresh application for each.
            app_.reset();
            make_app();
            SCOPED_TRACE(place.to_string() + " = " + replacement.dump());
            exercise(name);
            if (::testing::Test::HasFatalFailure()) {
                break;
            }
        }
        if (::testing::Test::HasFatalFailure()) {
            break;
        }
    }
    EXPECT_FALSE(console_.empty());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, WrongKindsTest, ::testing::Values(MEDICAL, TRAUMA));

} // namespace
} // namespace tarn::testing
