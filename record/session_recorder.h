#pragma once

#include "record/session_record.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// A finished session: its events as the program held them, and where its record is.
struct KeptRecord {
    std::optional<std::filesystem::path> file; // none when no record file could be made
    std::shared_ptr<const SessionRecord> record;
    bool whole = true; // every event reached the file
};

// Keeps the session's record from Start to End: a start fact opens a new file in the
// folder, every later fact and transcript line goes into it stamped with the scenario
// clock and the wall clock, and the end fact closes it. Every event is held in memory as
// well, for the debrief: the file is the copy that outlasts the program.
class SessionRecorder {
public:
    // `folder` is made when first needed; empty: no record file is kept.
    explicit SessionRecorder(std::filesystem::path folder);
    ~SessionRecorder();

    // The facts of one operation, taken at `seconds` on the scenario clock. Returns a
    // line to show the first time in a session that its record cannot be written.
    std::optional<std::string> take(std::optional<double> seconds, const std::vector<Json>& events,
                                    std::time_t wall);
    // A transcript append; the line breaks around it are left out, an empty one is not kept.
    std::optional<std::string> line(const std::string& text, std::optional<double> seconds,
                                    std::time_t wall);
    // Ends the session still being recorded, if there is one, with an end fact that says
    // why: "replaced" (Start), "closed" (the window). `seconds` on the scenario clock,
    // `whole_seconds` since Start.
    std::optional<std::string> end_open_session(const std::string& reason,
                                                std::optional<double> seconds,
                                                std::optional<std::int64_t> whole_seconds,
                                                std::time_t wall);

    // Once, after the end fact: closes the record and gives the finished session.
    std::optional<KeptRecord> take_finished();
    // The record being written, or else the last one finished.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    // From Start until the end fact has been taken.
    bool recording() const { return open_; }
    // The session being recorded, or else the last one finished: a copy of its events
    // taken now. Nothing before the first Start.
    std::optional<KeptRecord> held() const;
    // Between the end fact and take_finished(): End's time on the scenario clock, which
    // the lines that End writes carry.
    std::optional<double> ending_seconds() const;

private:
    std::optional<std::string> write(Json event, std::time_t wall);
    std::optional<std::string> open(const std::string& scenario_name, std::time_t wall);

    std::filesystem::path folder_;
    std::unique_ptr<SessionRecordWriter> writer_;
    std::optional<std::filesystem::path> file_;
    std::shared_ptr<SessionRecord> events_;
    bool open_ = false;
    bool finished_ = false;
    bool whole_ = true;
    bool reported_ = false;
    double last_seconds_ = 0;
};

} // namespace tarn
