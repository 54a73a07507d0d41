/*
 * Picks the folder for the program's records by trying to write there rather than by reading
 * permissions. choose_data_folder() probes the application directory first and the per-user one
 * second, and data_folder_note() words the outcome for the transcript.
 */
#include "app/data_folder.h"

#include "scenario/catalogue.h"

#include <QStandardPaths>
#include <QTemporaryFile>

namespace tarn {

namespace fs = std::filesystem;

bool can_write_in(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The error from creating the folder is not consulted; what counts is whether a directory is
    // there now.
    if (!fs::is_directory(folder, ec)) {
        return false;
    }
    // The X's become a unique name, so no existing file is touched, and the destructor removes the
    // probe.
    QTemporaryFile probe(QString::fromStdString(path_to_utf8(folder / ".write-test-XXXXXX")));
    return probe.open();
}

DataFolder choose_data_folder(const fs::path& app_dir, bool app_dir_holds_data,
                              const fs::path& user_dir, const std::string& subfolder) {
    if (app_dir_holds_data) {
        const fs::path own = app_dir / utf8_to_path(subfolder);
        if (can_write_in(own)) {
            return {.path = own, .per_user = false, .writable = true};
        }
    }
    const fs::path fallback = user_dir / utf8_to_path(subfolder);
    // The fallback is returned even when it cannot be written; callers must look at `writable`.
    return {.path = fallback, .per_user = true, .writable = can_write_in(fallback)};
}

fs::path user_data_dir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return utf8_to_path(base.toStdString()) / "tarnsim";
}

std::optional<std::string> data_folder_note(const DataFolder& folder, const fs::path& log_file) {
    // Asked first, because per_user is also true when both places failed.
    if (!folder.writable) {
        return "\n[USAGE LOG CANNOT BE WRITTEN: " + path_to_utf8(log_file) + "]\n";
    }
    if (folder.per_user) {
        return "\n[USAGE LOG: " + path_to_utf8(log_file) + "]\n";
    }
    return std::nullopt;
}

} // namespace tarn
