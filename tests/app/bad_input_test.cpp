#include "app_fixture.h"
#include "scenario/scenario_reader.h"
#include "support/text_bounds.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <sys/stat.h>

namespace tarn::testing {
namespace {

using BadInputTest = AppFixture;

// Names and texts with control characters, very long texts and invalid UTF-8: each has a
// clear outcome, none reaches anything but the transcript and the speech recorder as text.
TEST_F(BadInputTest, ControlCharactersAndAMegabyteDispatchStartCleanly) {
    std::string megabyte(1000000, 'x');
#ifdef _WIN32
    // Windows file names cannot hold control characters.
    const std::string name = "controls", logged_name = "controls";
#else
    const std::string name = "tab\tand\nnewline", logged_name = "tab\\x09and newline";
#endif
    write_scenario(name, "{\"dispatch\": \"--help \\u0007bell\\r\\n" + megabyte + "\"}");
    make_app();
    ASSERT_EQ(app_->ui().scenario_combo->count(), 1);
    app_->ui().scenario_combo->setCurrentIndex(0);
    app_->ui().start_btn->click();
    ASSERT_TRUE(messages_.boxes.empty());
    // The speech child and the transcript get a bounded part; the line says so.
    ASSERT_EQ(speech_.spoken.size(), 1u);
    EXPECT_EQ(speech_.spoken[0].text.size(), SPEECH_TEXT_LIMIT);
    EXPECT_EQ(speech_.spoken[0].text.rfind("--help \abell\r\n", 0), 0u);
    ASSERT_EQ(transcript_.size(), 2u);
    const std::string dispatch_line = "DISPATCH: --help \abell\r\n" + megabyte + "\n";
    EXPECT_EQ(transcript_[1],
              dispatch_line.substr(0, TRANSCRIPT_TEXT_LIMIT) +
                  " ...\n[TEXT SHORTENED - FIRST 8192 OF 1000024 CHARACTERS SHOWN]\n");
    EXPECT_LT(app_->ui().output->document()->characterCount(), 8400);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0], "[T] SCENARIO STARTED - " + logged_name + " - Agency: Test Agency");
}

// Start refuses what would hang it, fill memory or freeze the box, and says why; a running
// scenario goes on untouched.
TEST_F(BadInputTest, SpecialFilesAndHugeFilesAreRefusedWithAReason) {
    const auto scenarios = resources() / "scenarios";
#ifndef _WIN32
    ASSERT_EQ(mkfifo((scenarios / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", scenarios / "zero.json");
#endif
    write_scenario("big", "{}" + std::string(MAX_SCENARIO_FILE_BYTES - 1, ' '));
    write_scenario("cut", "{\"dispatch\": \"" + std::string(1000000, 'y'));
    write_scenario("ok", R"({"dispatch": "Medic 3.", "baseline": {"pulse": 90}})");
    make_app();
    start("ok");
    std::vector<std::pair<std::string, std::string>> cases = {
        {"big", "the file is larger than 1048576 bytes (1 MiB), the most a scenario file may "
                "hold"},
    };
#ifndef _WIN32
    const std::string special =
        "the path names a pipe, a device or another special file, not a regular file";
    cases.emplace_back("fifo", special);
    cases.emplace_back("zero", special);
#endif
    for (const auto& [name, reason] : cases) {
        messages_.boxes.clear();
        start(name);
        EXPECT_EQ(messages_.boxes, (std::vector<Box>{{MessageKind::Error, "Error",
                                                      "Could not load scenario:\n" + reason}}))
            << name;
    }
    messages_.boxes.clear();
    start("cut");
    ASSERT_EQ(messages_.boxes.size(), 1u);
    const std::string& text = messages_.boxes[0].text;
    EXPECT_EQ(text.rfind("Could not load scenario:\nparse error at line 1", 0), 0u)
        << text.substr(0, 200);
    EXPECT_LT(text.size(), 600u);
    EXPECT_TRUE(text.ends_with(" ... (description shortened)")) << text.substr(text.size() - 100);

    // At the cap a file is still read.
    write_scenario("big", "{}" + std::string(MAX_SCENARIO_FILE_BYTES - 2, ' '));
    messages_.boxes.clear();
    start("big");
    EXPECT_TRUE(messages_.boxes.empty());
    EXPECT_EQ(app_->session_snapshot().scenario_name, "big");
}

// A box's text is bounded like a transcript line.
TEST(TextBoundsTest, ShortensOnlyAboveTheLimitAtACharactersEnd) {
    EXPECT_EQ(shortened_text("abc\n", 3), "abc\n");
    EXPECT_EQ(shortened_text("abcd\n", 3),
              "abc ...\n[TEXT SHORTENED - FIRST 3 OF 4 CHARACTERS SHOWN]\n");
    EXPECT_EQ(shortened_text("abcd", 3),
              "abc ...\n[TEXT SHORTENED - FIRST 3 OF 4 CHARACTERS SHOWN]");
    // "é" is two bytes: a limit inside it keeps the character out whole.
    EXPECT_EQ(shortened_text("a\xC3\xA9\xC3\xA9", 2),
              "a ...\n[TEXT SHORTENED - FIRST 1 OF 3 CHARACTERS SHOWN]");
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
    // utterance is answered from its whole text, while its line shows a bounded part; the
    // two results that are not valid JSON cost only themselves.
    ASSERT_EQ(transcript_.size(), 4u);
    EXPECT_EQ(transcript_[0], "\nHEARD: what\xEF\xBF\xBD( is wrong\n");
    EXPECT_EQ(transcript_[1], "\nHEARD: " + std::string(TRANSCRIPT_TEXT_LIMIT - 8, 'a') +
                                  " ...\n[TEXT SHORTENED - FIRST 8192 OF 1048598 CHARACTERS "
                                  "SHOWN]\n");
    EXPECT_EQ(transcript_[2], "PATIENT: I feel dizzy.\n");
    EXPECT_EQ(transcript_[3], "\nHEARD: " + std::string(TRANSCRIPT_TEXT_LIMIT - 8, 'b') +
                                  " ...\n[TEXT SHORTENED - FIRST 8192 OF 1048584 CHARACTERS "
                                  "SHOWN]\n");
    EXPECT_EQ(speech_.spoken.back(), (Spoken{"I feel dizzy.", "male"}));
    EXPECT_TRUE(app_->session_snapshot().running);
}

} // namespace
} // namespace tarn::testing
