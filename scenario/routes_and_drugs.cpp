/*
 * Finds drugs and routes of giving in text by means of two fixed tables, each row holding a name
 * and the phrases that stand for it. There are two ways in: entry_for takes a whole text as one
 * name or phrase, for values written in a scenario, while named looks for phrases inside a list of
 * words, for what was said. The public functions are thin layers over these two. The tables are
 * constant, and both ways compare with phrases in lower case, so a new phrase must be written that
 * way.
 */
#include "scenario/routes_and_drugs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <sstream>

namespace tarn {

namespace {

// One row of a table. shown is read for routes only and is empty for drugs. phrases merely refers
// to an array that lives as long as the table's row, so rows are handed about by pointer or
// reference and copied into strings where they must outlive that.
struct Vocabulary {
    std::string_view name;
    std::string_view shown;
    std::initializer_list<std::string_view> phrases;
};

// The bare words "in" and "im" are not among the phrases, so routes_named does not take the
// everyday word "in" for intranasal. route_name still knows "IN" and "IM", because entry_for also
// compares the row's name.
const std::array<Vocabulary, 9> ROUTES = {{
    {"IV", "intravenous", {"iv", "i v", "intravenous", "intravenously", "in the vein"}},
    {"IO", "intraosseous", {"io", "i o", "intraosseous", "intraosseously"}},
    {"IM",
     "intramuscular",
     {"i m", "intramuscular", "intramuscularly", "in the muscle", "in the thigh"}},
    {"IN",
     "intranasal",
     {"intranasal", "intranasally", "in the nose", "up the nose", "nasal spray", "atomizer",
      "atomiser"}},
    {"SL", "sublingual", {"sublingual", "sublingually", "under the tongue"}},
    {"PO", "by mouth", {"by mouth", "oral", "orally", "p o", "to swallow"}},
    {"NEB",
     "nebulised",
     {"neb", "nebulizer", "nebuliser", "nebulized", "nebulised", "breathing treatment"}},
    {"SC", "subcutaneous", {"subcutaneous", "subcutaneously", "sub q", "subq"}},
    {"PR", "rectal", {"rectal", "rectally"}},
}};

// The drug's name first, then the other words for it.
const std::array<Vocabulary, 28> DRUGS = {{
    {"naloxone", "", {"naloxone", "narcan"}},
    {"epinephrine", "", {"epinephrine", "epi", "adrenaline", "epipen", "epi pen"}},
    {"albuterol", "", {"albuterol", "salbutamol", "ventolin", "proventil"}},
    {"ipratropium", "", {"ipratropium", "atrovent"}},
    {"midazolam", "", {"midazolam", "versed"}},
    {"lorazepam", "", {"lorazepam", "ativan"}},
    {"diazepam", "", {"diazepam", "valium"}},
    {"fentanyl", "", {"fentanyl"}},
    {"morphine", "", {"morphine"}},
    {"ketamine", "", {"ketamine"}},
    {"ondansetron", "", {"ondansetron", "zofran"}},
    {"aspirin", "", {"aspirin"}},
    {"nitroglycerin", "", {"nitroglycerin", "nitroglycerine", "nitro"}},
    {"dextrose", "", {"dextrose", "d10", "d 10", "d50", "d 50"}},
    {"glucagon", "", {"glucagon"}},
    {"oral glucose", "", {"oral glucose", "glucose gel"}},
    {"amiodarone", "", {"amiodarone"}},
    {"adenosine", "", {"adenosine"}},
    {"atropine", "", {"atropine"}},
    {"diphenhydramine", "", {"diphenhydramine", "benadryl"}},
    {"methylprednisolone", "", {"methylprednisolone", "solu medrol", "solumedrol"}},
    {"dexamethasone", "", {"dexamethasone", "decadron"}},
    {"magnesium sulfate", "", {"magnesium", "mag sulfate"}},
    {"calcium", "", {"calcium"}},
    {"sodium bicarbonate", "", {"sodium bicarbonate", "bicarb"}},
    {"tranexamic acid", "", {"tranexamic acid", "txa"}},
    {"ketorolac", "", {"ketorolac", "toradol"}},
    {"acetaminophen", "", {"acetaminophen", "paracetamol", "tylenol"}},
}};

std::string lower(std::string_view text) {
    std::string out(text);
    // The parameter is unsigned char because std::tolower is undefined for a negative char, which
    // a byte beyond ASCII can be.
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::vector<std::string> split(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Where the phrase first stands in the words, as whole words; words.size() when nowhere.
std::size_t first_place(const std::vector<std::string>& words, std::string_view phrase) {
    const std::vector<std::string> run = split(phrase);
    // std::search finds an empty run at the very front, which would make a blank phrase count as
    // said at place 0.
    if (run.empty()) {
        return words.size();
    }
    // Not found gives words.end(), so the difference below is words.size(), the mark for nowhere.
    // In {give, epi, pen} the phrase "epi pen" is at 1.
    auto it = std::search(words.begin(), words.end(), run.begin(), run.end());
    return static_cast<std::size_t>(it - words.begin());
}

// The text must be the whole name or phrase: letter case is evened out, blanks are not trimmed.
// The first matching row wins, and the pointer stays good because the tables are constants of the
// program.
template <std::size_t N>
const Vocabulary* entry_for(const std::array<Vocabulary, N>& table, std::string_view text) {
    const std::string wanted = lower(text);
    for (const Vocabulary& entry : table) {
        if (lower(entry.name) == wanted ||
            std::ranges::find(entry.phrases, wanted) != entry.phrases.end()) {
            return &entry;
        }
    }
    return nullptr;
}

// The names whose phrases the words hold, ordered by where they first stand.
std::vector<std::string>
named(const std::vector<std::string>& words,
      const std::vector<std::pair<std::string, std::vector<std::string>>>& names) {
    std::vector<std::pair<std::size_t, std::string>> found;
    for (const auto& [name, phrases] : names) {
        // Starting from the mark for nowhere lets std::min keep the earliest place of all the
        // phrases, and leaves the mark when none is there.
        std::size_t place = words.size();
        for (const std::string& phrase : phrases) {
            place = std::min(place, first_place(words, phrase));
        }
        if (place < words.size() &&
            std::ranges::find(found, name, &std::pair<std::size_t, std::string>::second) ==
                found.end()) {
            found.emplace_back(place, name);
        }
    }
    // Stable, so names starting at the same word keep the order of the lists: an own drug "epi pen
    // junior" comes after epinephrine, as own drugs are added behind the table.
    std::ranges::stable_sort(found, {}, &std::pair<std::size_t, std::string>::first);
    std::vector<std::string> out;
    for (auto& [place, name] : found) {
        out.push_back(std::move(name));
    }
    return out;
}

// Copies a table into strings of its own, so that drugs_named can add the scenario's drugs to the
// list.
template <std::size_t N>
std::vector<std::pair<std::string, std::vector<std::string>>>
phrase_lists(const std::array<Vocabulary, N>& table) {
    std::vector<std::pair<std::string, std::vector<std::string>>> lists;
    for (const Vocabulary& entry : table) {
        lists.emplace_back(std::string(entry.name),
                           std::vector<std::string>(entry.phrases.begin(), entry.phrases.end()));
    }
    return lists;
}

} // namespace

std::optional<std::string> route_name(std::string_view text) {
    if (const Vocabulary* entry = entry_for(ROUTES, text)) {
        return std::string(entry->name);
    }
    return std::nullopt;
}

// An unknown name comes back just as it was given, whereas drug_name puts an unknown drug in lower
// case.
std::string route_words(std::string_view name) {
    const Vocabulary* entry = entry_for(ROUTES, name);
    return entry != nullptr ? std::string(entry->shown) : std::string(name);
}

std::string drug_name(std::string_view text) {
    const Vocabulary* entry = entry_for(DRUGS, text);
    return entry != nullptr ? std::string(entry->name) : lower(text);
}

std::vector<std::string> routes_named(const std::vector<std::string>& words) {
    // Built at the first call and kept, as the routes do not vary by scenario; drugs_named builds
    // its list anew at each call because own_drugs may differ.
    static const auto lists = phrase_lists(ROUTES);
    return named(words, lists);
}

std::vector<std::string> drugs_named(const std::vector<std::string>& words,
                                     const std::vector<std::string>& own_drugs) {
    auto lists = phrase_lists(DRUGS);
    for (const std::string& drug : own_drugs) {
        // Compares with names, not with phrases, so own_drugs should have been through drug_name:
        // a raw "narcan" would be added as a drug beside naloxone, and the word would then name
        // both.
        auto known = std::ranges::find(lists, drug,
                                       &std::pair<std::string, std::vector<std::string>>::first);
        if (known == lists.end()) {
            // The drug's own text is its one phrase; a text of several words must be heard side by
            // side.
            lists.emplace_back(drug, std::vector<std::string>{drug});
        }
    }
    return named(words, lists);
}

} // namespace tarn
