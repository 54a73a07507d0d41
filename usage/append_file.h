#pragma once

#include <filesystem>
#include <string>

namespace tarn {

// Appends `record` to `file` with one write, creating the file (never its folder) when
// missing, so that two programs appending at once never interleave within a record.
// Returns false when nothing or only part was written.
bool append_whole_record(const std::filesystem::path& file, const std::string& record);

} // namespace tarn
