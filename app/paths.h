#pragma once

#include <filesystem>
#include <string>

namespace tarn {

// The program runs packaged when the folder of its executable holds the bundle marker
// that `cmake --install` and the packages put beside it; the shipped resources then sit
// beside the executable. Unpackaged, resources and the usage log both belong to the
// working directory. Needs the QCoreApplication to exist.
bool runs_packaged();

// The absolute path of `relative_path` under the resource root.
std::filesystem::path resource_path(const std::string& relative_path);

// The application directory: it holds only the usage log ("logs/usage_log.txt").
std::filesystem::path app_dir();

} // namespace tarn
