#pragma once

#include "voice/interpretation.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarn {

// The understanding of the trainee's words: data read from a file that an instructor can
// extend. It is consulted beside the trigger table: its precedence rules before the table,
// its other rules only when the table finds nothing. Read-only once loaded.

// One step of a compiled word pattern.
struct PatternStep {
    enum class Kind { Words, Gap, Start, End };
    Kind kind = Kind::Words;
    // Words: the alternatives, each a run of normalised words side by side, longest first.
    std::vector<std::vector<std::string>> alternatives;
    // For a body-region step: the regions each alternative names, parallel to alternatives.
    std::vector<std::vector<std::string_view>> regions;
};

struct WordPattern {
    std::string text; // as written in the file
    std::vector<PatternStep> steps;
};

struct RuleAction {
    ReactionKind kind = ReactionKind::Nothing; // Nothing: the utterance gets no answer
    std::string_view key;                      // category, reading key or exam category
    std::vector<std::string_view> items;       // regions or reading keys, in order
    bool region_from_match = false;            // exam of the region that the pattern named
};

struct UnderstandingRule {
    std::string id;
    bool over_table = false;
    std::vector<WordPattern> when;   // any one of them
    std::vector<WordPattern> unless; // none of them
    RuleAction action;
};

struct Understanding {
    std::unordered_map<std::string, std::vector<std::string>> rewrites;
    // Runs of words that stand for one word, longest first.
    std::vector<std::pair<std::vector<std::string>, std::string>> joins;
    std::unordered_set<std::string> known_words;
    // Every region phrase with the regions it names, longest first: `exam @region` reports
    // each region the utterance names, not only the one its pattern matched.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string_view>>> region_phrases;
    std::vector<UnderstandingRule> rules;
};

struct UnderstandingLoad {
    std::shared_ptr<const Understanding> understanding; // null on a fault
    std::string error;                                  // what is wrong, when null
};

UnderstandingLoad parse_understanding(std::string_view json_text);

// Where the application looks for the file, under the resource root.
inline constexpr const char* UNDERSTANDING_FILE_NAME = "understanding/understanding.json";

struct UnderstandingFile {
    std::shared_ptr<const Understanding> understanding; // null when missing or malformed
    std::string console_line; // for a malformed file: the file and the fault; else empty
};

// The largest understanding file read; the shipped one holds a few tens of KiB.
inline constexpr std::size_t MAX_UNDERSTANDING_FILE_BYTES = std::size_t{1024} * 1024;

struct UnderstandingText {
    bool found = false; // the path exists
    std::string text;   // the file's bytes, when it could be read within the limits
    std::string error;  // why it could not, else empty
};

// The file's text, read with the guards below; a missing file is not found, silently.
UnderstandingText read_understanding_text(const std::filesystem::path& file);

// Reads the file. A missing file gives nothing, silently; a malformed one, a folder, a
// pipe or device, or a file above MAX_UNDERSTANDING_FILE_BYTES gives nothing and a console
// line naming the file and the fault. Either way the table answers alone.
UnderstandingFile load_understanding(const std::filesystem::path& file);

// The utterance as the rules see it: words, a word said twice in a row taken once,
// contractions opened, synonyms and plurals brought to one form, known runs of words joined.
std::vector<std::string> normalised_words(const Understanding& understanding,
                                          std::string_view text);

struct Understood {
    enum class Layer { None, Table, Precedence, Fallback };
    Interpretation reaction;
    Layer layer = Layer::None;
    std::string_view table_phrase;           // Table
    const UnderstandingRule* rule = nullptr; // Precedence, Fallback
    const WordPattern* pattern = nullptr;    // Precedence, Fallback
    std::vector<std::string> words;          // the normalised words the rules saw
};

// Whether the pattern matches anywhere in the normalised words.
bool pattern_matches(const WordPattern& pattern, const std::vector<std::string>& words);

// The most words of one utterance that are understood: a question is a few dozen words at
// most, and what follows this many is not read.
inline constexpr std::size_t MAX_UNDERSTOOD_WORDS = 200;

// Both layers on the utterance's first MAX_UNDERSTOOD_WORDS words: the precedence rules,
// then the table, then the other rules. Without an understanding this is the table alone.
Understood understand(std::string_view lower_cased_text, const Understanding* understanding);

// One line: which layer, which reaction, which phrase or pattern decided.
std::string explain(const Understood& understood);

} // namespace tarn
