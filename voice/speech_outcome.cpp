/*
 * Judges from a finished synthesizer child whether its text was heard, and words the reason if
 * not. Signal, exit status, output and duration are tested in that order, and the first that shows
 * a failure decides.
 */
#include "voice/speech_outcome.h"

#include "voice/speaking_gate.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace tarn {

namespace {

bool complains(std::string_view line) {
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"error", "fail", "cannot", "unable"}) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The last line that says something went wrong, trimmed; with `any_line`, else the first
// line at all; empty when there is none.
std::string complaint(const std::string& output, bool any_line) {
    std::istringstream lines(output);
    std::string found;
    std::string first;
    for (std::string line; std::getline(lines, line);) {
        const auto begin = line.find_first_not_of(" \t\r");
        const auto end = line.find_last_not_of(" \t\r");
        if (begin == std::string::npos) {
            continue;
        }
        std::string trimmed = line.substr(begin, end - begin + 1);
        if (complains(trimmed)) {
            // Later complaints overwrite earlier ones, so the last is kept.
            found = trimmed;
        } else if (first.empty()) {
            first = trimmed;
        }
    }
    return found.empty() && any_line ? first : found;
}

} // namespace

std::string speech_failure(const SpeechChildEnd& end, std::string_view text) {
    if (end.signalled) {
        return "the synthesizer was ended by signal " + std::to_string(end.code);
    }
    if (end.code != 0) {
        // The status already proves failure, so an ordinary first line may serve as the
        // explanation.
        const std::string said = complaint(end.output, true);
        return "the synthesizer exited with status " + std::to_string(end.code) +
               (said.empty() ? "" : ": " + said);
    }
    // After status 0 only a complaining line counts, as harmless output is no failure.
    const std::string said = complaint(end.output, false);
    if (!said.empty()) {
        return "the synthesizer reported: " + said;
    }
    const double expected = spoken_seconds_estimate(text);
    // A text of 28 characters is estimated at 2 s, so an end before 0.5 s counts as unspoken. Six
    // characters, about 0.43 s, are not checked.
    if (expected >= SPEECH_CHECKED_FROM_S && end.seconds < SPEECH_SHORTEST_SHARE * expected) {
        return "the synthesizer ended at once without speaking";
    }
    return {};
}

} // namespace tarn
