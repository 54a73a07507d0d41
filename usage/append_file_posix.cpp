#include "usage/append_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarn {

bool append_whole_record(const std::filesystem::path& file, const std::string& record) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    ssize_t written = ::write(fd, record.data(), record.size());
    ::close(fd);
    return written == static_cast<ssize_t>(record.size());
}

} // namespace tarn
