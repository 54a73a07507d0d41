#pragma once

#include "scenario/value_words.h"

#include <ostream>
#include <string>
#include <vector>

namespace tarn {

// A text as a JSON string literal (UTF-8 kept, invalid bytes replaced), so that every
// output line stays one line.
std::string json_text(const std::string& text);
// Texts as a JSON array of strings, on one line.
std::string json_array(const std::vector<std::string>& texts);

// A vital state value as the console prints it: integers as integers, reals always with a
// fractional part, texts as strings, empty values (and non-finite reals) as null.
std::string json_vital(const Json& value);

// Writes the console's output lines: a tag, then its fields, then a line break.
class RehearsalOutput {
public:
    explicit RehearsalOutput(std::ostream& out) : out_(out) {}
    void line(const std::string& tag, const std::string& rest);
    void flush() { out_.flush(); }
    bool had_error() const { return had_error_; }

private:
    std::ostream& out_;
    bool had_error_ = false;
};

} // namespace tarn
