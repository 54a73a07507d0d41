#pragma once

#include "record/session_record.h"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarn {

// Keeps the session's record from Start to End: a start fact opens a new file in the
// folder, every later fact and transcript line goes into it stamped with the scenario
// clock and the wall clock, and the end fact closes it.
class SessionRecorder {
public:
    // `folder` is made when first needed; empty: no record is kept.
    explicit SessionRecorder(std::filesystem::path folder);

    // The facts of one operation, taken at `seconds` on the scenario clock. Returns a
    // console line the first time a record cannot be written.
    std::optional<std::string> take(std::optional<double> seconds, const std::vector<Json>& events,
                                    std::time_t wall);
    // A transcript append; the line breaks around it are left out, an empty one is not kept.
    std::optional<std::string> line(const std::string& text, std::optional<double> seconds,
                                    std::time_t wall);

    // Once, after the end fact: closes the record and gives its file.
    std::optional<std::filesystem::path> take_finished();
    // The record being written, or else the last one finished.
    const std::optional<std::filesystem::path>& file() const { return file_; }
    bool recording() const { return writer_.has_value(); }

private:
    std::optional<std::string> write(Json event, std::time_t wall);
    void open(const std::string& scenario_name, std::time_t wall);

    std::filesystem::path folder_;
    std::optional<SessionRecordWriter> writer_;
    std::optional<std::filesystem::path> file_;
    bool finished_ = false;
    bool reported_ = false;
    double last_seconds_ = 0;
};

} // namespace tarn
