#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

// The scenario names offered for Start: every entry of `folder` whose name ends in
// ".json" (lower case exactly) and that is valid UTF-8, less that final ".json", sorted
// by character code.
// A folder that cannot be listed gives an empty list.
std::vector<std::string> list_scenarios(const std::filesystem::path& folder);

// The file that Start opens for a catalogue name.
std::filesystem::path scenario_file(const std::filesystem::path& folder, const std::string& name);

// UTF-8 text and file-system paths, the same on every platform.
std::string path_to_utf8(const std::filesystem::path& path);
std::filesystem::path utf8_to_path(const std::string& text);

} // namespace tarn
