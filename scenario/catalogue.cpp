#include "scenario/catalogue.h"

#include "support/text_bounds.h"

#include <algorithm>
#include <system_error>

namespace tarn {

namespace fs = std::filesystem;

std::string path_to_utf8(const fs::path& path) {
    auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path utf8_to_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::vector<std::string> list_scenarios(const fs::path& folder) {
    static const std::string suffix = ".json";
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string file = path_to_utf8(it->path().filename());
        // A name that is not text cannot be shown, chosen and opened again by that text.
        if (file.ends_with(suffix) && is_valid_utf8(file)) {
            names.push_back(file.substr(0, file.size() - suffix.size()));
        }
    }
    if (ec) {
        return {};
    }
    // std::string compares its chars as unsigned, which is character-code order for UTF-8.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path scenario_file(const fs::path& folder, const std::string& name) {
    return folder / utf8_to_path(name + ".json");
}

} // namespace tarn
