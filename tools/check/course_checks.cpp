/*
 * Looks for names in a scenario document that lead nowhere, and for questions and drug
 * interventions that something earlier would take the words from. Each pass walks one list of the
 * document and appends warnings to the shared findings, so they come grouped by pass and not by
 * place in the file. The intervention ids are gathered once, through the program's own reader, and
 * handed to the passes that compare against them. The document is only read, and a warning in one
 * pass does not keep the next from running.
 */
#include "tools/check/course_checks.h"

#include "scenario/interventions.h"
#include "scenario/questions.h"
#include "scenario/routes_and_drugs.h"
#include "scenario/scenario_format.h"
#include "scenario/stages.h"
#include "tools/check/edit_distance.h"
#include "voice/triggers.h"
#include "voice/understanding.h"

#include <algorithm>
#include <map>

namespace tarn::check {

namespace {

using Names = std::vector<std::string>;

// Calls nest to build deeper paths: at(at("critical_actions", 2) + ".intervention", 0) gives
// "critical_actions[2].intervention[0]".
std::string at(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// A missing key and a value that is no array both read as an empty list, so callers loop without
// testing first. The empty array is static because a reference is returned; otherwise the
// reference points into the document and lives no longer than it does.
const Json& entries(const Json& document, const char* key) {
    static const Json none = Json::array();
    const Json* list = member(document, key);
    return list != nullptr && list->is_array() ? *list : none;
}

// Warns unless `name` equals a known name exactly, case included. `what` and `effect` are
// fragments of the message: the kind of thing sought, and what follows from not finding it.
void unknown(Findings& findings, const std::string& path, const std::string& name,
             const std::string& what, const Names& known, const std::string& effect) {
    if (std::ranges::find(known, name) != known.end()) {
        return;
    }
    // A suggestion comes only within two edits, or a third of the name's length if that is more:
    // "asprin" is one edit from "aspirin" and gets it as a hint.
    auto near = nearest(name, known);
    findings.push_back({path, Severity::Warning,
                        "\"" + name + "\" names no " + what + ": " + effect +
                            (near ? " (did you mean `" + *near + "`?)" : "")});
}

// Taking the ids from the reader and not from the raw list means that an entry the reader leaves
// out does not count as known.
Names intervention_ids(const Json& document) {
    Names ids;
    for (const Intervention& intervention : read_interventions(document).interventions) {
        ids.push_back(intervention.id);
    }
    return ids;
}

// The trigger table mixes several kinds; only the names of assessment triggers are accepted as
// keys of a stage's answers.
Names categories() {
    Names names;
    for (const TriggerCategory& trigger : TRIGGERS) {
        if (trigger.kind == TriggerKind::Assessment) {
            names.emplace_back(trigger.name);
        }
    }
    return names;
}

// A progression that is missing or no array counts as zero steps, so a stage naming any step from
// 1 up is then warned about.
std::size_t timeline_steps(const Json& document) {
    const Json* progression = member(document, keys::PROGRESSION);
    return progression != nullptr && progression->is_array() ? progression->size() : 0;
}

void stages(const Json& document, const Names& interventions, Findings& findings) {
    const Json& list = entries(document, keys::STAGES);
    const Names answered = categories();
    const Names regions(BODY_REGIONS.begin(), BODY_REGIONS.end());
    const std::size_t steps = timeline_steps(document);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = at(keys::STAGES, i);
        const Json& stage = list[i];
        // Steps count from 1: with three in the timeline, step 3 passes and step 4 warns. The test
        // for at least 1 must stay ahead of the cast, since a negative number turned unsigned
        // would be huge and look like a step past the end. Zero, negative and fractional steps
        // raise nothing here.
        if (const Json* step = member(stage, keys::STEP);
            step != nullptr && step->is_number_integer() && step->get<std::int64_t>() >= 1 &&
            static_cast<std::size_t>(step->get<std::int64_t>()) > steps) {
            findings.push_back({path + ".step", Severity::Warning,
                                "names step " + step->dump() +
                                    " but the timeline progression has " + std::to_string(steps) +
                                    ": the step never enters the stage"});
        }
        if (const std::string* id = text_member(stage, keys::INTERVENTION)) {
            unknown(findings, path + ".intervention", *id, "intervention of this scenario",
                    interventions, "no giving enters the stage");
        }
        // The three tables differ only in which names their keys may take, so one loop serves them
        // all. The tuples hold pointers to keep the name lists from being copied.
        for (const auto& [key, known, what] :
             {std::tuple{keys::ANSWERS, &answered, "assessment category"},
              std::tuple{keys::BYSTANDER_ANSWERS, &answered, "assessment category"},
              std::tuple{keys::FINDINGS, &regions, "body region"}}) {
            const Json* texts = member(stage, key);
            if (texts == nullptr || !texts->is_object()) {
                continue;
            }
            // The key is what gets checked; the text under it is not looked at.
            for (const auto& [name, text] : texts->items()) {
                unknown(findings, path + "." + key + "." + name, name, what, *known,
                        "nothing asks for it");
            }
        }
    }
}

void questions(const Json& document, Findings& findings) {
    const Json& list = entries(document, keys::QUESTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = at(keys::QUESTIONS, i);
        const Json* phrases = member(list[i], keys::PHRASES);
        const Json* patterns = member(list[i], keys::PATTERNS);
        // Either way of asking is enough, so the warning needs both to be missing or empty. An
        // entry that is no object is passed over.
        if (list[i].is_object() && (phrases == nullptr || is_empty(*phrases)) &&
            (patterns == nullptr || is_empty(*patterns))) {
            findings.push_back(
                {path, Severity::Warning, "has neither phrases nor patterns: nothing asks it"});
        }
        // Patterns are not tried against the trigger table, so a question with patterns alone is
        // done here.
        if (phrases == nullptr || !(phrases->is_string() || phrases->is_array())) {
            continue;
        }
        const bool one = phrases->is_string();
        // A lone string is treated as a list of one. Its path then carries no index: ".phrases"
        // for the string, ".phrases[0]" for the first of a list.
        for (std::size_t j = 0; j < (one ? 1 : phrases->size()); ++j) {
            const Json& phrase = one ? *phrases : (*phrases)[j];
            if (!phrase.is_string()) {
                continue;
            }
            // Each phrase is put through the program's own understanding of heard words. When the
            // table layer claims it, the scenario's question loses those words, and the warning
            // quotes the table phrase that won.
            const Understood taken = understand(phrase.get<std::string>(), nullptr);
            if (taken.layer == Understood::Layer::Table) {
                findings.push_back({one ? path + ".phrases" : at(path + ".phrases", j),
                                    Severity::Warning,
                                    "the trigger phrase \"" + std::string(taken.table_phrase) +
                                        "\" takes it first: the question is never asked"});
            }
        }
    }
}

void outcomes(const Json& document, const Names& interventions, Findings& findings) {
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& each = entries(list[i], keys::OUTCOMES);
        for (std::size_t j = 0; j < each.size(); ++j) {
            const Json* with = member(each[j], keys::WITH);
            if (with == nullptr || !(with->is_string() || with->is_array())) {
                continue;
            }
            // The path stops at the key even when it holds a list, so two unknown ids in one list
            // give two warnings with the same path; the quoted name tells them apart.
            const std::string path = at(at(keys::INTERVENTIONS, i) + ".outcomes", j) + ".with";
            // One id is wrapped into an array so that the loop below handles both shapes.
            const Json ids = with->is_string() ? Json::array({*with}) : *with;
            for (const Json& id : ids) {
                if (id.is_string()) {
                    unknown(findings, path, id.get<std::string>(), "intervention of this scenario",
                            interventions, "the outcome never comes");
                }
            }
        }
    }
}

void critical_actions(const Json& document, const Names& interventions, Findings& findings) {
    Names asked;
    for (const ScenarioQuestion& question : read_questions(document).questions) {
        asked.push_back(question.id);
    }
    const Json& list = entries(document, "critical_actions");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = at("critical_actions", i);
        const Json* ids = member(list[i], "intervention");
        // Only the list form is looked at here; an intervention given as plain text is compared in
        // check_interventions.
        if (ids != nullptr && ids->is_array()) {
            for (std::size_t j = 0; j < ids->size(); ++j) {
                if ((*ids)[j].is_string()) {
                    unknown(findings, at(path + ".intervention", j), (*ids)[j].get<std::string>(),
                            "intervention of this scenario", interventions,
                            "it never meets the action");
                }
            }
        }
        const std::string* question = text_member(list[i], "question");
        // A question is checked only when none of these four keys is set. An action with both
        // "exam" and "question" therefore raises nothing about its question.
        const bool named_before = std::ranges::any_of(
            Names{"intervention", "assessment", "exam", "vital"},
            [&](const std::string& key) { return member_is_set(list[i], key); });
        if (question != nullptr && !question->empty() && !named_before) {
            unknown(findings, path + ".question", *question, "question of this scenario", asked,
                    "the debrief counts it missed");
        }
    }
}

// The stages whose words an intervention hears; nothing for every stage.
std::optional<Names> heard_stages(const Json& intervention) {
    // No value and an empty list mean different things: a missing key yields no value, which
    // stands for every stage, while an empty array yields a list that names no stage at all.
    const Json* heard = member(intervention, keys::HEARD_IN_STAGES);
    if (heard == nullptr || !(heard->is_string() || heard->is_array())) {
        return std::nullopt;
    }
    Names stages;
    for (const Json& stage : heard->is_string() ? Json::array({*heard}) : *heard) {
        if (stage.is_string()) {
            stages.push_back(stage.get<std::string>());
        }
    }
    return stages;
}

// A side without a list overlaps with whatever the other holds. Two lists need a stage in common:
// {"a", "b"} and {"b", "c"} meet in "b", {"a"} and {"b"} do not.
bool heard_together(const std::optional<Names>& a, const std::optional<Names>& b) {
    return !a || !b || std::ranges::any_of(*a, [&](const std::string& stage) {
        return std::ranges::find(*b, stage) != b->end();
    });
}

// Two interventions of one drug on one route are told apart only by the stage in force.
void routes(const Json& document, Findings& findings) {
    // File indexes of the entries already passed, grouped by drug and route, so each entry is
    // compared only with earlier ones of its own group.
    std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> earlier;
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string* drug = text_member(list[i], keys::DRUG);
        const std::string* route = text_member(list[i], keys::ROUTE);
        if (drug == nullptr || drug->empty()) {
            continue;
        }
        // Spellings that route_name recognises fall together under one name; an unrecognised route
        // stays as written. A missing route becomes the empty key, so entries of one drug that
        // leave it out are compared with each other.
        const std::string route_key = route != nullptr ? route_name(*route).value_or(*route) : "";
        std::vector<std::size_t>& same = earlier[{drug_name(*drug), route_key}];
        const auto clash = std::ranges::find_if(same, [&](std::size_t j) {
            return heard_together(heard_stages(list[j]), heard_stages(list[i]));
        });
        if (clash != same.end()) {
            findings.push_back({at(keys::INTERVENTIONS, i), Severity::Warning,
                                "gives the same drug on the same route as " +
                                    at(keys::INTERVENTIONS, *clash) +
                                    " in a stage both are heard in: words that name them reach "
                                    "only the first"});
        }
        // Added after the search, or the entry would clash with itself, and added even when it
        // clashed. With entry 0 heard in "a" and entries 1 and 2 in "b", entry 2 is reported
        // against entry 1.
        same.push_back(i);
    }
}

} // namespace

Findings check_course_keys(const Json& document) {
    Findings findings;
    const Names interventions = intervention_ids(document);
    stages(document, interventions, findings);
    questions(document, findings);
    outcomes(document, interventions, findings);
    critical_actions(document, interventions, findings);
    routes(document, findings);
    return findings;
}

} // namespace tarn::check
