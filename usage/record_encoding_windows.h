#pragma once

// Windows only: how a usage-log record is encoded on disk.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace tarn {

// What a text-mode write of `record` (UTF-8) puts in a file kept in `code_page`: CR LF for
// every line break, every character in that code page. Nothing when the record is not
// UTF-8 or one of its characters has no place in the code page: a best-fit look-alike or a
// '?' would put a name in the log that nobody chose.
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

    // A UTF-8 code page takes neither the flag nor the default-character report.
    const bool utf8 = code_page == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL used_default = FALSE;
    const int length = WideCharToMultiByte(code_page, flags, wide.data(), wide_length, nullptr, 0,
                                           nullptr, utf8 ? nullptr : &used_default);
    if (length <= 0 || used_default) {
        return std::nullopt;
    }
    std::string encoded(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, flags, wide.data(), wide_length, encoded.data(), length, nullptr,
                        nullptr);
    return encoded;
}

} // namespace tarn
