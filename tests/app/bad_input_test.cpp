#include "app_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarn::testing {
namespace {

using BadInputTest = AppFixture;

// Names and texts with control characters, very long texts and invalid UTF-8: each has a
// clear outcome, none reaches anything but the transcript and the speech recorder as text.
TEST_F(BadInputTest, ControlCharactersAndAMegabyteDispatchStartCleanly) {
    std::string megabyte(1 << 20, 'x');
#ifdef _WIN32
    // Windows file names cannot hold control characters.
    const std::string name = "controls", logged_name = "controls";
#else
    const std::string name = "tab\tand\nnewline", logged_name = "tab\tand newline";
#endif
    write_scenario(name, "{\"dispatch\": \"--help \\u0007bell\\r\\n" + megabyte + "\"}");
    make_app();
    ASSERT_EQ(app_->ui().scenario_combo->count(), 1);
    app_->ui().scenario_combo->setCurrentIndex(0);
    app_->ui().start_btn->click();
    ASSERT_TRUE(messages_.boxes.empty());
    ASSERT_EQ(speech_.spoken.size(), 1u);
    EXPECT_EQ(speech_.spoken[0].text.size(), 14 + megabyte.size());
    EXPECT_EQ(speech_.spoken[0].text.rfind("--help \abell\r\n", 0), 0u);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], "[T] SCENARIO STARTED - " + logged_name + " - Agency: Test Agency");
}

TEST_F(BadInputTest, UtterancesWithInvalidUtf8OrHugeTextsCostNothingButTheirLine) {
    write_scenario("talk", R"({"assessment": {"symptoms": "I feel dizzy."}})");
    make_app();
    start("talk");
    transcript_.clear();
    app_->handle_heard_text("what\xC3\x28 is wrong");
    app_->handle_heard_text(std::string(1 << 20, 'a') + " what is wrong");
    app_->handle_final_result("{\"text\": \"" + std::string(1 << 20, 'b') + "\"}");
    app_->handle_final_result("{\"text\": \"\xFF\xFE\"}");
    app_->handle_final_result(std::string("\0\0\0", 3));
    QCoreApplication::sendPostedEvents();
    // The broken byte stands in the heard words, which then match no phrase; the long
    // utterance is answered; the two results that are not valid JSON cost only themselves.
    ASSERT_EQ(transcript_.size(), 4u);
    EXPECT_EQ(transcript_[0], "\nHEARD: what\xEF\xBF\xBD( is wrong\n");
    EXPECT_EQ(transcript_[2], "PATIENT: I feel dizzy.\n");
    EXPECT_EQ(transcript_[3].size(), std::size_t{(1 << 20) + 9});
    EXPECT_EQ(speech_.spoken.back(), (Spoken{"I feel dizzy.", "male"}));
    EXPECT_TRUE(app_->session_snapshot().running);
}

} // namespace
} // namespace tarn::testing
