#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarn {

// A file for a library that reads its input from a named file only. Its name is removed
// as soon as it is made, before anything is written, so that a kill at any moment leaves
// nothing behind; the library reads it through the open descriptor's own name
// ("/dev/fd/N"). Windows cannot open a file whose name is gone: there the file keeps its
// name, a narrow one, until the object ends.
class UnlinkedTempFile {
public:
    UnlinkedTempFile(const std::filesystem::path& folder, std::string_view prefix,
                     std::string_view contents);
    ~UnlinkedTempFile();
    UnlinkedTempFile(const UnlinkedTempFile&) = delete;
    UnlinkedTempFile& operator=(const UnlinkedTempFile&) = delete;

    // A name that opens the file, at its start, while the object lives.
    const char* path() const { return path_.c_str(); }

private:
    int descriptor_ = -1;
    std::filesystem::path file_; // Windows
    std::string path_;
};

// Removes the regular files in `folder` whose names begin with `prefix` and that were last
// written longer than `age` ago: what an earlier version left when it was killed while it
// loaded.
void remove_stale_temp_files(const std::filesystem::path& folder, std::string_view prefix,
                             std::chrono::seconds age);

} // namespace tarn
