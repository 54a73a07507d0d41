#pragma once

#include "scenario/value_words.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarn {

// The deepest nesting of lists and objects a scenario may have. Real scenarios use
// four or five levels; much deeper documents would overflow the stack when copied.
inline constexpr int MAX_SCENARIO_DEPTH = 64;

// The largest scenario file that Start reads. Real scenarios hold a few kilobytes.
inline constexpr std::size_t MAX_SCENARIO_FILE_BYTES = std::size_t{1024} * 1024;

// The longest failure description; a parser's message may quote a whole broken text.
inline constexpr std::size_t MAX_ERROR_DESCRIPTION_BYTES = 400;

struct ScenarioReadResult {
    Json document;     // the parsed object when ok
    std::string error; // one line describing the failure, empty when ok
    bool ok() const { return error.empty(); }
};

// Parses scenario text: UTF-8 holding one JSON object. Refuses a byte-order mark,
// a NUL byte, nesting deeper than MAX_SCENARIO_DEPTH and a top level that is not an
// object. Integers and reals keep their kinds.
ScenarioReadResult parse_scenario_text(std::string_view text);

// Reads the whole file and parses it as above. Refuses anything but a regular file, and a
// file larger than MAX_SCENARIO_FILE_BYTES.
ScenarioReadResult read_scenario_file(const std::filesystem::path& path);

} // namespace tarn
