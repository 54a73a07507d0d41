#include "usage/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarn {

namespace {

// A short write (a full disk, a file-size limit) leaves part of a record at the end of the
// file, and the next record would be glued onto it. The part is cut off again, unless
// another writer has appended behind it meanwhile, whose record must not be lost.
void undo_partial_write(int fd, ssize_t written) {
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    struct stat status {};
    if (end < written || ::fstat(fd, &status) != 0 || status.st_size != end) {
        return;
    }
    if (::ftruncate(fd, end - written) != 0) {
        return; // nothing more can be done; the record is dropped either way
    }
}

} // namespace

bool append_whole_record(const std::filesystem::path& file, const std::string& record) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const ssize_t written = ::write(fd, record.data(), record.size());
    const bool whole = written == static_cast<ssize_t>(record.size());
    if (!whole && written > 0) {
        undo_partial_write(fd, written);
    }
    ::close(fd);
    return whole;
}

} // namespace tarn
