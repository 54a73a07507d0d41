/*
 * Implements the held, appendable file and the placing of whole files on the Win32 API. An OwnFile
 * comes from create_new or open_unheld, and its open handle, which shares reading only, is what
 * keeps other writers out until the destructor closes it. append writes at the end of the file,
 * and mid_line_ tells it to begin with a newline. place_whole_file holds no file afterwards: it
 * writes a temporary, flushes and closes it, moves it to its final name and then checks the size
 * there.
 */
#include "record/own_file.h"
#include "scenario/catalogue.h"
#include "support/windows_api.h"

#include <algorithm>
#include <optional>
#include <random>

namespace tarn {

namespace {

// The last number tried for a taken name. fitting_stem leaves room for "-999", so a longer suffix
// could exceed the name limit.
constexpr int MAX_NUMBER = 999;

// The header stores the handle as an integer, so it needs no Windows types; this turns it back.
HANDLE handle_of(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Takes the error code from GetLastError, so it must be called before clean-up calls such as
// DeleteFileW can overwrite that code.
std::string failure(const char* what, const std::filesystem::path& file) {
    return std::string(what) + " " + path_to_utf8(file) + " (error " +
           std::to_string(GetLastError()) + ")";
}

bool write_all(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so large data goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three writes when each is complete.
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        DWORD written = 0;
        // A successful write of zero bytes counts as a failure; otherwise the loop would make no
        // progress and not end.
        if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

std::optional<LONGLONG> file_size(HANDLE file) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        return std::nullopt;
    }
    return size.QuadPart;
}

// Looks the file up by name, after its handle is closed. Only the size is compared, not the
// content, and a directory or link fails.
bool holds_exactly(const std::filesystem::path& file, std::size_t size) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        return false;
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    const ULONGLONG held = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return held == size;
}

// Writing and reading its size; others may read it but never write to it meanwhile.
constexpr DWORD OWN_ACCESS =
    FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

} // namespace

OwnFile::~OwnFile() {
    CloseHandle(handle_of(handle_));
}

std::unique_ptr<OwnFile> OwnFile::create_new(const std::filesystem::path& folder,
                                             const std::string& stem,
                                             const std::string& extension) {
    // The stem is cut once, before numbering, so every candidate shares the same stem.
    const std::string fitting = fitting_stem(stem, extension);
    for (int n = 1; n <= MAX_NUMBER; ++n) {
        const std::filesystem::path file = numbered_name(folder, fitting, extension, n);
        // A new file only: an existing name, a link among them, is never opened.
        const HANDLE handle = CreateFileW(file.c_str(), OWN_ACCESS, FILE_SHARE_READ, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // Only a taken name is worth another number. Other errors, such as a missing folder,
            // would meet the next candidate too.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
                continue;
            }
            return nullptr;
        }
        return std::unique_ptr<OwnFile>(new OwnFile(file, reinterpret_cast<std::intptr_t>(handle)));
    }
    return nullptr;
}

std::unique_ptr<OwnFile> OwnFile::open_unheld(const std::filesystem::path& file) {
    // Denied while a running program has it open for writing (it shares reading only).
    const HANDLE handle =
        CreateFileW(file.c_str(), OWN_ACCESS | FILE_READ_DATA, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The open flag above opens a link itself instead of its target, so the link shows here by its
    // attribute and is refused.
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        CloseHandle(handle);
        return nullptr;
    }
    // From here on the object owns the handle, so the returns below need no CloseHandle.
    std::unique_ptr<OwnFile> own(new OwnFile(file, reinterpret_cast<std::intptr_t>(handle)));
    LARGE_INTEGER back{};
    // One byte back from the end is the last byte. With last preset to a newline, an empty file or
    // a failed read counts as ending in a whole line.
    back.QuadPart = -1;
    char last = '\n';
    DWORD read = 0;
    if (file_size(handle).value_or(0) > 0 && SetFilePointerEx(handle, back, nullptr, FILE_END) &&
        ReadFile(handle, &last, 1, &read, nullptr) && read == 1) {
        own->mid_line_ = last != '\n'; // a line cut by a crash: the next starts afresh
    }
    return own;
}

bool OwnFile::append(std::string_view bytes) {
    const HANDLE handle = handle_of(handle_);
    std::string line;
    if (mid_line_) {
        line = "\n" + std::string(bytes);
        bytes = line;
    }
    // The size before the write is the point to cut back to if only a part gets written.
    const std::optional<LONGLONG> before = file_size(handle);
    LARGE_INTEGER end{};
    // Nothing has been written when this fails. The seek is needed because writes go to the file
    // pointer, and a file from open_unheld may have had its pointer moved by the read there. A
    // size over MAXDWORD would be cut short by the cast below.
    if (!before || bytes.size() > MAXDWORD ||
        !SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END)) {
        return false;
    }
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes.size());
    if (WriteFile(handle, bytes.data(), size, &written, nullptr) && written == size) {
        mid_line_ = false;
        return true;
    }
    if (written > 0) {
        // SetEndOfFile cuts at the file pointer, hence the seek first: if 30 of 80 bytes reached a
        // 500-byte file, it is cut back to 500.
        end.QuadPart = *before;
        mid_line_ = !(SetFilePointerEx(handle, end, nullptr, FILE_BEGIN) && SetEndOfFile(handle));
    }
    return false;
}

// append does not flush, so a caller that needs its bytes on the disk must call this afterwards.
bool OwnFile::sync() {
    return FlushFileBuffers(handle_of(handle_)) != 0;
}

Placed place_whole_file(const std::filesystem::path& target, std::string_view bytes,
                        Placement placement) {
    // A bare file name has no parent path, and "." stands in for it. The temporary shares the
    // target's folder, so placing it is a rename rather than a copy between volumes.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string stem = path_to_utf8(target.stem());
    const std::string extension = path_to_utf8(target.extension());
    std::random_device random;
    std::filesystem::path temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // A random name that is already taken gets another try, up to 100 in all; any other error ends
    // the loop at once.
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = folder / utf8_to_path("." + stem.substr(0, 64) + "-" +
                                          std::to_string(random() % 1000000000U) + ".part");
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        return {{}, failure("cannot write in", folder)};
    }
    // The flush comes before the move, so the content is on the disk before the final name refers
    // to it.
    const bool whole = write_all(handle, bytes) && FlushFileBuffers(handle);
    // Built even on success, because CloseHandle and DeleteFileW may change the last error. The
    // file must also be closed before it can be deleted or moved, as it was opened with no
    // sharing.
    const std::string error = failure("cannot write", target);
    if (!CloseHandle(handle) || !whole) {
        DeleteFileW(temporary.c_str());
        return {{}, error};
    }
    std::filesystem::path placed;
    if (placement == Placement::Replace) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            placed = target;
        }
    } else {
        const std::string fitting = fitting_stem(stem, extension);
        for (int n = 1; n <= MAX_NUMBER && placed.empty(); ++n) {
            const auto candidate = numbered_name(folder, fitting, extension, n);
            // Without the replace flag the move itself fails on a taken name, so there is no gap
            // between checking and moving. If "log.txt" and "log-2.txt" exist, the file becomes
            // "log-3.txt".
            if (MoveFileExW(temporary.c_str(), candidate.c_str(), MOVEFILE_WRITE_THROUGH)) {
                placed = candidate;
            } else if (GetLastError() != ERROR_ALREADY_EXISTS &&
                       GetLastError() != ERROR_FILE_EXISTS) {
                break;
            }
        }
    }
    // Reached when a move failed or every number was taken. The message is built before the
    // temporary is deleted, to keep the error of the move.
    if (placed.empty()) {
        const std::string rename_error = failure("cannot write", target);
        DeleteFileW(temporary.c_str());
        return {{}, rename_error};
    }
    if (!holds_exactly(placed, bytes.size())) {
        return {{}, "cannot write " + path_to_utf8(placed) + " whole"};
    }
    return {placed, {}};
}

} // namespace tarn
