#pragma once

#include "scenario/value_words.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// One session's record: a JSON object a line, appended as each event happens and pushed to
// the disk at once, so that a crash or a power cut loses at most the line being written.
class SessionRecordWriter {
public:
    explicit SessionRecordWriter(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    // Appends `event` (an object) as one line. False when the line could not be written
    // whole; a later line then starts on a line of its own all the same.
    bool append(const Json& event);

private:
    std::filesystem::path file_;
    bool may_end_mid_line_ = true; // unknown until the first write: the file may exist
};

struct SessionRecord {
    std::vector<Json> events;
    // Lines that are not a JSON object: a line cut by a crash, or text that is no record.
    std::size_t unreadable_lines = 0;
};

// Every object line of `file`, in order; nothing when the file cannot be opened.
std::optional<SessionRecord> read_session_record(const std::filesystem::path& file);

// "2026-12-15_16-40-02_chest_pain.jsonl": the session's start in local time, then the
// scenario's name with every character other than a letter, digit, '-' or '_' as '_'.
std::string record_file_name(const std::string& scenario_name, std::time_t started);

// "2026-12-15T16:40:02+01:00": local time with its offset from UTC.
std::string wall_clock_text(std::time_t when);

} // namespace tarn
