/*
 * Cuts, counts and checks UTF-8 by its lead and continuation bytes. Shortening measures its limit
 * in bytes but reports characters. The validity check stands apart: the other functions do not
 * call it.
 */
#include "support/text_bounds.h"

namespace tarn {

namespace {

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t utf8_prefix_length(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t length = limit;
    // text[length] is the first byte left out; if it continues a character, the cut lies inside
    // one. For "a\xC3\xA9" and limit 2 that byte is 0xA9, so length drops to 1.
    while (length > 0 && is_continuation(static_cast<unsigned char>(text[length]))) {
        --length;
    }
    return length;
}

std::size_t utf8_character_count(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // Only bytes that start a character count, so "\xC3\xA9" adds 1.
        count += is_continuation(static_cast<unsigned char>(c)) ? 0u : 1u;
    }
    return count;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t code = 0;
        if (c < 0x80) {
            length = 1;
            code = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (!is_continuation(next)) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // These forms pass the byte checks above but are not valid: E0 80 80 decodes to 0, which
        // needs one byte, and F4 90 80 80 to 0x110000, past the last code point.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (overlong || surrogate || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string shortened_text(std::string_view text, std::size_t limit) {
    const bool closing_break = text.ends_with('\n');
    const std::string_view body = closing_break ? text.substr(0, text.size() - 1) : text;
    if (body.size() <= limit) {
        return std::string(text);
    }
    const std::string_view shown = body.substr(0, utf8_prefix_length(body, limit));
    std::string out(shown);
    out += " ...\n[TEXT SHORTENED - FIRST " + std::to_string(utf8_character_count(shown)) + " OF " +
           std::to_string(utf8_character_count(body)) + " CHARACTERS SHOWN]";
    if (closing_break) {
        out += '\n';
    }
    return out;
}

} // namespace tarn
