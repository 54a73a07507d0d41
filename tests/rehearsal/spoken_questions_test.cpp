// Real audio end to end: questions spoken by a synthetic voice that the program does not
// use for its own output, through `listen` and the fallback recogniser, must be heard and
// answered by the patient.
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"
#include "voice/pocketsphinx_recognizer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

struct Spoken {
    const char* question;
    const char* answer; // a line the transcript or the speech must then hold
};

#ifdef TARNSIM_SPOKEN_AUDIO_DIR
// A Windows test program cannot start the build machine's flite and sox: the build renders
// the recordings beforehand (spoken_lines.txt, render_spoken.sh), named by their words.
std::string key(const std::string& words) {
    std::string key = words;
    for (char& c : key) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return key;
}

bool copy_rendered(const std::string& name, const fs::path& wav) {
    const fs::path rendered = fs::path(TARNSIM_SPOKEN_AUDIO_DIR) / (name + ".wav");
    std::error_code error;
    fs::copy_file(rendered, wav, fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << rendered << " is missing: add it to spoken_lines.txt";
    return !error;
}

bool render(const std::string& text, const fs::path& wav, const char* voice = "awb") {
    return copy_rendered(voice + ("-" + key(text)), wav);
}

bool render_with_pause(const std::string& first, double pause_s, const std::string& second,
                       const fs::path& wav) {
    return copy_rendered("pause-" + key(first) + "-" + std::to_string(std::lround(pause_s * 1000)) +
                             "-" + key(second),
                         wav);
}
#else
bool render(const std::string& text, const fs::path& wav, const char* voice = "awb") {
    const std::string command = "flite -voice " + std::string(voice) + " -t '" + text + "' -o '" +
                                wav.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(wav);
}

// Two questions with a pause between them: the first with its trailing silence cut, then
// `pause_s` seconds of silence, then the second with its leading silence cut.
bool render_with_pause(const std::string& first, double pause_s, const std::string& second,
                       const fs::path& wav) {
    const fs::path a = wav.string() + ".a.wav";
    const fs::path b = wav.string() + ".b.wav";
    const std::string trim = "sox '" + a.string() + "' '" + a.string() + ".t.wav' reverse " +
                             "silence 1 0.01 0.5% reverse pad 0 " + std::to_string(pause_s) +
                             " && sox '" + b.string() + "' '" + b.string() +
                             ".t.wav' silence 1 0.01 0.5% && sox '" + a.string() + ".t.wav' '" +
                             b.string() + ".t.wav' '" + wav.string() + "' >/dev/null 2>&1";
    return render(first, a) && render(second, b) && std::system(trim.c_str()) == 0 &&
           fs::exists(wav);
}
#endif

class SpokenQuestionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fallback_recognizer_loader()) {
            GTEST_SKIP() << "this build has no fallback recogniser";
        }
        test::make_qt_app();
        work = fs::path(TARNSIM_TEST_BINARY_DIR) / "spoken" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(work);
        fs::create_directories(work);
        RehearsalOptions options;
        options.resources = TARNSIM_FIXTURES_DIR;
        options.app_dir = work / "app";
        options.listen_seams = [](AudioQueue& queue) {
            ListenSeams seams;
            seams.queue = &queue;
            seams.load_recognizer = fallback_recognizer_loader();
            return seams;
        };
        rehearsal = std::make_unique<Rehearsal>(options, out);
        rehearsal->run_line("select talk");
        rehearsal->run_line("start");
    }

    // After the program has finished talking (the dispatch, the last answer), as a trainee
    // waits for the answer before the next question.
    std::string listen(const fs::path& wav) {
        rehearsal->run_line("wait 5");
        return listen_now(wav);
    }

    std::string listen_now(const fs::path& wav) {
        out.str("");
        rehearsal->run_line("listen " + wav.string());
        return out.str();
    }

    fs::path work;
    std::ostringstream out;
    std::unique_ptr<Rehearsal> rehearsal;
};

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(SpokenQuestionsTest, TheFallbackRecogniserHearsQuestionsThatThePatientAnswers) {
    const Spoken cases[] = {
        {"what medications do you take", "PATIENT: Just my blood pressure pill."},
        {"when did this start", "PATIENT: About an hour ago."},
        {"what is your blood pressure", "SPEAK female \"Blood pressure 130 over 85\""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].question);
        const fs::path wav = work / (std::to_string(i) + ".wav");
        if (!render(cases[i].question, wav)) {
            GTEST_SKIP() << "flite cannot render speech here";
        }
        const std::string lines = listen(wav);
        EXPECT_NE(lines.find("HEARD: "), std::string::npos) << lines;
        EXPECT_NE(lines.find(cases[i].answer), std::string::npos) << lines;
        EXPECT_EQ(lines.find("ERROR"), std::string::npos) << lines;
    }
}

// An utterance ends after half a second of silence, however the recogniser works on the
// words meanwhile: a shorter pause keeps one question, a longer one makes two.
TEST_F(SpokenQuestionsTest, APauseShorterThanTheEndSilenceKeepsOneUtterance) {
    const fs::path joined = work / "joined.wav";
    const fs::path apart = work / "apart.wav";
    if (!render_with_pause("what medications", 0.38, "do you take", joined) ||
        !render_with_pause("what medications do you take", 0.9, "when did this start", apart)) {
        GTEST_SKIP() << "flite and sox cannot render speech here";
    }
    // A headset: the second question of `apart` starts while the first answer is said.
    rehearsal->run_line("duplex full");
    std::string lines = listen(joined);
    EXPECT_EQ(count(lines, "HEARD: "), 1u) << lines;
    EXPECT_NE(lines.find("medications do you take"), std::string::npos) << lines;
    EXPECT_EQ(count(lines, "PATIENT: Just my blood pressure pill."), 1u) << lines;

    lines = listen(apart);
    EXPECT_EQ(count(lines, "HEARD: "), 2u) << lines;
    EXPECT_NE(lines.find("PATIENT: Just my blood pressure pill."), std::string::npos) << lines;
    EXPECT_NE(lines.find("PATIENT: About an hour ago."), std::string::npos) << lines;
}

// Half duplex: the patient's answer, in the program's own patient voice, captured while it
// is said is dropped; the same recording after the program has finished talking is heard,
// so it is the program's speaking that drops it.
TEST_F(SpokenQuestionsTest, TheProgramDoesNotHearItsOwnAnswer) {
    const fs::path question = work / "question.wav";
    const fs::path answer = work / "answer.wav";
    if (!render("what medications do you take", question) ||
        !render("Just my blood pressure pill.", answer, "rms")) {
        GTEST_SKIP() << "flite cannot render speech here";
    }
    std::string lines = listen(question);
    ASSERT_NE(lines.find("SPEAK male \"Just my blood pressure pill.\""), std::string::npos)
        << lines;
    lines = listen_now(answer);
    EXPECT_EQ(lines, "") << lines;

    lines = listen(answer);
    EXPECT_NE(lines.find("HEARD: "), std::string::npos) << lines;
    lines = listen(question);
    EXPECT_NE(lines.find("PATIENT: Just my blood pressure pill."), std::string::npos) << lines;
}

} // namespace
} // namespace tarn
