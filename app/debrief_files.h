#pragma once

#include "debrief/debrief_summary.h"
#include "record/own_file.h"

#include <QImage>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tarn {

struct DebriefFiles {
    std::filesystem::path html;
    std::filesystem::path pdf;
};

using DebriefWritten = std::variant<DebriefFiles, std::string>;

// Start's ISO 8601 stamp as the reader's locale writes a date and time; the stamp itself
// when it cannot be read.
std::string local_time_text(const std::string& iso);

// What a debrief says before anything else: that its record file is missing events (the
// record could not be written whole, `whole` false, or lines of it cannot be read), or
// that the session ended otherwise than by End.
std::vector<std::string> debrief_notes(const SessionRecord& record,
                                       const std::optional<std::filesystem::path>& file,
                                       bool whole);

// Writes the debrief of `record`: the page to `html` and the same as a PDF beside it
// (".pdf" for the extension), `notes` first on both. Each is written to a temporary file
// beside it and renamed into place, replacing a file of that name or taking the next free
// name as `placement` says; the PDF is checked whole. An error text when either fails.
DebriefWritten write_debrief(const SessionRecord& record, const std::filesystem::path& html,
                             Placement placement, const std::vector<std::string>& notes);

} // namespace tarn
