#pragma once

#include <string>
#include <string_view>

namespace tarn {

// How a speech child ended.
struct SpeechChildEnd {
    bool signalled = false; // ended by a signal (POSIX only)
    int code = 0;           // the exit status, or the signal
    double seconds = 0;     // from its start to its end
    std::string output;     // what it wrote, where that is kept; else empty
};

// Why the text handed to the child was not heard, or empty when it was: a signal, an
// error status, an error line on its output (a synthesizer without a sound device may
// still end well), or an end far sooner than the text could have been said (a stand-in
// that does nothing).
std::string speech_failure(const SpeechChildEnd& end, std::string_view text);

// The part of a shorter end than this that the text's estimated length allows; texts
// estimated shorter than SPEECH_CHECKED_FROM_S are not judged by their length.
inline constexpr double SPEECH_SHORTEST_SHARE = 0.25;
inline constexpr double SPEECH_CHECKED_FROM_S = 0.5;

} // namespace tarn
