#pragma once

// Windows only: how a usage-log record is encoded on disk.

#include "support/code_page_windows.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarn {

// What a text-mode write of `record` (UTF-8) puts in a file kept in `code_page`: CR LF for
// every line break, every character in that code page. Nothing when the record is not
// UTF-8 or one of its characters has no place in the code page.
inline std::optional<std::string> encode_record(std::string_view record, UINT code_page) {
    std::string text;
    text.reserve(record.size() + 2);
    for (char c : record) {
        if (c == '\n') {
            text += '\r';
        }
        text += c;
    }
    if (text.empty()) {
        return text;
    }
    const int size = static_cast<int>(text.size());
    const int wide_length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (wide_length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(wide_length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wide_length);
    return in_code_page(wide, code_page);
}

} // namespace tarn
