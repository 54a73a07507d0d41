#include "voice/understanding.h"

#include "voice/body_regions.h"
#include "voice/triggers.h"
#include "voice/word_normaliser.h"

#include <algorithm>

namespace tarn {

namespace {

using Words = std::vector<std::string>;
using Regions = std::vector<std::string_view>;

// BODY_REGIONS ends with the limbs, each as its right then its left side.
constexpr std::size_t LIMBS_FROM = 5;
static_assert(BODY_REGION_TABLE[LIMBS_FROM].key == "right_leg" &&
              BODY_REGION_TABLE[LIMBS_FROM + 3].key == "left_arm");

bool starts_at(const Words& words, std::size_t pos, const std::vector<std::string>& run) {
    return pos + run.size() <= words.size() &&
           std::equal(run.begin(), run.end(), words.begin() + static_cast<long>(pos));
}

// Leftmost match: gaps take as few words as they can, alternatives are tried longest first.
// `regions` receives what the first body-region step matched. A step that failed at a
// position fails there every time, so each (step, position) is searched once: the cost
// grows with the words, not with their number to the power of the gaps.
class Matcher {
public:
    Matcher(const WordPattern& pattern, const Words& words)
        : pattern_(pattern), words_(words), width_(words.size() + 1),
          failed_((pattern.steps.size() + 1) * width_, false) {}

    bool from(std::size_t step, std::size_t pos, const Regions*& regions) {
        if (step == pattern_.steps.size()) {
            return true;
        }
        if (failed_[step * width_ + pos]) {
            return false;
        }
        const PatternStep& current = pattern_.steps[step];
        const bool found = current.kind == PatternStep::Kind::Gap ? after_gap(step, pos, regions)
                                                                  : at(current, step, pos, regions);
        if (!found) {
            failed_[step * width_ + pos] = true;
        }
        return found;
    }

private:
    // A gap that failed from one position fails from every later one, since it tried them.
    bool after_gap(std::size_t step, std::size_t pos, const Regions*& regions) {
        std::size_t next = pos;
        for (; next < width_ && (next == pos || !failed_[step * width_ + next]); ++next) {
            if (from(step + 1, next, regions)) {
                return true;
            }
        }
        for (std::size_t tried = pos + 1; tried < next; ++tried) {
            failed_[step * width_ + tried] = true;
        }
        return false;
    }

    bool at(const PatternStep& current, std::size_t step, std::size_t pos,
            const Regions*& regions) {
        switch (current.kind) {
        case PatternStep::Kind::Start:
            return pos == 0 && from(step + 1, pos, regions);
        case PatternStep::Kind::End:
            return pos == words_.size();
        case PatternStep::Kind::Gap:
        case PatternStep::Kind::Words:
            break;
        }
        for (std::size_t i = 0; i < current.alternatives.size(); ++i) {
            const auto& run = current.alternatives[i];
            if (!starts_at(words_, pos, run)) {
                continue;
            }
            const Regions* before = regions;
            if (regions == nullptr && !current.regions.empty()) {
                regions = &current.regions[i];
            }
            if (from(step + 1, pos + run.size(), regions)) {
                return true;
            }
            regions = before;
        }
        return false;
    }

    const WordPattern& pattern_;
    const Words& words_;
    std::size_t width_;
    std::vector<bool> failed_;
};

bool matches(const WordPattern& pattern, const Words& words, const Regions*& regions) {
    Matcher matcher(pattern, words);
    for (std::size_t start = 0; start <= words.size(); ++start) {
        regions = nullptr;
        if (matcher.from(0, start, regions)) {
            return true;
        }
    }
    return false;
}

// Every body region the words name, in body order: "your chest and your belly" is both.
// A side said anywhere picks the limb that a side-less word left open: "the toes on your
// left foot" is the left leg, "wiggle your fingers on your right hand" the right arm; only
// "both legs" and its kind keep both sides beside a named one.
Regions named_regions(const Understanding& understanding, const Words& words) {
    std::vector<bool> named(BODY_REGIONS.size(), false);
    std::vector<bool> open(BODY_REGIONS.size(), false); // both sides of a limb, no side said
    auto index_of = [](std::string_view region) {
        return static_cast<std::size_t>(std::ranges::find(BODY_REGIONS, region) -
                                        BODY_REGIONS.begin());
    };
    for (std::size_t pos = 0; pos < words.size();) {
        auto phrase = std::ranges::find_if(understanding.region_phrases, [&](const auto& entry) {
            return starts_at(words, pos, entry.first);
        });
        if (phrase == understanding.region_phrases.end()) {
            ++pos;
            continue;
        }
        const auto& regions = phrase->second;
        const bool sideless_limb =
            regions.size() == 2 && phrase->first.front() != "both" &&
            index_of(regions[0]) >= LIMBS_FROM && index_of(regions[1]) >= LIMBS_FROM &&
            (index_of(regions[0]) - LIMBS_FROM) / 2 == (index_of(regions[1]) - LIMBS_FROM) / 2;
        for (std::string_view region : regions) {
            (sideless_limb ? open : named)[index_of(region)] = true;
        }
        pos += phrase->first.size();
    }
    for (std::size_t right = LIMBS_FROM; right + 1 < BODY_REGIONS.size(); right += 2) {
        if (open[right] && !named[right] && !named[right + 1]) {
            named[right] = named[right + 1] = true;
        }
    }
    Regions out;
    for (std::size_t i = 0; i < BODY_REGIONS.size(); ++i) {
        if (named[i]) {
            out.push_back(BODY_REGIONS[i]);
        }
    }
    return out;
}

Interpretation reaction_of(const Understanding& understanding, const RuleAction& action,
                           const Words& words, const Regions* matched_regions) {
    Interpretation reaction{action.kind, action.key, {}, {}};
    if (action.kind == ReactionKind::ExamRegions) {
        reaction.regions = action.region_from_match && matched_regions != nullptr
                               ? named_regions(understanding, words)
                               : action.items;
    } else if (action.kind == ReactionKind::VitalReading && action.items.size() > 1) {
        reaction.readings = action.items;
    }
    return reaction;
}

// The first rule of the wanted kind that matches, written into `out`.
bool apply_rules(const Understanding& understanding, bool over_table, Understood& out) {
    for (const UnderstandingRule& rule : understanding.rules) {
        if (rule.over_table != over_table) {
            continue;
        }
        const Regions* regions = nullptr;
        auto when = std::ranges::find_if(
            rule.when, [&](const WordPattern& p) { return matches(p, out.words, regions); });
        if (when == rule.when.end()) {
            continue;
        }
        const Regions* ignored = nullptr;
        if (std::ranges::any_of(rule.unless, [&](const WordPattern& p) {
                return matches(p, out.words, ignored);
            })) {
            continue;
        }
        // Find the regions again: the search above may have tried later patterns.
        matches(*when, out.words, regions);
        out.reaction = reaction_of(understanding, rule.action, out.words, regions);
        out.layer = over_table ? Understood::Layer::Precedence : Understood::Layer::Fallback;
        out.rule = &rule;
        out.pattern = &*when;
        return true;
    }
    return false;
}

std::string joined(const std::vector<std::string_view>& items) {
    std::string out;
    for (std::string_view item : items) {
        out += (out.empty() ? "" : " ") + std::string(item);
    }
    return out;
}

std::string reaction_text(const Interpretation& reaction) {
    switch (reaction.kind) {
    case ReactionKind::Nothing:
        return "no answer";
    case ReactionKind::VitalReading:
        return "vital " +
               (reaction.readings.empty() ? std::string(reaction.key) : joined(reaction.readings));
    case ReactionKind::ExamRegions:
        return reaction.key == "rapid_trauma_general" ? "exam all regions"
                                                      : "exam " + joined(reaction.regions);
    case ReactionKind::Assessment:
        return "answer " + std::string(reaction.key);
    }
    return {};
}

} // namespace

std::vector<std::string> normalised_words(const Understanding& understanding,
                                          std::string_view text) {
    std::vector<std::string> words = split_words(text);
    // A hesitant speaker repeats a word, often around a hesitation ("the uh the pain"); it
    // means the same said once. A number said twice ("nine one one") is meant twice.
    std::erase_if(words, [&](const std::string& word) {
        auto rewrite = understanding.rewrites.find(word);
        return rewrite != understanding.rewrites.end() && rewrite->second.empty();
    });
    auto is_number = [&](const std::string& word) {
        auto rewrite = understanding.rewrites.find(word);
        const std::string& form =
            rewrite != understanding.rewrites.end() && !rewrite->second.empty()
                ? rewrite->second.front()
                : word;
        return !form.empty() && form.front() >= '0' && form.front() <= '9';
    };
    // std::unique, not the ranges form: clang 14 (the fuzzer's compiler) cannot compile
    // the subrange that the ranges form returns with libstdc++ 12.
    words.erase(std::unique(words.begin(), words.end(),
                            [&](const std::string& a, const std::string& b) {
                                return a == b && !is_number(a);
                            }),
                words.end());
    return normalise(understanding, words, true);
}

bool pattern_matches(const WordPattern& pattern, const std::vector<std::string>& words) {
    const Regions* regions = nullptr;
    return matches(pattern, words, regions);
}

Understood understand(std::string_view utterance, const Understanding* understanding) {
    const std::string_view text = first_words(utterance, MAX_UNDERSTOOD_WORDS);
    Understood out;
    if (understanding != nullptr) {
        out.words = normalised_words(*understanding, text);
        if (apply_rules(*understanding, true, out)) {
            return out;
        }
    }
    TableMatch table = match_table(text);
    if (table.reaction.kind != ReactionKind::Nothing) {
        out.reaction = std::move(table.reaction);
        out.layer = Understood::Layer::Table;
        out.table_phrase = table.phrase;
        return out;
    }
    if (understanding != nullptr) {
        apply_rules(*understanding, false, out);
    }
    return out;
}

std::string explain(const Understood& understood) {
    std::string words = "words \"";
    for (std::size_t i = 0; i < understood.words.size(); ++i) {
        words += (i ? " " : "") + understood.words[i];
    }
    words += "\"";
    switch (understood.layer) {
    case Understood::Layer::Table:
        return "table: " + reaction_text(understood.reaction) + ", phrase \"" +
               std::string(understood.table_phrase) + "\"";
    case Understood::Layer::Precedence:
    case Understood::Layer::Fallback: {
        bool precedence = understood.layer == Understood::Layer::Precedence;
        return std::string("understanding: ") + reaction_text(understood.reaction) + ", " +
               (precedence ? "precedence rule \"" : "rule \"") + understood.rule->id +
               "\", pattern \"" + understood.pattern->text + "\", " + words;
    }
    case Understood::Layer::None:
        break;
    }
    return "nothing: no phrase or pattern matched, " + words;
}

} // namespace tarn
