#pragma once

#include <filesystem>
#include <string>

namespace tarn {

// What the program asks of the desktop besides message boxes: where to save a file, which
// file to open, whether to replace a file, and showing a file or a folder in the program
// the user has for it.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The file the user chose; empty when they cancelled. `filter` reads "Text files (*.txt)".
    virtual std::filesystem::path choose_save_file(const std::string& title,
                                                   const std::string& suggested_name,
                                                   const std::string& filter) = 0;
    // An existing file the user chose, starting at `suggested` (a file or a folder); empty
    // when they cancelled.
    virtual std::filesystem::path choose_open_file(const std::string& title,
                                                   const std::filesystem::path& suggested,
                                                   const std::string& filter) = 0;
    // A yes-or-no question; false when the user said no or closed it.
    virtual bool confirm(const std::string& title, const std::string& question) = 0;
    // False when nothing could show it.
    virtual bool open(const std::filesystem::path& path) = 0;
};

} // namespace tarn
