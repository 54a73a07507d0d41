#pragma once

#include <filesystem>
#include <string>

namespace tarn {

// The model folder as the recogniser's C interface wants it: a narrow string that the
// library hands to the C runtime's file functions. On Windows those read it in the system
// code page, so a folder whose name that page cannot hold is given by its short (8.3) name.
std::string model_path_argument(const std::filesystem::path& folder);

// The folder of the running program, where a bundle keeps its models and libraries; empty
// when it cannot be told.
std::filesystem::path executable_dir();

} // namespace tarn
