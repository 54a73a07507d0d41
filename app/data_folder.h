#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarn {

// A folder that the program writes into: the usage log's "logs", and every other
// record kept across runs.
struct DataFolder {
    std::filesystem::path path;
    bool per_user = false; // the per-user data folder stands in for the application directory
    bool writable = true;  // false: neither place could be written
};

// `subfolder` of the application directory when `app_dir_holds_data` and that folder can
// be made and written; otherwise `subfolder` of `user_dir`. A program installed where its
// user cannot write (Program Files, a system prefix) then still keeps its records.
DataFolder choose_data_folder(const std::filesystem::path& app_dir, bool app_dir_holds_data,
                              const std::filesystem::path& user_dir, const std::string& subfolder);

// Makes `folder` with its parents when missing, then creates and removes a file in it.
bool can_write_in(const std::filesystem::path& folder);

// The per-user data folder: "tarnsim" in the platform's per-user data location
// (~/.local/share on Linux, AppData\Local on Windows).
std::filesystem::path user_data_dir();

// The transcript line that says where the usage log `log_file` in `folder` went, when it
// is not where it would be expected.
std::optional<std::string> data_folder_note(const DataFolder& folder,
                                            const std::filesystem::path& log_file);

} // namespace tarn
