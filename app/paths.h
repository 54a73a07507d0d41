#pragma once

#include <filesystem>
#include <string>

namespace tarn {

// How the shipped files are laid out around the executable.
enum class Layout {
    // Run from a build: resources and the usage log belong to the working directory.
    unpackaged,
    // A bundle folder (the Windows ZIP): the bundle marker and the resources sit beside
    // the executable, and so does the usage log.
    bundle,
    // An installation under a prefix (the Linux package): the executable in bin/, the
    // resources and the bundle marker in share/tarnsim/. The prefix belongs to the
    // package manager, so the usage log goes to the per-user data folder.
    system,
};

// The layout around an executable in `executable_dir`. Only the marker that the install
// rules write counts, so a build tree never passes for an installation.
Layout layout_of(const std::filesystem::path& executable_dir);

// Where `layout` keeps the resources of an executable in `executable_dir`.
std::filesystem::path resource_root_of(Layout layout, const std::filesystem::path& executable_dir,
                                       const std::filesystem::path& working_dir);

// The running program's layout. Needs the QCoreApplication to exist.
Layout install_layout();
bool runs_packaged();

// The absolute path of `relative_path` under the resource root.
std::filesystem::path resource_path(const std::string& relative_path);

// The application directory: it holds only the usage log ("logs/usage_log.txt").
std::filesystem::path app_dir();

} // namespace tarn
