// Real audio end to end: questions spoken by a synthetic voice that the program does not
// use for its own output, through `listen` and the fallback recogniser, must be heard and
// answered by the patient.
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"
#include "voice/pocketsphinx_recognizer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

struct Spoken {
    const char* question;
    const char* answer; // a line the transcript or the speech must then hold
};

bool render(const std::string& text, const fs::path& wav) {
    const std::string command =
        "flite -voice awb -t '" + text + "' -o '" + wav.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && fs::exists(wav);
}

TEST(SpokenQuestionsTest, TheFallbackRecogniserHearsQuestionsThatThePatientAnswers) {
    if (!fallback_recognizer_loader()) {
        GTEST_SKIP() << "this build has no fallback recogniser";
    }
    test::make_qt_app();
    const Spoken cases[] = {
        {"what medications do you take", "PATIENT: Just my blood pressure pill."},
        {"when did this start", "PATIENT: About an hour ago."},
        {"what is your blood pressure", "SPEAK female \"Blood pressure 130 over 85\""},
    };
    const fs::path work = fs::path(TARNSIM_TEST_BINARY_DIR) / "spoken";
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
    std::ostringstream out;
    Rehearsal rehearsal(options, out);
    rehearsal.run_line("select talk");
    rehearsal.run_line("start");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].question);
        const fs::path wav = work / (std::to_string(i) + ".wav");
        if (!render(cases[i].question, wav)) {
            GTEST_SKIP() << "flite cannot render speech here";
        }
        out.str("");
        rehearsal.run_line("listen " + wav.string());
        const std::string lines = out.str();
        EXPECT_NE(lines.find("HEARD: "), std::string::npos) << lines;
        EXPECT_NE(lines.find(cases[i].answer), std::string::npos) << lines;
        EXPECT_EQ(lines.find("ERROR"), std::string::npos) << lines;
    }
}

} // namespace
} // namespace tarn
