/*
 * Turns the JSON text of an understanding file into the compiled tables and word patterns that the
 * matcher runs on. Reading goes in a fixed order, rewrites, joins, groups, regions, then rules,
 * because each phrase is normalised with what was read before it and rules refer to groups and
 * regions by name. A fault is thrown from wherever it is found and becomes an error text in
 * parse_understanding(), so a file is taken whole or not at all. The file functions at the end
 * check the path and the size before handing the text to the compiler.
 */
#include "scenario/value_words.h"
#include "voice/triggers.h"
#include "voice/understanding.h"
#include "voice/word_normaliser.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace tarn {

namespace {

// The reading keys a spoken request may ask for; never the ECG rhythm.
constexpr std::string_view SPOKEN_READINGS[] = {"pulse", "bp",        "bgl",        "spo2",
                                                "etco2", "resp_rate", "temperature"};
// The key of an exam that no single exam category stands for: several regions, or regions known
// only once an utterance has matched.
constexpr std::string_view SEVERAL_REGIONS = "exam_regions";

// Carries a message from deep inside the compiler to parse_understanding(), which catches it and
// returns the message as the load's error.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

using Alternatives = std::vector<std::vector<std::string>>;
using RegionAlternatives =
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string_view>>>;

// Fills one Understanding from one JSON object. Groups and regions are kept here while rules are
// compiled and are copied into the steps that name them, so a compiled pattern needs no lookup by
// name.
class Compiler {
public:
    explicit Compiler(Understanding& understanding) : u_(understanding) {}

    // The order of these calls matters: phrase() normalises with the rewrites and joins already in
    // `u_`, so a group read before them would hold words in a form that the utterance no longer
    // has after normalising.
    void read(const Json& root) {
        if (!root.is_object()) {
            throw Fault("the file must hold one JSON object");
        }
        read_rewrites(object_member(root, "rewrite"));
        read_joins(object_member(root, "join"));
        read_groups(object_member(root, "groups"));
        read_regions(object_member(root, "regions"));
        u_.region_phrases = regions_;
        // named_regions() takes the first phrase that fits at a position, so a longer phrase has
        // to stand before a shorter one that it begins with. The stable sort keeps the file's
        // order among phrases of equal length.
        std::ranges::stable_sort(u_.region_phrases, [](const auto& a, const auto& b) {
            return a.first.size() > b.first.size();
        });
        // "rules" is required, though it may be an empty list; the four members above may be
        // missing and then count as empty.
        const Json* rules = member(root, "rules");
        if (rules == nullptr || !rules->is_array()) {
            throw Fault("\"rules\" must be a list");
        }
        for (std::size_t i = 0; i < rules->size(); ++i) {
            read_rule((*rules)[i], i + 1);
        }
    }

private:
    // Returns a reference, so a missing member needs an object that outlives the call: the static
    // empty one.
    static const Json& object_member(const Json& root, std::string_view key) {
        static const Json empty = Json::object();
        const Json* value = member(root, key);
        if (value == nullptr) {
            return empty;
        }
        if (!value->is_object()) {
            throw Fault(in_quotes(key) + " must be an object");
        }
        return *value;
    }

    // A single text counts as a list of one. An empty list is passed on, and the caller decides
    // whether that is a fault.
    static std::vector<std::string> texts(const Json& value, const std::string& where) {
        if (value.is_string()) {
            return {value.get<std::string>()};
        }
        if (!value.is_array()) {
            throw Fault(where + " must be a text or a list of texts");
        }
        std::vector<std::string> out;
        for (const Json& item : value) {
            if (!item.is_string()) {
                throw Fault(where + " must be a text or a list of texts");
            }
            out.push_back(item.get<std::string>());
        }
        return out;
    }

    // Brings a phrase from the file to the form that utterances are compared in, and records its
    // words in `known_words` on the way. A phrase with no words left after normalising is refused,
    // since an empty run would match at every position.
    std::vector<std::string> phrase(const std::string& text, const std::string& where) {
        auto words = normalise(u_, split_words(text), false);
        if (words.empty()) {
            throw Fault(where + " holds an empty phrase");
        }
        u_.known_words.insert(words.begin(), words.end());
        return words;
    }

    void read_rewrites(const Json& rewrites) {
        for (const auto& [from, to] : rewrites.items()) {
            // The target may be empty: normalised_words() drops a word whose rewrite has no words,
            // which is how hesitations are removed.
            if (!to.is_string() || split_words(from).size() != 1) {
                throw Fault("rewrite " + in_quotes(from) + ": one word to a text");
            }
            auto words = split_words(to.get<std::string>());
            u_.known_words.insert(words.begin(), words.end());
            // Stored under the form split_words() gives the key. If two keys split to the same
            // word, the one read later wins.
            u_.rewrites[split_words(from).front()] = std::move(words);
        }
    }

    // The member's name is the joined form and its value the runs that stand for it: "bp": ["blood
    // pressure"] stores the run {blood, pressure} with the word bp. The runs are normalised and
    // the name is only split.
    void read_joins(const Json& joins) {
        for (const auto& [to, from] : joins.items()) {
            auto target = split_words(to);
            if (target.size() != 1) {
                throw Fault("join " + in_quotes(to) + ": the joined form must be one word");
            }
            for (const std::string& text : texts(from, "join " + in_quotes(to))) {
                auto words = normalise(u_, split_words(text), false);
                // The length is checked after normalising, so a text written as two words is
                // refused if normalising leaves one.
                if (words.size() < 2) {
                    throw Fault("join " + in_quotes(to) + ": " + in_quotes(text) +
                                " must be two words or more");
                }
                u_.joins.emplace_back(std::move(words), target.front());
            }
            u_.known_words.insert(target.front());
        }
        std::ranges::stable_sort(
            u_.joins, [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }

    // An empty group is accepted here and refused by named_step() once a pattern uses it.
    void read_groups(const Json& groups) {
        for (const auto& [name, phrases] : groups.items()) {
            Alternatives alternatives;
            for (const std::string& text : texts(phrases, "group " + in_quotes(name))) {
                alternatives.push_back(phrase(text, "group " + in_quotes(name)));
            }
            groups_[name] = std::move(alternatives);
        }
    }

    // Returns the view held by BODY_REGIONS, not one into `name`: the compiled rules keep these
    // views long after the JSON text and its strings are gone.
    static std::string_view body_region(const std::string& name, const std::string& where) {
        auto it = std::ranges::find(BODY_REGIONS, name);
        if (it == BODY_REGIONS.end()) {
            throw Fault(where + ": unknown body region " + in_quotes(name));
        }
        return *it;
    }

    // A name may list several regions, and each of its phrases then stands for all of them.
    // "right_leg left_leg": ["leg"] gives the phrase "leg" both sides, which named_regions()
    // treats as a limb whose side was not said.
    void read_regions(const Json& regions) {
        for (const auto& [names, phrases] : regions.items()) {
            std::string where = "region " + in_quotes(names);
            std::vector<std::string_view> named;
            for (const std::string& name : split_words(names)) {
                named.push_back(body_region(name, where));
            }
            if (named.empty()) {
                throw Fault(where + ": no body region named");
            }
            for (const std::string& text : texts(phrases, where)) {
                regions_.emplace_back(phrase(text, where), named);
            }
        }
    }

    // Each text becomes one alternative, and a text of several words becomes a run that must be
    // spoken side by side. `regions` stays empty, which marks the step as not naming a body
    // region.
    PatternStep words_step(const std::vector<std::string>& texts, const std::string& where) {
        PatternStep step;
        for (const std::string& text : texts) {
            step.alternatives.push_back(phrase(text, where));
        }
        return step;
    }

    PatternStep named_step(const std::string& name, const std::string& where) {
        PatternStep step;
        // "region" is a reserved name, looked up here before the groups. Words and regions are
        // pushed together because the matcher uses one index for both lists.
        if (name == "region") {
            for (const auto& [words, named] : regions_) {
                step.alternatives.push_back(words);
                step.regions.push_back(named);
            }
        } else {
            auto group = groups_.find(name);
            if (group == groups_.end()) {
                throw Fault(where + ": unknown group @" + name);
            }
            step.alternatives = group->second;
        }
        if (step.alternatives.empty()) {
            throw Fault(where + ": @" + name + " holds no phrase");
        }
        return step;
    }

    // Longest alternatives first, so that "right leg" is preferred to "leg".
    static void longest_first(PatternStep& step) {
        // Sorts indices rather than the phrases themselves, so that `regions` can be put in the
        // same order; otherwise a phrase would report another phrase's regions. Gap and anchor
        // steps have no alternatives and come out unchanged.
        std::vector<std::size_t> order(step.alternatives.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
            return step.alternatives[a].size() > step.alternatives[b].size();
        });
        PatternStep sorted{step.kind, {}, {}};
        for (std::size_t i : order) {
            sorted.alternatives.push_back(step.alternatives[i]);
            if (!step.regions.empty()) {
                sorted.regions.push_back(step.regions[i]);
            }
        }
        step = std::move(sorted);
    }

    // Compiles one pattern text into steps. "^ where ... hurt|pain" gives a start anchor, the word
    // where, a gap, and a step that takes hurt or pain. Anything that is not "...", "^", "$", an
    // @name or a choice with "|" is a plain word.
    WordPattern pattern(const std::string& text, const std::string& where_rule) {
        std::string where = where_rule + " pattern " + in_quotes(text);
        WordPattern result{text, {}};
        std::vector<std::string> tokens;
        std::istringstream in(text);
        for (std::string token; in >> token;) {
            tokens.push_back(token);
        }
        std::string plain_run;
        // Neighbouring plain words are normalised together, because a join spans several of them:
        // with "blood pressure" joined to bp, the two tokens become one step. Each resulting word
        // is then a step of its own.
        auto flush = [&] {
            if (!plain_run.empty()) {
                for (const std::string& word : phrase(plain_run, where)) {
                    result.steps.push_back(words_step({word}, where));
                }
                plain_run.clear();
            }
        };
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            bool special = token == "..." || token == "^" || token == "$" || token.front() == '@' ||
                           token.find('|') != std::string::npos;
            if (!special) {
                plain_run += " " + token;
                continue;
            }
            // The plain words gathered so far come before this token, so their steps have to be
            // added first.
            flush();
            if (token == "...") {
                result.steps.push_back({PatternStep::Kind::Gap, {}, {}});
            } else if (token == "^" || token == "$") {
                bool at_start = token == "^";
                // The matcher accepts at an end anchor without looking at further steps, so a step
                // after "$" would never be checked. A "^" further in could hold only if the steps
                // before it took no words.
                if ((at_start && i != 0) || (!at_start && i + 1 != tokens.size())) {
                    throw Fault(where + ": " + token + " must stand at the " +
                                (at_start ? "start" : "end"));
                }
                result.steps.push_back(
                    {at_start ? PatternStep::Kind::Start : PatternStep::Kind::End, {}, {}});
            } else if (token.front() == '@') {
                result.steps.push_back(named_step(token.substr(1), where));
            } else {
                std::vector<std::string> choices;
                std::istringstream parts(token);
                // An empty choice in the middle, as in "a||b", is refused by phrase(). A trailing
                // "|" adds no choice, because getline() finds nothing after it.
                for (std::string part; std::getline(parts, part, '|');) {
                    choices.push_back(part);
                }
                result.steps.push_back(words_step(choices, where));
            }
            // Plain words need no sorting, since each of their steps has a single alternative.
            longest_first(result.steps.back());
        }
        flush();
        // A pattern of gaps alone, such as "...", would match any utterance. An empty pattern text
        // has no steps and is refused here too.
        bool has_words = std::ranges::any_of(result.steps, [](const PatternStep& step) {
            return step.kind == PatternStep::Kind::Words;
        });
        if (!has_words) {
            throw Fault(where + ": no words to look for");
        }
        return result;
    }

    // Serves both "when", which is required and must hold a pattern, and "unless", where a missing
    // member or an empty list means that nothing excludes the rule.
    std::vector<WordPattern> patterns(const Json* value, const std::string& where, bool required) {
        std::vector<WordPattern> out;
        if (value == nullptr) {
            if (required) {
                throw Fault(where + ": \"when\" is missing");
            }
            return out;
        }
        for (const std::string& text : texts(*value, where)) {
            out.push_back(pattern(text, where));
        }
        if (required && out.empty()) {
            throw Fault(where + ": \"when\" holds no pattern");
        }
        return out;
    }

    // Compiles the "then" text: a verb and its arguments. The keys and regions in the result are
    // views of the fixed tables or of literals, never of `then`, which does not outlive the load.
    static RuleAction action(const std::string& then, const std::string& where) {
        auto words = split_words(then);
        std::string verb = words.empty() ? "" : words.front();
        std::vector<std::string> args(words.begin() + (words.empty() ? 0 : 1), words.end());
        // Looked for in the raw text, before the arguments are judged. `items` stays empty,
        // because reaction_of() works out the regions from each utterance.
        if (then.find("@region") != std::string::npos && verb == "exam") {
            return {ReactionKind::ExamRegions, SEVERAL_REGIONS, {}, true};
        }
        if (verb == "nothing" && args.empty()) {
            // The default action has the kind Nothing. Its rule still counts as a match and ends
            // the search, so with "over_table" it keeps the trigger table from answering.
            return {};
        }
        if (verb == "answer" && args.size() == 1) {
            // The name must belong to an assessment category; the name of an exam category is
            // refused here as unknown.
            auto it = std::ranges::find_if(TRIGGERS, [&](const TriggerCategory& c) {
                return c.kind == TriggerKind::Assessment && c.name == args.front();
            });
            if (it == TRIGGERS.end()) {
                throw Fault(where + ": unknown assessment category " + in_quotes(args.front()));
            }
            return {ReactionKind::Assessment, it->name, {}, false};
        }
        if (verb == "exam" && args.size() == 1 && args.front() == "all") {
            return {ReactionKind::ExamRegions,
                    "rapid_trauma_general",
                    {BODY_REGIONS.begin(), BODY_REGIONS.end()},
                    false};
        }
        if (verb == "exam" && !args.empty()) {
            RuleAction result{ReactionKind::ExamRegions, SEVERAL_REGIONS, {}, false};
            for (const std::string& name : args) {
                result.items.push_back(body_region(name, where));
            }
            // A single region is reported under its own exam category. The lookup relies on
            // EXAM_REGION_MAP having a row for each body region, so a region added to BODY_REGIONS
            // needs one there as well.
            if (result.items.size() == 1) {
                result.key =
                    std::ranges::find(EXAM_REGION_MAP, result.items.front(), &ExamRegion::region)
                        ->category;
            }
            return result;
        }
        if (verb == "vital" && !args.empty()) {
            RuleAction result{ReactionKind::VitalReading, {}, {}, false};
            for (const std::string& key : args) {
                auto it = std::ranges::find(SPOKEN_READINGS, key);
                if (it == std::end(SPOKEN_READINGS)) {
                    throw Fault(where + ": no spoken reading " + in_quotes(key));
                }
                result.items.push_back(*it);
            }
            // "vital pulse bp" gives the key pulse and the items pulse and bp, and reaction_of()
            // then passes both on as readings. With "vital pulse" the key alone carries the
            // request.
            result.key = result.items.front();
            return result;
        }
        throw Fault(where + ": \"then\" must be \"answer CATEGORY\", \"exam REGION...\", "
                            "\"exam all\", \"exam @region\", \"vital READING...\" or \"nothing\"");
    }

    static bool names_region(const WordPattern& pattern) {
        return std::ranges::any_of(pattern.steps,
                                   [](const PatternStep& step) { return !step.regions.empty(); });
    }

    // Compiles one rule and appends it, so rules keep the file's order, in which apply_rules()
    // tries them. The number, counted from 1, identifies a rule in messages until its id is known.
    void read_rule(const Json& rule, std::size_t number) {
        std::string where = "rule " + std::to_string(number);
        if (!rule.is_object()) {
            throw Fault(where + " must be an object");
        }
        const std::string* id = text_member(rule, "id");
        if (id == nullptr || id->empty()) {
            throw Fault(where + ": \"id\" must be a text");
        }
        where += " (" + in_quotes(*id) + ")";
        const Json* over_table = member(rule, "over_table");
        if (over_table != nullptr && !over_table->is_boolean()) {
            throw Fault(where + ": \"over_table\" must be true or false");
        }
        const std::string* then = text_member(rule, "then");
        if (then == nullptr) {
            throw Fault(where + ": \"then\" must be a text");
        }
        // Braced initialisers are evaluated from left to right, so a rule with several faults
        // reports "when" first, then "unless", then "then".
        UnderstandingRule compiled{*id, over_table != nullptr && over_table->get<bool>(),
                                   patterns(member(rule, "when"), where, true),
                                   patterns(member(rule, "unless"), where, false),
                                   action(*then, where)};
        // If a pattern without @region matched, there would be no matched region and reaction_of()
        // would fall back to the action's empty `items`: an exam of nothing.
        if (compiled.action.region_from_match &&
            !std::ranges::all_of(compiled.when, names_region)) {
            throw Fault(where + ": \"exam @region\" needs @region in every \"when\" pattern");
        }
        u_.rules.push_back(std::move(compiled));
    }

    Understanding& u_;
    std::map<std::string, Alternatives> groups_;
    // In file order; the longest-first copies are made for `region_phrases` and for each @region
    // step.
    RegionAlternatives regions_;
};

} // namespace

UnderstandingLoad parse_understanding(std::string_view json_text) {
    Json root;
    try {
        root = Json::parse(json_text);
    } catch (const Json::exception& e) {
        return {nullptr, std::string("not valid JSON: ") + e.what()};
    }
    // Filled in place and handed out as const only when the whole file compiled; on a fault the
    // half-filled object is dropped.
    auto understanding = std::make_shared<Understanding>();
    try {
        Compiler(*understanding).read(root);
    } catch (const Fault& fault) {
        return {nullptr, fault.what()};
    }
    return {std::move(understanding), {}};
}

namespace {

// The scenario file's guards: a pipe would hold start-up until someone writes to it, and a
// device such as /dev/zero never ends.
UnderstandingText read_guarded(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        return {true, {}, "the path names a folder, not a file"};
    }
    // If the status could not be read, this check is skipped and opening the file decides. Links
    // are followed, so a link to a regular file is accepted.
    if (!ec && !std::filesystem::is_regular_file(status)) {
        return {true,
                {},
                "the path names a pipe, a device or another special file, not a regular file"};
    }
    std::ifstream in(file, std::ios::binary);
    // One byte more than allowed tells a file at the cap from one above it.
    std::string bytes(MAX_UNDERSTANDING_FILE_BYTES + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read with the fail and end-of-file flags set, which
    // is the usual case. So bad() is tested rather than fail(), and gcount() gives the real
    // length.
    if (!in.is_open() || in.bad()) {
        return {true, {}, "the file cannot be read"};
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > MAX_UNDERSTANDING_FILE_BYTES) {
        return {true,
                {},
                "the file is larger than " + std::to_string(MAX_UNDERSTANDING_FILE_BYTES) +
                    " bytes (1 MiB), the most an understanding file may hold"};
    }
    return {true, std::move(bytes), {}};
}

} // namespace

// An error while looking for the path counts as a missing file and gives no message. From
// read_guarded() on, the path is reported as found even when it cannot be read, so the caller can
// name the fault.
UnderstandingText read_understanding_text(const std::filesystem::path& file) {
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) {
        return {};
    }
    return read_guarded(file);
}

// Loads one file by itself, with no instructor's file laid over it. A read error is put in the
// same form as a compile fault, so both end in the same console line.
UnderstandingFile load_understanding(const std::filesystem::path& file) {
    UnderstandingText text = read_understanding_text(file);
    if (!text.found) {
        return {};
    }
    UnderstandingLoad load = text.error.empty() ? parse_understanding(text.text)
                                                : UnderstandingLoad{nullptr, text.error};
    if (!load.understanding) {
        return {nullptr, "UNDERSTANDING FILE ERROR: " + file.string() + ": " + load.error +
                             " - answering from the trigger table alone"};
    }
    return {std::move(load.understanding), {}};
}

} // namespace tarn
