#include "record/own_file.h"
#include "scenario/catalogue.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace {

constexpr int MAX_NUMBER = 999;

std::string failure(const char* what, const std::filesystem::path& file, int error) {
    return std::string(what) + " " + path_to_utf8(file) + ": " + std::strerror(error);
}

// Every byte, over as many writes as the system needs; false at the first that fails.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void sync_folder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A new file of our own beside `target`, named so that it is never taken for a record or
// a debrief.
int create_temporary(const std::filesystem::path& folder, const std::string& stem,
                     std::filesystem::path& file) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file = folder / utf8_to_path("." + stem.substr(0, 64) + "-" +
                                     std::to_string(random() % 1000000000U) + ".part");
        const int fd =
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Renames `from` to `to` unless `to` exists; EEXIST when it does.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // A file system without the flag: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

bool holds_exactly(const std::filesystem::path& file, std::size_t size) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<std::size_t>(status.st_size) == size;
}

} // namespace

OwnFile::~OwnFile() {
    ::close(static_cast<int>(handle_));
}

std::unique_ptr<OwnFile> OwnFile::create_new(const std::filesystem::path& folder,
                                             const std::string& stem,
                                             const std::string& extension) {
    const std::string fitting = fitting_stem(stem, extension);
    for (int n = 1; n <= MAX_NUMBER; ++n) {
        const std::filesystem::path file = numbered_name(folder, fitting, extension, n);
        const int fd = ::open(
            file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return nullptr;
        }
        // Held for as long as it is open: the next start leaves a running session's
        // record alone. Another program may be looking at the empty file for a moment.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        return std::unique_ptr<OwnFile>(new OwnFile(file, fd));
    }
    return nullptr;
}

std::unique_ptr<OwnFile> OwnFile::open_unheld(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<OwnFile> own(new OwnFile(file, fd));
    char last = '\n';
    if (::fstat(fd, &status) == 0 && status.st_size > 0 &&
        ::pread(fd, &last, 1, status.st_size - 1) == 1) {
        own->mid_line_ = last != '\n'; // a line cut by a crash: the next starts afresh
    }
    return own;
}

bool OwnFile::append(std::string_view bytes) {
    const int fd = static_cast<int>(handle_);
    std::string line;
    if (mid_line_) {
        line = "\n" + std::string(bytes);
        bytes = line;
    }
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written == static_cast<ssize_t>(bytes.size())) {
        mid_line_ = false;
        return true;
    }
    if (written > 0) {
        // A full disk or a size limit stopped it part-way: the part goes, so that the file
        // keeps whole lines. The file is held, so nobody else has appended behind it.
        struct stat status {};
        mid_line_ = !(::fstat(fd, &status) == 0 && status.st_size >= written &&
                      ::ftruncate(fd, status.st_size - written) == 0);
    }
    return false;
}

bool OwnFile::sync() {
    return ::fsync(static_cast<int>(handle_)) == 0;
}

Placed place_whole_file(const std::filesystem::path& target, std::string_view bytes,
                        Placement placement) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string stem = path_to_utf8(target.stem());
    const std::string extension = path_to_utf8(target.extension());
    std::filesystem::path temporary;
    const int fd = create_temporary(folder, stem, temporary);
    if (fd < 0) {
        return {{}, failure("cannot write in", folder, errno)};
    }
    const bool whole = write_all(fd, bytes) && ::fsync(fd) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !whole) {
        ::unlink(temporary.c_str());
        return {{}, failure("cannot write", target, whole ? EIO : error)};
    }
    std::filesystem::path placed;
    if (placement == Placement::Replace) {
        if (::rename(temporary.c_str(), target.c_str()) == 0) {
            placed = target;
        }
    } else {
        const std::string fitting = fitting_stem(stem, extension);
        for (int n = 1; n <= MAX_NUMBER && placed.empty(); ++n) {
            const auto candidate = numbered_name(folder, fitting, extension, n);
            if (rename_no_replace(temporary, candidate)) {
                placed = candidate;
            } else if (errno != EEXIST) {
                break;
            }
        }
    }
    if (placed.empty()) {
        const int rename_error = errno;
        ::unlink(temporary.c_str());
        return {{}, failure("cannot write", target, rename_error)};
    }
    sync_folder(folder);
    if (!holds_exactly(placed, bytes.size())) {
        return {{}, "cannot write " + path_to_utf8(placed) + " whole"};
    }
    return {placed, {}};
}

} // namespace tarn
