/*
 * Turns a free rhythm text into a signed ST shift for each of the twelve leads. The text is cut
 * into lower-case tokens, and st_pattern walks them once, keeping the kind of change named last
 * and adding leads and territories to the set of that kind. Defaults and reciprocal depressions
 * are filled in only after the walk, when it is known which changes were named. The resulting
 * StPattern can then be asked whether it holds any shift and described in words.
 */
#include "monitor/leads.h"

#include "monitor/rhythm.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace tarn {

namespace {

constexpr double ELEVATED = 1.0;
constexpr double DEPRESSED = -0.6;

// Indexed by index_of, so the order must be that of the Lead enumerators; the lower-case table in
// lead_of is bound to the same order by its cast.
constexpr std::array<std::string_view, LEAD_COUNT> NAMES = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                            "V1", "V2", "V3",  "V4",  "V5",  "V6"};

struct Token {
    std::string word;
    bool dash_before = false; // "V1-V4": a range from the word before
};

// Lower-case words of letters and digits; a hyphen or an en dash between two words is kept
// as the mark of a range.
std::vector<Token> tokens_of(std::string_view text) {
    std::vector<Token> tokens;
    bool dash = false;
    std::string word;
    // The dash mark goes to the word that follows it and is then spent, so in "V1-V4, V6" only
    // "v4" carries it. With no word pending this does nothing and leaves the mark standing.
    auto end_word = [&] {
        if (!word.empty()) {
            tokens.push_back({word, dash});
            word.clear();
            dash = false;
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            word += static_cast<char>(c);
        } else if (c >= 'A' && c <= 'Z') {
            word += static_cast<char>(c - 'A' + 'a');
        } else {
            end_word();
            // An en dash is three bytes in UTF-8: two are skipped here and the loop's own step
            // passes the third. A dash before the first word has nothing to range from and is not
            // marked.
            if (text.substr(i).starts_with("\xe2\x80\x93")) {
                dash = !tokens.empty();
                i += 2;
            } else if (c == '-') {
                dash = !tokens.empty();
            } else if (c != ' ') {
                // A blank leaves the mark alone, so "V1 - V4" is still a range, while a comma or
                // other sign cancels it.
                dash = false;
            }
        }
    }
    end_word();
    return tokens;
}

std::optional<Lead> lead_of(const std::string& word) {
    static constexpr std::array<std::string_view, LEAD_COUNT> lower = {
        "i", "ii", "iii", "avr", "avl", "avf", "v1", "v2", "v3", "v4", "v5", "v6"};
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (word == lower[i]) {
            return static_cast<Lead>(i);
        }
    }
    return std::nullopt;
}

// The empty result means that the word is no territory, which st_pattern uses to go on and try it
// as a lead name.
std::vector<Lead> territory(const std::string& word) {
    using L = Lead;
    if (word == "inferior") {
        return {L::II, L::III, L::aVF};
    }
    if (word == "anterior" || word == "anteroseptal") {
        return {L::V1, L::V2, L::V3, L::V4};
    }
    if (word == "lateral") {
        return {L::I, L::aVL, L::V5, L::V6};
    }
    if (word == "septal") {
        return {L::V1, L::V2};
    }
    if (word == "anterolateral") {
        return {L::I, L::aVL, L::V1, L::V2, L::V3, L::V4, L::V5, L::V6};
    }
    if (word == "inferolateral") {
        return {L::II, L::III, L::aVF, L::V5, L::V6};
    }
    return {};
}

bool is_any(const std::string& word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words) {
        if (word == w) {
            return true;
        }
    }
    return false;
}

using LeadSet = std::array<bool, LEAD_COUNT>;

bool any_of(const LeadSet& set, std::initializer_list<Lead> leads) {
    for (Lead lead : leads) {
        if (set[index_of(lead)]) {
            return true;
        }
    }
    return false;
}

bool empty(const LeadSet& set) {
    for (bool b : set) {
        if (b) {
            return false;
        }
    }
    return true;
}

void add(LeadSet& set, std::initializer_list<Lead> leads) {
    for (Lead lead : leads) {
        set[index_of(lead)] = true;
    }
}

} // namespace

std::string_view lead_name(Lead lead) {
    return NAMES[index_of(lead)];
}

bool StPattern::any() const {
    for (double s : shift) {
        if (s != 0) {
            return true;
        }
    }
    return false;
}

std::string StPattern::describe() const {
    std::string out;
    // Multiplying by the sign lets one test serve both passes: the first lists the leads with a
    // positive shift, the second those with a negative one.
    for (const auto& [sign, what] :
         {std::pair{1, "ST elevation"}, std::pair{-1, "ST depression"}}) {
        std::string leads;
        for (std::size_t i = 0; i < LEAD_COUNT; ++i) {
            if (shift[i] * sign > 0) {
                leads += (leads.empty() ? "" : ", ") + std::string(NAMES[i]);
            }
        }
        if (!leads.empty()) {
            out += (out.empty() ? "" : "; ") + std::string(what) + " " + leads;
        }
    }
    return out;
}

StPattern st_pattern(std::string_view rhythm_text) {
    // Doubles as the index into sets and seen. None gathers territories met before any change is
    // named.
    enum Mode { None, Elevation, Depression };
    LeadSet sets[3] = {};
    bool seen[3] = {};
    Mode mode = None;
    const std::vector<Token> tokens = tokens_of(rhythm_text);
    constexpr std::size_t NO_LEAD = LEAD_COUNT;
    std::size_t last_lead = NO_LEAD; // of a range to come
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& word = tokens[i].word;
        // "elevation" counts only straight after "st", so the word in another sense does not
        // switch the mode.
        const bool after_st = i > 0 && tokens[i - 1].word == "st";
        if (is_any(word, {"stemi", "ste"}) ||
            (is_any(word, {"elevation", "elevations", "elevated"}) && after_st)) {
            mode = Elevation;
        } else if (word == "nstemi" || (is_any(word, {"depression", "depressions", "depressed"}) &&
                                        (after_st || mode == Elevation))) {
            mode = Depression; // "reciprocal depression" after an elevation counts as well
        } else if (std::vector<Lead> leads = territory(word); !leads.empty()) {
            for (Lead lead : leads) {
                sets[mode][index_of(lead)] = true;
            }
        } else if (std::optional<Lead> lead = lead_of(word); lead && mode != None) {
            // Lead names are read only once a change is named, so the "II" of "Mobitz II" ahead of
            // it is not taken for a lead. In "V1-V4" last_lead is 6 and this lead 9, which marks 6
            // to 9. The min below keeps the loop from being empty when a range is written
            // backwards, so the lead named last is still marked.
            const bool range = last_lead != NO_LEAD &&
                               (tokens[i].dash_before || (i > 0 && tokens[i - 1].word == "to"));
            const std::size_t from = range ? last_lead : index_of(*lead);
            for (std::size_t k = std::min(from, index_of(*lead)); k <= index_of(*lead); ++k) {
                sets[mode][k] = true;
            }
            last_lead = index_of(*lead);
            continue;
        }
        if (mode != None) {
            seen[mode] = true;
        }
        // "to" must leave last_lead standing for "V1 to V4"; another word ends the chance of a
        // range. A lead name skips this by its continue, having just set last_lead itself.
        if (word != "to") {
            last_lead = NO_LEAD;
        }
    }
    // A territory named before its "STEMI" belongs to the first change named.
    const Mode first = seen[Elevation] ? Elevation : (seen[Depression] ? Depression : None);
    // For "inferior STEMI" the leads II, III and aVF wait under None and are moved to the
    // elevation here. With no change named at all they are dropped.
    if (first != None) {
        for (std::size_t k = 0; k < LEAD_COUNT; ++k) {
            sets[first][k] = sets[first][k] || sets[None][k];
        }
    }
    LeadSet& up = sets[Elevation];
    LeadSet& down = sets[Depression];
    if ((seen[Elevation] || read_rhythm(rhythm_text).st_elevation) && empty(up)) {
        add(up, {Lead::II, Lead::III, Lead::aVF});
    }
    if (seen[Depression] && empty(down)) {
        add(down, {Lead::I, Lead::II, Lead::aVL, Lead::V4, Lead::V5, Lead::V6});
    }
    if (!seen[Depression] && !empty(up)) {
        if (any_of(up, {Lead::II, Lead::III, Lead::aVF})) {
            add(down, {Lead::I, Lead::aVL});
        }
        if (any_of(up, {Lead::I, Lead::aVL, Lead::V1, Lead::V2, Lead::V3, Lead::V4, Lead::V5,
                        Lead::V6})) {
            add(down, {Lead::II, Lead::III, Lead::aVF});
        }
    }
    StPattern pattern;
    for (std::size_t k = 0; k < LEAD_COUNT; ++k) {
        pattern.shift[k] = up[k] ? ELEVATED : (down[k] ? DEPRESSED : 0.0);
    }
    return pattern;
}

} // namespace tarn
