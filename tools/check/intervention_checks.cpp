/*
 * Checks a scenario's interventions and what refers to them: ids, bleeding sites, critical
 * actions, reasons, spoken forms and stages, and finally the course that follows when a treatment
 * brings its own progression. The ids must be read first, because they come back as a list with
 * one slot for each file entry, blank where the entry is left out. The name checks get that list
 * without its blanks, while the course runs need it whole to match entries to ids by index. All
 * passes append to one list of findings.
 */
#include "tools/check/intervention_checks.h"

#include "scenario/scenario_format.h"
#include "tools/check/course.h"
#include "tools/check/edit_distance.h"
#include "tools/check/vital_checks.h"
#include "voice/triggers.h"
#include "voice/word_normaliser.h"

#include <algorithm>
#include <array>
#include <map>

namespace tarn::check {

namespace {

using Names = std::vector<std::string>;

// The readings a critical action's `vital` can name: what the instructor can announce.
constexpr std::array<std::string_view, 8> READINGS = {"pulse", "bp",  "spo2",        "resp_rate",
                                                      "etco2", "bgl", "temperature", "ecg"};

std::string at(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Lets the passes loop over a list that may be missing or of the wrong type: both read as empty,
// through one static array that the returned reference can point to.
const Json& entries(const Json& document, const char* key) {
    static const Json none = Json::array();
    const Json* list = member(document, key);
    return list != nullptr && list->is_array() ? *list : none;
}

Names assessment_categories() {
    Names names;
    for (const TriggerCategory& trigger : TRIGGERS) {
        if (trigger.kind == TriggerKind::Assessment) {
            names.emplace_back(trigger.name);
        }
    }
    return names;
}

// Gathers phrases from both tables, the trigger categories of every kind and the requests for
// vitals, because a spoken form can collide with either.
Names every_trigger_phrase() {
    Names phrases;
    for (const TriggerCategory& trigger : TRIGGERS) {
        phrases.insert(phrases.end(), trigger.phrases.begin(), trigger.phrases.end());
    }
    for (const VitalRequestTest& request : VITAL_REQUEST_TESTS) {
        phrases.insert(phrases.end(), request.phrases.begin(), request.phrases.end());
    }
    return phrases;
}

// The effect in the message is fixed, so this suits only names the debrief looks up. The name
// itself is not quoted; the path leads to it.
void unknown_name(Findings& findings, const std::string& path, const std::string& name,
                  const char* what, const Names& known) {
    if (std::find(known.begin(), known.end(), name) != known.end()) {
        return;
    }
    auto near = nearest(name, known);
    findings.push_back({path, Severity::Warning,
                        "names no " + std::string(what) + ": the debrief counts it missed" +
                            (near ? " (did you mean `" + *near + "`?)" : "")});
}

// Each entry's id as the program keeps it, by file index; empty for an entry the reader
// leaves out: one without an id, and one that repeats an earlier id.
Names ids(const Json& document, Findings& findings) {
    Names kept;
    std::map<std::string, std::size_t> first;
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = at(keys::INTERVENTIONS, i);
        const std::string* id = text_member(list[i], keys::ID);
        // The blank slot is added before any test, so kept[i] belongs to list[i] on every way
        // through the loop, the early `continue` included. Moving it below a test would shift all
        // later ids.
        kept.emplace_back();
        if (!list[i].is_object()) {
            continue;
        }
        // This test has to come before the lookup, which dereferences the id.
        if (id == nullptr || id->empty()) {
            findings.push_back(
                {path, Severity::Warning, "has no id: the program leaves the intervention out"});
        } else if (auto [earlier, fresh] = first.try_emplace(*id, i); !fresh) {
            // The map keeps the first index for an id. With one id at entries 0, 1 and 2, the
            // warnings at 1 and 2 both point to entry 0.
            findings.push_back({path + ".id", Severity::Warning,
                                "\"" + *id + "\" is already the id of " +
                                    at(keys::INTERVENTIONS, earlier->second) +
                                    ": the program leaves this intervention out"});
        } else {
            kept.back() = *id;
        }
    }
    return kept;
}

void bleeding(const Json& document, Findings& findings) {
    // Two views of the same ids: the values as written, for the comparison, and their text, for
    // the suggestion. Comparing the values keeps the types apart, so the text "1" does not match a
    // site whose id is the number 1.
    std::vector<Json> sites;
    Names site_names;
    for (const Json& site : entries(document, keys::BLEEDING_SITES)) {
        if (const Json* id = member(site, keys::ID)) {
            sites.push_back(*id);
            site_names.push_back(id->is_string() ? id->get<std::string>() : id->dump());
        }
    }
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json* named = member(list[i], keys::CONTROLS_BLEEDING);
        // An explicit null counts the same as leaving the key out.
        if (named == nullptr || named->is_null()) {
            continue;
        }
        const std::string path = at(keys::INTERVENTIONS, i) + "." + keys::CONTROLS_BLEEDING;
        // Anything but an array is taken as a single id, and its path then has no index.
        const bool one = !named->is_array();
        for (std::size_t j = 0; j < (one ? 1 : named->size()); ++j) {
            const Json& id = one ? *named : (*named)[j];
            // Ids may be text or numbers; a value of another type is passed over without a
            // finding.
            if ((id.is_string() || id.is_number()) &&
                std::find(sites.begin(), sites.end(), id) == sites.end()) {
                const std::string name = id.is_string() ? id.get<std::string>() : id.dump();
                auto near = nearest(name, site_names);
                findings.push_back({one ? path : at(path, j), Severity::Warning,
                                    "\"" + name + "\" names no bleeding site of this scenario" +
                                        (near ? " (did you mean `" + *near + "`?)" : "")});
            }
        }
    }
}

void critical_actions(const Json& document, const Names& interventions, Findings& findings) {
    Names regions(BODY_REGIONS.begin(), BODY_REGIONS.end());
    Names readings(READINGS.begin(), READINGS.end());
    // Ties each kind of action to the words for the message and the names it may use. The loop
    // below looks its keys up with at(), which throws for one that is not here, so a kind added
    // there needs an entry in this table too.
    const std::map<std::string, std::pair<const char*, Names>> kinds = {
        {"intervention", {"intervention of this scenario", interventions}},
        {"assessment", {"assessment category", assessment_categories()}},
        {"exam", {"body region", regions}},
        {"vital", {"reading", readings}},
    };
    const Json& list = entries(document, "critical_actions");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The first set key of the four is the action, as the debrief reads it.
        for (const char* key : {"intervention", "assessment", "exam", "vital"}) {
            const std::string* name = text_member(list[i], key);
            // An empty text counts as not set, and the search moves on to the next key. Once a key
            // holds text the others are ignored: with both "assessment" and "vital" filled in,
            // only the assessment is checked.
            if (name != nullptr && !name->empty()) {
                const auto& [what, known] = kinds.at(key);
                unknown_name(findings, at("critical_actions", i) + "." + key, *name, what, known);
                break;
            }
        }
    }
}

void wrong_reasons(const Json& document, Findings& findings) {
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string* reason = text_member(list[i], keys::WRONG);
        // The search finds nothing both in an empty text and in one of blanks, tabs and newlines
        // alone, so "" and " \n" are reported alike. A missing reason is not, since a treatment
        // need not be wrong.
        if (reason != nullptr && reason->find_first_not_of(" \t\n") == std::string::npos) {
            findings.push_back({at(keys::INTERVENTIONS, i) + "." + keys::WRONG, Severity::Warning,
                                "is empty: the program does not count the treatment wrong; "
                                "write why it is wrong for this patient"});
        }
    }
}

// Matches whole words, side by side and in order: "check the pulse" holds "the pulse" but not
// "check pulse". The test for an empty run is needed because std::search finds an empty sequence
// at once, and a form without words would then seem to be held by every phrase.
bool holds_run(const Names& words, const Names& run) {
    return !run.empty() &&
           std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// Heard words that hold a spoken form give the treatment and are not answered: a form one
// word long, or held by a trigger phrase, is held by questions too.
void spoken_forms(const Json& document, Findings& findings) {
    // Built on the first call and kept, since the phrases come from the program's tables and do
    // not depend on the document.
    static const Names phrases = every_trigger_phrase();
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json* forms = member(list[i], keys::SPOKEN_FORMS);
        if (forms == nullptr || !(forms->is_string() || forms->is_array())) {
            continue;
        }
        const std::string path = at(keys::INTERVENTIONS, i) + "." + keys::SPOKEN_FORMS;
        const bool one = forms->is_string();
        for (std::size_t j = 0; j < (one ? 1 : forms->size()); ++j) {
            const Json& form = one ? *forms : (*forms)[j];
            if (!form.is_string()) {
                continue;
            }
            const Names words = split_words(form.get<std::string>());
            const std::string where = one ? path : at(path, j);
            // The form is sought inside the trigger phrase, not the other way round. Both are
            // split into words the same way first, so the comparison is between words and not
            // characters.
            auto phrase = std::find_if(phrases.begin(), phrases.end(), [&](const std::string& p) {
                return holds_run(split_words(p), words);
            });
            // The collision with a known phrase is tested first because it can name the phrase. A
            // one-word form found in a phrase thus gets this warning alone, and each form gets at
            // most one.
            if (phrase != phrases.end()) {
                findings.push_back({where, Severity::Warning,
                                    "a question holding \"" + *phrase +
                                        "\" would give the treatment instead of an answer"});
            } else if (words.size() == 1) {
                findings.push_back({where, Severity::Warning,
                                    "one word: a question that names it (\"are you allergic to " +
                                        words.front() +
                                        "?\") would give the treatment instead of an answer"});
            }
        }
    }
}

// Stages whose words an intervention hears: "" is the course before any stage.
void heard_in_stages(const Json& document, Findings& findings) {
    Names stages = {""};
    for (const Json& stage : entries(document, keys::STAGES)) {
        // A stage without a text id adds no name, so nothing can refer to it.
        if (const std::string* id = text_member(stage, keys::ID)) {
            stages.push_back(*id);
        }
    }
    // Shared by the two shapes below, which differ only in the path they report. Values that are
    // not text are ignored.
    auto check = [&](const std::string& path, const Json& name) {
        if (name.is_string() &&
            std::ranges::find(stages, name.get<std::string>()) == stages.end()) {
            auto near = nearest(name.get<std::string>(), stages);
            findings.push_back({path, Severity::Warning,
                                "names no stage of this scenario: nothing is heard there" +
                                    (near ? " (did you mean `" + *near + "`?)" : "")});
        }
    };
    const Json& list = entries(document, keys::INTERVENTIONS);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json* heard = member(list[i], keys::HEARD_IN_STAGES);
        const std::string path = at(keys::INTERVENTIONS, i) + "." + keys::HEARD_IN_STAGES;
        if (heard != nullptr && heard->is_string()) {
            check(path, *heard);
        }
        // The null and array tests sit in the loop condition, so a missing key or a single string
        // runs the body zero times.
        for (std::size_t j = 0; heard != nullptr && heard->is_array() && j < heard->size(); ++j) {
            check(at(path, j), (*heard)[j]);
        }
    }
}

// A replacing progression's course, from Start: its faults under its own keys.
void replacements(const Json& document, const Names& interventions, int minutes,
                  Findings& findings) {
    const Json& list = entries(document, keys::INTERVENTIONS);
    // Pairs file entries with ids by index, which is why it must be given the list that still has
    // its blanks.
    for (std::size_t i = 0; i < list.size() && i < interventions.size(); ++i) {
        const Json* progression = member(list[i], keys::PROGRESSION);
        // A blank id marks an entry the program leaves out, so there is no treatment to give and
        // no course to run.
        if (progression == nullptr || !(progression->is_array() || progression->is_object()) ||
            interventions[i].empty()) {
            continue;
        }
        const std::string prefix = at(keys::INTERVENTIONS, i) + "." + keys::PROGRESSION;
        // Every entry that gets this far costs a whole simulated course, one step a second: 10
        // minutes is 600 seconds. The treatment is given at second 0, so its progression has the
        // full length to run.
        const Course course = run_course(document, minutes * 60, {{interventions[i], 0}});
        for (const Finding& finding : check_course(course)) {
            // Findings under other keys belong to the rest of the scenario and would come back
            // with each treatment tried. The prefix holds the closed index, so entry [1] does not
            // pick up findings of entry [10].
            if (finding.path.starts_with(prefix)) {
                findings.push_back(
                    {finding.path, finding.severity, "given at Start: " + finding.message});
            }
        }
    }
}

} // namespace

Findings check_interventions(const Json& document, int minutes) {
    Findings findings;
    const Names interventions = ids(document, findings);
    bleeding(document, findings);
    Names given;
    // Without this, the blanks would count as known ids and could be offered as suggestions for
    // short misspelt names.
    std::copy_if(interventions.begin(), interventions.end(), std::back_inserter(given),
                 [](const std::string& id) { return !id.empty(); });
    critical_actions(document, given, findings);
    wrong_reasons(document, findings);
    spoken_forms(document, findings);
    heard_in_stages(document, findings);
    // Takes the full list, blanks included, and is the one pass that uses `minutes`.
    replacements(document, interventions, minutes, findings);
    return findings;
}

} // namespace tarn::check
