#include "usage/append_file.h"
#include "usage/record_encoding_windows.h"

namespace tarn {

namespace {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (valid()) {
            CloseHandle(handle_);
        }
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

// The file is kept in the system's default text encoding, the active code page.
bool append_whole_record(const std::filesystem::path& file, const std::string& record) {
    const std::optional<std::string> bytes = encode_record(record, GetACP());
    if (!bytes || bytes->size() > MAXDWORD) {
        return false;
    }
    // Append-only access: every write lands at the end of the file as one piece, also when
    // another copy of the program appends at the same time. The folder is never created.
    const FileHandle handle(CreateFileW(file.c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        return false;
    }
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes->size());
    return WriteFile(handle.get(), bytes->data(), size, &written, nullptr) && written == size;
}

} // namespace tarn
