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
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}
} // namespace

bool runs_packaged() {
    std::error_code ec;
    return fs::is_regular_file(executable_dir() / BUNDLE_MARKER_NAME, ec);
}

fs::path resource_path(const std::string& relative_path) {
    fs::path root = runs_packaged() ? executable_dir() : working_dir();
    return (root / utf8_to_path(relative_path)).lexically_normal();
}

fs::path app_dir() {
    return runs_packaged() ? executable_dir() : working_dir();
}

} // namespace tarn
