#pragma once

#include "tools/check/course.h"

#include <filesystem>
#include <string>

namespace tarn::check {

// Draws every vital over the course, one panel per vital (both blood-pressure values in
// one), the rhythm labels as a band, and the timeline's steps as marks. The kind of file
// follows the name's ending: .png, or .svg where Qt Svg was found. Returns the empty text
// on success, else why the plot was not written. Needs a QGuiApplication.
std::string write_plot(const Course& course, const std::string& title,
                       const std::filesystem::path& file);

} // namespace tarn::check
