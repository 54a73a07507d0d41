#include "scenario/catalogue.h"
#include "support/code_page_windows.h"
#include "voice/model_path.h"

#include <optional>
#include <vector>

namespace tarn {
namespace {

std::optional<std::wstring> short_name(const std::wstring& path) {
    const DWORD needed = GetShortPathNameW(path.c_str(), nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring shortened(needed, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), shortened.data(), needed);
    if (length == 0 || length >= needed) {
        return std::nullopt;
    }
    shortened.resize(length);
    return shortened;
}

} // namespace

std::string model_path_argument(const std::filesystem::path& folder) {
    if (auto narrow = in_code_page(folder.native(), GetACP())) {
        return *narrow;
    }
    if (auto shortened = short_name(folder.native())) {
        if (auto narrow = in_code_page(*shortened, GetACP())) {
            return *narrow;
        }
    }
    // No narrow name reaches this folder (short names switched off on its volume): the
    // library is given the UTF-8 name, fails to open it and the failure is reported.
    return path_to_utf8(folder);
}

std::filesystem::path executable_dir() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace tarn
