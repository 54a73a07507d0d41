#include "voice/unlinked_temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace tarn {

namespace {

[[noreturn]] void fail() {
    throw std::runtime_error("cannot write a temporary file for the recogniser");
}

} // namespace

UnlinkedTempFile::UnlinkedTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                   std::string_view contents) {
    std::string name = (folder / (std::string(prefix) + "XXXXXX")).string();
    descriptor_ = mkostemp(name.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        fail();
    }
    if (unlink(name.c_str()) != 0) {
        close(descriptor_);
        fail();
    }
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t count =
            write(descriptor_, contents.data() + written, contents.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            close(descriptor_);
            fail();
        }
        written += static_cast<std::size_t>(count);
    }
    // Where /dev/fd duplicates the descriptor instead of opening the file anew, the reader
    // starts at the offset this one was left at.
    if (lseek(descriptor_, 0, SEEK_SET) != 0) {
        close(descriptor_);
        fail();
    }
    path_ = "/dev/fd/" + std::to_string(descriptor_);
}

UnlinkedTempFile::~UnlinkedTempFile() {
    close(descriptor_);
}

void remove_stale_temp_files(const std::filesystem::path& folder, std::string_view prefix,
                             std::chrono::seconds age) {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (!name.starts_with(prefix) || !it->is_regular_file(ignored)) {
            continue;
        }
        const auto written = it->last_write_time(ignored);
        if (!ignored && now - written > age) {
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace tarn
