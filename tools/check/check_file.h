#pragma once

#include "scenario/value_words.h"
#include "tools/check/course.h"
#include "tools/check/finding.h"

#include <filesystem>
#include <optional>

namespace tarn::check {

inline constexpr int DEFAULT_MINUTES = 60;

struct FileCheck {
    Findings findings;
    std::optional<Course> course; // when the file is a scenario
};

// Every check of one scenario document, the untreated course run for `minutes`.
FileCheck check_document(const Json& document, int minutes);

// Reads the file with the program's own reader first: a file it refuses is an error.
FileCheck check_file(const std::filesystem::path& path, int minutes);

} // namespace tarn::check
