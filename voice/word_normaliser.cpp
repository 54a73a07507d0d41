/*
 * Turns raw text into the word list that an Understanding is matched against. Text is first cut
 * into lower-case words, then each word may be reduced to a known singular, replaced through the
 * rewrites, and finally merged with its neighbours where a known run appears. The order matters:
 * joins see the rewritten words, not the spoken ones. Nothing here keeps state; the Understanding
 * is only read.
 */
#include "voice/word_normaliser.h"

#include <algorithm>

namespace tarn {

namespace {

// Bytes from 0x80 up count as word bytes so that a UTF-8 letter is not split in the middle. The
// cast is needed because plain char may be signed.
bool is_word_byte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '\'' || c == '_' || byte >= 0x80;
}

bool ends_with(std::string_view word, std::string_view ending) {
    // The strict comparison guarantees a non-empty stem, so a bare "'s" gives no candidate.
    return word.size() > ending.size() && word.ends_with(ending);
}

// An ending is taken off only where English forms a plural or a possessive with it, and
// never so far that a short word becomes another: "toes" is not "to", "as" not "a".
std::vector<std::string> singular_candidates(const std::string& word) {
    std::vector<std::string> candidates;
    if (ends_with(word, "'s")) {
        candidates.push_back(word.substr(0, word.size() - 2));
    }
    // The length limit leaves "ties" to the plain -s rule below, which gives "tie" rather than
    // "ty".
    if (word.size() >= 5 && word.ends_with("ies")) {
        candidates.push_back(word.substr(0, word.size() - 3) + "y");
    }
    const bool singular_ending = word.ends_with("ss") || word.ends_with("us") ||
                                 word.ends_with("is") || word.ends_with("'s");
    if (word.size() >= 4 && word.ends_with("s") && !singular_ending) {
        candidates.push_back(word.substr(0, word.size() - 1));
    }
    // "boxes" gets "boxe" from the rule above and "box" here; the lookup decides between them.
    // "axes" is too short for this rule and yields just "axe".
    for (std::string_view sibilant : {"ses", "xes", "zes", "ches", "shes"}) {
        if (word.size() >= sibilant.size() + 2 && word.ends_with(sibilant)) {
            candidates.push_back(word.substr(0, word.size() - 2));
        }
    }
    return candidates;
}

} // namespace

std::string plural_to_known_form(const Understanding& understanding, const std::string& word) {
    auto knows = [&](const std::string& form) {
        return understanding.known_words.count(form) || understanding.rewrites.count(form);
    };
    // A word known as it stands is never shortened, even if its singular is known too.
    if (knows(word)) {
        return word;
    }
    auto candidates = singular_candidates(word);
    auto it = std::ranges::find_if(candidates, knows);
    return it == candidates.end() ? word : *it;
}

namespace {

std::vector<std::string> joined(const Understanding& understanding,
                                const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size();) {
        // The first matching entry in the container's order wins, not necessarily the longest. The
        // size check keeps std::equal from reading past the end, and a run must hold at least one
        // word, since its length is what advances i.
        auto join = std::ranges::find_if(understanding.joins, [&](const auto& entry) {
            const auto& run = entry.first;
            return i + run.size() <= words.size() &&
                   std::equal(run.begin(), run.end(), words.begin() + static_cast<long>(i));
        });
        if (join == understanding.joins.end()) {
            out.push_back(words[i++]);
        } else {
            out.push_back(join->second);
            i += join->first.size();
        }
    }
    return out;
}

} // namespace

std::vector<std::string> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && !is_word_byte(text[i])) {
            ++i;
        }
        std::size_t start = i;
        while (i < text.size() && is_word_byte(text[i])) {
            ++i;
        }
        std::string_view word = text.substr(start, i - start);
        while (!word.empty() && word.front() == '\'') {
            word.remove_prefix(1);
        }
        while (!word.empty() && word.back() == '\'') {
            word.remove_suffix(1);
        }
        // Empty after trailing separators or a run of bare apostrophes.
        if (!word.empty()) {
            std::string lower(word);
            for (char& c : lower) {
                c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            }
            words.push_back(std::move(lower));
        }
    }
    return words;
}

std::string_view first_words(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t found = 0; i < text.size() && found < count;) {
        while (i < text.size() && !is_word_byte(text[i])) {
            ++i;
        }
        bool word = false; // apostrophes alone make no word
        for (; i < text.size() && is_word_byte(text[i]); ++i) {
            word = word || text[i] != '\'';
        }
        found += word ? 1 : 0;
    }
    // Leading separators stay in the result, and it views the caller's text, which must outlive
    // it: "  'hi' you" with a count of 1 gives "  'hi'".
    return text.substr(0, i);
}

std::vector<std::string> normalise(const Understanding& understanding,
                                   const std::vector<std::string>& words, bool plural_to_known) {
    std::vector<std::string> rewritten;
    for (const std::string& original : words) {
        std::string word =
            plural_to_known ? plural_to_known_form(understanding, original) : original;
        auto rewrite = understanding.rewrites.find(word);
        if (rewrite == understanding.rewrites.end()) {
            rewritten.push_back(word);
        } else {
            // One word may become several; the replacements are not looked up again.
            rewritten.insert(rewritten.end(), rewrite->second.begin(), rewrite->second.end());
        }
    }
    return joined(understanding, rewritten);
}

} // namespace tarn
