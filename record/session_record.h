#pragma once

#include "scenario/value_words.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

class OwnFile;

inline constexpr char RECORD_EXTENSION[] = ".jsonl";

// One session's record: a JSON object a line, each written at once, so that a crash of the
// program loses nothing written, and pushed to the disk at most a second later by a
// thread of its own, so that a power cut loses at most the last second.
class SessionRecordWriter {
public:
    // A new record `name` in `folder`, or "stem-2.jsonl", ... when the name is taken (by
    // another program's record too); nothing when no file can be made there.
    static std::unique_ptr<SessionRecordWriter> create(const std::filesystem::path& folder,
                                                       const std::string& name);
    // An existing record that no running program writes, to add to it; nothing when it is
    // held, is a link or cannot be opened.
    static std::unique_ptr<SessionRecordWriter> reopen(const std::filesystem::path& file);
    // Pushes every line to the disk first.
    ~SessionRecordWriter();
    SessionRecordWriter(const SessionRecordWriter&) = delete;
    SessionRecordWriter& operator=(const SessionRecordWriter&) = delete;

    const std::filesystem::path& file() const;

    // Appends `event` (an object) as one line. False when the line could not be written
    // whole; nothing of it stays in the file then.
    bool append(const Json& event);

private:
    explicit SessionRecordWriter(std::unique_ptr<OwnFile> file);
    struct Syncer;
    std::shared_ptr<OwnFile> file_;
    std::unique_ptr<Syncer> syncer_;
};

struct SessionRecord {
    std::vector<Json> events;
    // Lines that are not a JSON object: a line cut by a crash, or text that is no record.
    std::size_t unreadable_lines = 0;
};

// Every object line of `file`, in order; nothing when the file cannot be opened.
std::optional<SessionRecord> read_session_record(const std::filesystem::path& file);

// "2026-12-15_16-40-02_chest_pain.jsonl": the session's start in local time, then the
// scenario's name with every character other than a letter, digit, '-' or '_' as '_', cut
// where the name would not fit a file system's name limit.
std::string record_file_name(const std::string& scenario_name, std::time_t started);

// "2026-12-15T16:40:02+01:00": local time with its offset from UTC.
std::string wall_clock_text(std::time_t when);

} // namespace tarn
