/*
 * Passes the folder's name on unchanged, and finds the program through /proc/self/exe, giving an
 * empty path on error.
 */
#include "voice/model_path.h"

#include <system_error>

namespace tarn {

std::string model_path_argument(const std::filesystem::path& folder) {
    return folder.native();
}

std::filesystem::path executable_dir() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

} // namespace tarn
