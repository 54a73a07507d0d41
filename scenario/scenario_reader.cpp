/*
 * Turns a scenario file into a parsed JSON document or a one-line reason for refusing it.
 * read_scenario_file() checks what the path names, reads up to a size cap and passes the bytes to
 * parse_scenario_text(), which tests the raw text before the parser builds anything from it.
 * Refusals leave through failure(), and its non-empty text is what makes ok() false.
 */
#include "scenario/scenario_reader.h"

#include "support/text_bounds.h"

#include <fstream>

namespace tarn {
namespace {

// Deepest nesting of [ and { outside strings.
int nesting_depth(std::string_view text) {
    // Brackets within strings don't count: {"a": ["[["]} has depth 2. The text is still unparsed,
    // so brackets may not pair up; the parser refuses that later.
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            // A backslash covers one character only, so in "\\" the second backslash does not hide
            // the closing quote.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is
// what a user can act on.
std::string plain_message(const std::exception& e) {
    std::string message = e.what();
    if (message.rfind("[json.exception.", 0) == 0) {
        auto close = message.find("] ");
        if (close != std::string::npos) {
            message.erase(0, close + 2);
        }
    }
    // Keeps the promise of a one-line error.
    for (char& c : message) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    if (message.size() > MAX_ERROR_DESCRIPTION_BYTES) {
        message.resize(utf8_prefix_length(message, MAX_ERROR_DESCRIPTION_BYTES));
        message += " ... (description shortened)";
    }
    return message;
}

ScenarioReadResult failure(std::string error) {
    return {Json(), std::move(error)};
}

} // namespace

ScenarioReadResult parse_scenario_text(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        return failure("the file begins with a byte-order mark; save it as UTF-8 without one");
    }
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        return failure("the file holds a NUL byte at offset " + std::to_string(nul));
    }
    // Must come before the parse, so that no document too deep to copy is ever built. Depth 64
    // passes, 65 is refused.
    if (nesting_depth(text) > MAX_SCENARIO_DEPTH) {
        return failure("lists and objects are nested more than " +
                       std::to_string(MAX_SCENARIO_DEPTH) + " levels deep");
    }
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return failure(plain_message(e));
    }
    if (!document.is_object()) {
        return failure(std::string("the scenario must be one JSON object, not ") +
                       (document.is_array() ? "a list" : document.type_name()));
    }
    return {std::move(document), {}};
}

ScenarioReadResult read_scenario_file(const std::filesystem::path& path) {
    std::error_code ec;
    // With the error_code form a failed lookup sets ec instead of throwing; the special-file test
    // is then skipped and opening the file decides.
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) {
        return failure("the path names a folder, not a file");
    }
    // A pipe would block Start until someone writes to it, and a device may never end.
    if (!ec && !std::filesystem::is_regular_file(status)) {
        return failure("the path names a pipe, a device or another special file, not a "
                       "regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return failure("the file cannot be opened for reading");
    }
    // One more byte than allowed tells a file at the cap from one above it, also when the
    // file grows while it is read.
    std::string bytes(MAX_SCENARIO_FILE_BYTES + 1, '\0');
    // Reading a shorter file sets the eof and fail bits, not bad, so only bad() means an error
    // here. gcount() then gives the true length: 1048576 bytes pass, 1048577 are refused.
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        return failure("the file cannot be read");
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > MAX_SCENARIO_FILE_BYTES) {
        return failure("the file is larger than " + std::to_string(MAX_SCENARIO_FILE_BYTES) +
                       " bytes (1 MiB), the most a scenario file may hold");
    }
    return parse_scenario_text(bytes);
}

} // namespace tarn
