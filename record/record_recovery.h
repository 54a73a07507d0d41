#pragma once

#include "record/session_record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

struct RecoveredRecord {
    std::filesystem::path file;
    SessionRecord record; // as read back, with its new end
};

// True when an end event is among the last lines of `file`.
bool record_has_end(const std::filesystem::path& file);

// The records in `folder` that a crash or a kill left without an end, and that no running
// program is writing: each gets an end event (reason "interrupted") at the time of its last
// event. A file whose first event is no start is not a record and is left alone. Temporary
// files of debriefs that a crash left (".….part", more than an hour old) are removed.
std::vector<RecoveredRecord> finish_interrupted_records(const std::filesystem::path& folder);

} // namespace tarn
