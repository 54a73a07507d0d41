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

std::optional<LONGLONG> file_size(HANDLE handle) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) {
        return std::nullopt;
    }
    return size.QuadPart;
}

// A short write (a full disk, a quota) leaves part of a record at the end of the file, and
// the next record would be glued onto it. The part is cut off again, unless another writer
// has appended meanwhile, whose record must not be lost.
void undo_partial_write(const std::filesystem::path& file, HANDLE appended,
                        std::optional<LONGLONG> size_before, DWORD written) {
    const std::optional<LONGLONG> size_after = file_size(appended);
    if (!size_before || !size_after || *size_after != *size_before + written) {
        return;
    }
    const FileHandle writer(CreateFileW(file.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = *size_before;
    if (writer.valid()) {
        SetFileInformationByHandle(writer.get(), FileEndOfFileInfo, &end, sizeof end);
    }
}

} // namespace

// The file is kept in the system's default text encoding, the active code page.
bool append_whole_record(const std::filesystem::path& file, const std::string& record) {
    const std::optional<std::string> bytes = encode_record(record, GetACP());
    if (!bytes || bytes->size() > MAXDWORD) {
        return false;
    }
    // Append-only access: every write lands at the end of the file as one piece, also when
    // another copy of the program appends at the same time. The folder is never created.
    const FileHandle handle(CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        return false;
    }
    const std::optional<LONGLONG> size_before = file_size(handle.get());
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes->size());
    const bool whole =
        WriteFile(handle.get(), bytes->data(), size, &written, nullptr) && written == size;
    if (!whole && written > 0) {
        undo_partial_write(file, handle.get(), size_before, written);
    }
    return whole;
}

} // namespace tarn
