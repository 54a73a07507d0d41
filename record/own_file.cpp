#include "record/own_file.h"

#include "scenario/catalogue.h"

#include <algorithm>

namespace tarn {

namespace {

// Room for "-999" and a temporary name's own few bytes.
constexpr std::size_t SUFFIX_ROOM = 4;

} // namespace

std::string fitting_stem(const std::string& stem, const std::string& extension) {
    const std::size_t room =
        FILE_NAME_LIMIT - SUFFIX_ROOM - std::min(extension.size(), FILE_NAME_LIMIT - SUFFIX_ROOM);
    if (stem.size() <= room) {
        return stem;
    }
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) {
        --end; // a continuation byte: the character starts earlier
    }
    return stem.substr(0, end);
}

std::filesystem::path numbered_name(const std::filesystem::path& folder, const std::string& stem,
                                    const std::string& extension, int n) {
    const std::string name = n <= 1 ? stem + extension : stem + "-" + std::to_string(n) + extension;
    return folder / utf8_to_path(name);
}

} // namespace tarn
