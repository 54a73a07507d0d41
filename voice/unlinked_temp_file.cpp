/*
 * Puts given contents into a temporary file that a reader can open by name, and clears old files
 * of that kind. The two builds of the class differ: on Windows the file keeps its name in file_
 * until the destructor deletes it, elsewhere the name goes before the first byte is written and
 * the open descriptor keeps the data alive. A constructor that throws gets no destructor call, so
 * its failure branches clean up before fail().
 */
#include "voice/unlinked_temp_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include "support/windows_api.h"
#include "voice/model_path.h"

#include <random>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tarn {

namespace {

[[noreturn]] void fail() {
    throw std::runtime_error("cannot write a temporary file for the recogniser");
}

} // namespace

#ifdef _WIN32
// Windows opens no file by a removed name: the name goes with the object, and
// remove_stale_temp_files() clears what a kill leaves.
UnlinkedTempFile::UnlinkedTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                   std::string_view contents) {
    std::random_device random;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // CREATE_NEW refuses a name that is already taken, so a collision draws another random suffix,
    // up to 100 times. Another error, such as a missing folder, ends the loop at once because a
    // new name would not help.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        // Eight hexadecimal digits and the terminating null.
        char suffix[9];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        file_ = folder / (std::string(prefix) + suffix);
        handle = CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        file_.clear();
        fail();
    }
    bool written = true;
    for (std::size_t done = 0; written && done < contents.size();) {
        // WriteFile takes a 32-bit length, so the contents go out in pieces of at most 1 MiB: 2.5
        // MiB takes three calls if each writes its piece whole.
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(contents.size() - done, 1 << 20));
        DWORD count = 0;
        // A successful call that wrote nothing counts as a failure, or the loop would not end.
        written = WriteFile(handle, contents.data() + done, chunk, &count, nullptr) && count > 0;
        done += count;
    }
    CloseHandle(handle);
    if (!written) {
        DeleteFileW(file_.c_str());
        file_.clear();
        fail();
    }
    path_ = model_path_argument(file_);
}

UnlinkedTempFile::~UnlinkedTempFile() {
    if (!file_.empty()) {
        DeleteFileW(file_.c_str());
    }
}
#else

UnlinkedTempFile::UnlinkedTempFile(const std::filesystem::path& folder, std::string_view prefix,
                                   std::string_view contents) {
    std::string name = (folder / (std::string(prefix) + "XXXXXX")).string();
    // mkostemp replaces the six X's inside name itself, which is why unlink below can use the same
    // string. O_CLOEXEC keeps the descriptor from programs started later.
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
        // A signal arrived before anything was written; the same bytes are tried again.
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
#endif

void remove_stale_temp_files(const std::filesystem::path& folder, std::string_view prefix,
                             std::chrono::seconds age) {
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    // A folder that cannot be opened gives no iterations, and a failed step ends the walk; neither
    // throws.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code ignored;
        if (!name.starts_with(prefix) || !it->is_regular_file(ignored)) {
            continue;
        }
        const auto written = it->last_write_time(ignored);
        // A file whose time cannot be read is kept, and a failed removal does not stop the others.
        if (!ignored && now - written > age) {
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

} // namespace tarn
