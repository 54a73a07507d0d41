#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// The longest file name most file systems take, in bytes.
inline constexpr std::size_t FILE_NAME_LIMIT = 255;

// A file this program made and keeps open for appending. It is created new (never an
// existing file, never through a link), held so that another copy of the program cannot
// write to it, and written with one system call a piece.
class OwnFile {
public:
    ~OwnFile();
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    // `folder/stem + extension`, or the first free of "stem-2", "stem-3", ... when the
    // name is taken. Nothing when no file can be made.
    static std::unique_ptr<OwnFile> create_new(const std::filesystem::path& folder,
                                               const std::string& stem,
                                               const std::string& extension);
    // An existing file that no running program holds; nothing when it is held, is a link
    // or cannot be opened.
    static std::unique_ptr<OwnFile> open_unheld(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    // `bytes` at the end of the file in one write. False when they could not all be
    // written; a part that was written is taken back.
    bool append(std::string_view bytes);
    // Pushes what was written to the disk.
    bool sync();

private:
    OwnFile(std::filesystem::path file, std::intptr_t handle)
        : file_(std::move(file)), handle_(handle) {}

    std::filesystem::path file_;
    std::intptr_t handle_;
    bool mid_line_ = false; // a part of a failed append could not be taken back
};

// How a whole file takes its place.
enum class Placement {
    Replace,  // whatever has the name is replaced (the user chose it)
    NextFree, // an existing name is never replaced: "stem-2.ext", "stem-3.ext", ...
};

struct Placed {
    std::filesystem::path file; // where it went; empty when it failed
    std::string error;
};

// Writes `bytes` to a new temporary file beside `target`, pushes it to the disk and
// renames it into place; checks that the file in place holds every byte. A failure leaves
// nothing behind: no temporary file and no part of a file.
Placed place_whole_file(const std::filesystem::path& target, std::string_view bytes,
                        Placement placement);

// `stem` cut so that "stem-999" + `extension` fits in FILE_NAME_LIMIT bytes, never inside a
// UTF-8 character.
std::string fitting_stem(const std::string& stem, const std::string& extension);

// "stem-2.ext" for n = 2; the stem itself for n = 1.
std::filesystem::path numbered_name(const std::filesystem::path& folder, const std::string& stem,
                                    const std::string& extension, int n);

} // namespace tarn
