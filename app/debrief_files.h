#pragma once

#include "debrief/debrief_summary.h"

#include <QImage>
#include <filesystem>
#include <string>
#include <variant>

namespace tarn {

struct DebriefFiles {
    std::filesystem::path html;
    std::filesystem::path pdf;
};

// Reads the session record `record` and writes its debrief: the page to `html` and the
// same as a PDF beside it (".pdf" for the extension). An error text when either fails.
std::variant<DebriefFiles, std::string> write_debrief(const std::filesystem::path& record,
                                                      const std::filesystem::path& html);

} // namespace tarn
