#pragma once

// Windows only: wide text in one of the system's narrow code pages.

#include "support/windows_api.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// Nothing when a character has no place in `code_page`: a best-fit look-alike or a '?'
// would name another file or put a text in a record that nobody wrote.
inline std::optional<std::string> in_code_page(std::wstring_view wide, UINT code_page) {
    if (wide.empty()) {
        return std::string();
    }
    // A UTF-8 code page takes neither the flag nor the default-character report.
    const bool utf8 = code_page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(wide.size());
    BOOL used_default = FALSE;
    const int length = WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr,
                                           utf8 ? nullptr : &used_default);
    if (length <= 0 || used_default) {
        return std::nullopt;
    }
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, flags, wide.data(), size, narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

} // namespace tarn
