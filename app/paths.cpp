/*
 * Finds the program's resources and its application directory from where the executable stands.
 * layout_of() looks for the marker file, and resource_root_of() turns the resulting layout into a
 * folder. Nothing is cached, so each call looks at the disk again.
 */
#include "app/paths.h"

#include "app/app_constants.h"
#include "scenario/catalogue.h"

#include <QCoreApplication>

namespace tarn {

namespace fs = std::filesystem;

namespace {
fs::path executable_dir() {
    return utf8_to_path(QCoreApplication::applicationDirPath().toStdString());
}

fs::path working_dir() {
    // With an error code a failure does not throw; the relative "." then stands for the working
    // directory.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}

fs::path system_resource_dir(const fs::path& executable_dir) {
    return executable_dir.parent_path() / "share" / "tarnsim";
}

bool holds_marker(const fs::path& folder) {
    std::error_code ec;
    // A folder that cannot be read counts as one without the marker.
    return fs::is_regular_file(folder / BUNDLE_MARKER_NAME, ec);
}
} // namespace

Layout layout_of(const fs::path& executable_dir) {
    if (holds_marker(executable_dir)) {
        return Layout::bundle;
    }
    // For /usr/bin the marker is sought in /usr/share/tarnsim; a marker beside the executable has
    // already won.
    if (executable_dir.filename() == "bin" && holds_marker(system_resource_dir(executable_dir))) {
        return Layout::system;
    }
    return Layout::unpackaged;
}

fs::path resource_root_of(Layout layout, const fs::path& executable_dir,
                          const fs::path& working_dir) {
    switch (layout) {
    case Layout::bundle:
        return executable_dir;
    case Layout::system:
        return system_resource_dir(executable_dir);
    case Layout::unpackaged:
        break;
    }
    return working_dir;
}

Layout install_layout() {
    return layout_of(executable_dir());
}

bool runs_packaged() {
    return install_layout() != Layout::unpackaged;
}

fs::path resource_path(const std::string& relative_path) {
    fs::path root = resource_root_of(install_layout(), executable_dir(), working_dir());
    return (root / utf8_to_path(relative_path)).lexically_normal();
}

fs::path app_dir() {
    return runs_packaged() ? executable_dir() : working_dir();
}

} // namespace tarn
