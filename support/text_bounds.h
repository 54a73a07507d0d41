#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// The longest prefix of `text` that holds at most `limit` bytes and does not end inside a
// UTF-8 character.
std::size_t utf8_prefix_length(std::string_view text, std::size_t limit);

// The number of characters (code points) in UTF-8 `text`.
std::size_t utf8_character_count(std::string_view text);

bool is_valid_utf8(std::string_view text);

// `text` unchanged when it holds at most `limit` bytes before its closing line break;
// otherwise its first `limit` bytes (at a character's end) and a note that says how much
// of it is shown, followed by the closing line break if the text had one.
std::string shortened_text(std::string_view text, std::size_t limit);

} // namespace tarn
