/*
 * Checks the sentence that speech_failure gives for the way a synthesizer process ended and the
 * text it was meant to say. An empty sentence means that there is nothing to report.
 */
#include "voice/speech_outcome.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Long enough that an end after 0.01 seconds cannot mean it was spoken. "Yes." with the same quick
// end is not reported.
constexpr const char* LONG_TEXT = "About an hour ago, when I was carrying the shopping upstairs.";

TEST(SpeechFailureTest, TellsWhyATextWasNotHeard) {
    struct Case {
        const char* name;
        SpeechChildEnd end;
        const char* text;
        std::string why;
    };
    // Each end gives whether a signal ended the child, the signal or status number, the seconds it
    // ran and its error output. With a failing status the first line of output is quoted, without
    // its carriage return; with status 0 the ALSA line is passed over for the one that tells of
    // the failure.
    const Case cases[] = {
        {"spoke", {false, 0, 4.0, ""}, LONG_TEXT, ""},
        {"signal", {true, 9, 0.1, ""}, "Yes.", "the synthesizer was ended by signal 9"},
        {"status", {false, 3, 1.0, ""}, "Yes.", "the synthesizer exited with status 3"},
        {"status with its error line",
         {false, 1, 1.0, "Exception calling \"Speak\"\r\nAt line:1 char:1\n"},
         "Yes.",
         "the synthesizer exited with status 1: Exception calling \"Speak\""},
        {"no sound device, exit 0",
         {false, 0, 0.02,
          "ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n"
          "audio_open_alsa: failed to open audio device default. No such file or directory\n"},
         "Yes.",
         "the synthesizer reported: audio_open_alsa: failed to open audio device default. No "
         "such file or directory"},
        {"harmless output", {false, 0, 4.0, "rms voice loaded\n"}, LONG_TEXT, ""},
        {"stub ends at once",
         {false, 0, 0.01, ""},
         LONG_TEXT,
         "the synthesizer ended at once without speaking"},
        {"short text, quick end", {false, 0, 0.01, ""}, "Yes.", ""},
        {"a busy child started late but spoke", {false, 0, 1.5, ""}, LONG_TEXT, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(speech_failure(c.end, c.text), c.why) << c.name;
    }
}

} // namespace
} // namespace tarn
