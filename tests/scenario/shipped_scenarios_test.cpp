// Checks the scenario files that ship in resources/scenarios: every key has a name the
// program reads and a value of the kind it expects, every scenario is complete training
// material, and the set as a whole keeps using every feature of the format.

#include "scenario/catalogue.h"
#include "scenario/scenario_format.h"
#include "scenario/scenario_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

// The names stand in the order list_scenarios returns them, because
// CatalogueListsEveryShippedNameInOrder compares the two lists element by element. Digits sort
// before capitals and capitals before small letters, so IFT_Missed_Dialysis comes before the ift_
// names. Each name also becomes part of a test name, which GoogleTest limits to letters, digits
// and underscores, and no name may appear twice.
const std::vector<std::string> SHIPPED = {
    "911_agitated_patient_01",
    "911_anaphylaxis_01",
    "911_asthma_01",
    "911_burns_inhalation_01",
    "911_cardiac_arrest_asystole_01",
    "911_cardiac_arrest_vf_01",
    "911_chest_pain_01",
    "911_chest_pain_02",
    "911_chf_pulmonary_edema_01",
    "911_childbirth_newborn_01",
    "911_copd_exacerbation_01",
    "911_cva_01",
    "911_eclampsia_01",
    "911_head_injury_icp_01",
    "911_heat_stroke_01",
    "911_hyperglycemia",
    "911_hypoglycemia_01",
    "911_hypothermia_01",
    "911_mvc_tension_pneumothorax_01",
    "911_nursing_home_altered_mental_status_01",
    "911_opioid_overdose_01",
    "911_pediatric_choking_01",
    "911_pediatric_croup_01",
    "911_postpartum_hemorrhage_01",
    "911_sickle_cell_crisis_01",
    "911_status_epilepticus_01",
    "911_unstable_tachycardia_01",
    "911_welfare_check_elderly_01",
    "IFT_Missed_Dialysis",
    "ift_allergic_reaction_01",
    "ift_sepsis_01",
};

// Serves both as keys and as values: pain_response, findings and wounds_by_region are keyed by
// these names, and the "exam" of a critical action must be one of them. A region added here is
// accepted in those places at once, provided the format table knows its key path too.
const std::vector<std::string> REGIONS = {"head",      "neck",     "chest",     "abdomen", "pelvis",
                                          "right_leg", "left_leg", "right_arm", "left_arm"};
// Keys of the assessment and of an intervention's answers, and the values that the "assessment" of
// a critical action may take. content_problems asks every scenario for an answer to each one, so a
// name added here becomes a demand on all shipped files.
const std::vector<std::string> CATEGORIES = {
    "symptoms", "onset",       "provocation", "quality",   "radiation", "severity",   "time",
    "history",  "medications", "allergies",   "last_oral", "events",    "orientation"};
// The vital signs a critical action can ask for, by the names the session record gives them.
const std::vector<std::string> READINGS = {"pulse", "bp",          "spo2", "resp_rate",
                                           "etco2", "temperature", "bgl",  "ecg"};
// A scenario's baseline must hold every one of these, if only as null. The checks on decimals and
// on texts treat "ecg" as the exception, since it holds the rhythm as a text while the others hold
// numbers. Blood pressure is two entries here but the single name "bp" in READINGS.
const std::vector<std::string> MONITOR_VITALS = {"pulse", "systolic", "diastolic", "bgl",
                                                 "spo2",  "etco2",    "ecg"};
// Vitals beyond the monitor row that a baseline may bring. They are listed rather than
// open so that a misspelt monitor vital ("puls") is not taken for a new one.
const std::set<std::string> EXTRA_VITALS = {"resp_rate", "temperature", "capnogram"};
// Top-level keys taken as they are: "title" names the case under the scenario list (and for
// whoever opens the file), whatever its wording.
const std::set<std::string> IGNORED_TOP_LEVEL = {"title"};
// The consciousness stages of a session; only "deteriorating" has a line that is spoken.
const std::set<std::string> STAGES = {"initial", "deteriorating"};
// The program reads only "deteriorating"; the files may name the first stage's line too,
// for whoever reads them.
const std::set<std::string> IGNORED_STAGES = {"initial"};
// Spelling matters: names_method looks for these exact words, as part of a single text or as a
// whole element of a list.
const std::vector<std::string> METHODS = {"tourniquet", "pressure dressing"};
// What a glucometer shows outside its range in place of a number.
const std::set<std::string> METER_TEXTS = {"HI", "LO"};
// A rehearsal runs this long; every scenario must show its course within it.
constexpr double REHEARSAL_SECONDS = 1200;

fs::path scenario_folder() {
    return fs::path(TARNSIM_RESOURCE_DIR) / "scenarios";
}

// The phrases fit between "is " and ", expected " in the messages of FormatChecker. The parser
// stores 80 as unsigned and -4 as signed, so both integer kinds need a case here to read the same.
std::string describe(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "true or false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a real";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "a list";
    default:
        return "an object";
    }
}

bool is_delta_text(const Json& value) {
    // The sign is required and must touch the digits, while blanks around the whole are allowed.
    // "+6", "-4.5" and "+.5" match; "+ 6", "110" and "600+" do not, since regex_match has to cover
    // the entire text. The pattern is static so that it is compiled once, not for each value.
    static const std::regex delta(R"(\s*[+-](\d+\.?\d*|\.\d+)\s*)");
    return value.is_string() && std::regex_match(value.get<std::string>(), delta);
}

// A single text is searched for the method, so "tourniquet or pressure dressing" names both. In a
// list an element must equal the method exactly, so "a tourniquet" as an element names nothing.
// Any other kind of value names no method.
bool names_method(const Json& controlled_by, const std::string& method) {
    if (controlled_by.is_string()) {
        return controlled_by.get<std::string>().find(method) != std::string::npos;
    }
    return controlled_by.is_array() && std::find(controlled_by.begin(), controlled_by.end(),
                                                 Json(method)) != controlled_by.end();
}

// One object that lives until the program ends, so the lookups below can return a reference even
// when the document has nothing to refer to. Returning a reference to a local object would leave
// the caller with a dangling one.
const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

// A value of the wrong kind gives the same empty object as an absent key, so callers can look
// further into the result without a check; the wrong kind itself is for FormatChecker to report. A
// reference into the document is valid only while that document lives.
const Json& object_member(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value && value->is_object() ? *value : empty_object();
}

// A baseline can stand under either of two names, and every check here picks it through this
// function, so that they all judge the same object. With neither to be had, the result is empty
// and loops over it do nothing.
const Json& chosen_baseline(const Json& document) {
    const Json* baseline = first_set_object(document, "baseline", "baseline_vitals");
    return baseline ? *baseline : empty_object();
}

const Json& chosen_settings(const Json& document) {
    const Json* settings = first_set_object(document, "decomposition", "decompensation");
    return settings ? *settings : empty_object();
}

bool is_trauma(const Json& document) {
    const std::string* type = text_member(document, "type");
    return type && *type == "trauma";
}

// Every change set of the progression, with its key path, in the order they apply.
std::vector<std::pair<std::string, const Json*>> change_sets(const Json& document) {
    // The pointers lead into the document, which must outlive the list. Only the progression is
    // gathered; change sets that an intervention brings are checked for keys and kinds by
    // FormatChecker::change_set. A set is passed on even when it is not an object, so the callers
    // test for that themselves.
    std::vector<std::pair<std::string, const Json*>> sets;
    const Json* progression = member(document, "progression");
    if (progression && progression->is_object() && member(*progression, "changes")) {
        sets.emplace_back("progression.changes", member(*progression, "changes"));
    }
    if (progression && progression->is_array()) {
        // The index counts all steps, including those without changes, so that a path such as
        // progression[3].changes points at the fourth step as it stands in the file.
        for (size_t i = 0; i < progression->size(); ++i) {
            if (const Json* changes = member((*progression)[i], "changes")) {
                sets.emplace_back("progression[" + std::to_string(i) + "].changes", changes);
            }
        }
    }
    return sets;
}

// A kind of value together with the words that name it after "expected" in a message. The test is
// a plain function pointer, so the lambdas given to it cannot capture anything.
struct Kind {
    const char* name;
    bool (*accepts)(const Json&);
};

const Kind TEXT{"a text", [](const Json& v) { return v.is_string(); }};
const Kind NUMBER{"a number", [](const Json& v) { return v.is_number(); }};
const Kind FLAG{"true or false", [](const Json& v) { return v.is_boolean(); }};
const Kind OBJECT{"an object", [](const Json& v) { return v.is_object(); }};
const Kind LIST{"a list", [](const Json& v) { return v.is_array(); }};
const Kind VITAL{"an integer, a real, a text or null",
                 [](const Json& v) { return v.is_number() || v.is_string() || v.is_null(); }};
// The size is tested before the elements are read, because indexing a constant list past its end
// is undefined. Equal bounds pass: [60, 100] and [60, 60] are ranges, [100, 60] is not.
const Kind RANGE{"a list of two numbers, lowest first", [](const Json& v) {
                     return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                            v[0].get<double>() <= v[1].get<double>();
                 }};
const Kind SITE_ID{"a text or a number",
                   [](const Json& v) { return v.is_string() || v.is_number(); }};
// An empty list passes here, since all_of holds for no elements. FormatChecker::methods then
// reports it, because it names no method that could control the site.
const Kind METHOD_LIST{"a list of method texts or one text", [](const Json& v) {
                           return v.is_string() ||
                                  (v.is_array() && std::all_of(v.begin(), v.end(), [](auto& m) {
                                       return m.is_string();
                                   }));
                       }};

// Walks a scenario document against the file format: which keys each object may hold and
// the kind of each value. Reports every problem as "<file>: <key path>: <what is wrong>".
class FormatChecker {
public:
    // The whole walk happens in the constructor, and problems() just hands out the result. The set
    // of vitals has to be complete before fields() starts, because drift, change sets, limits and
    // true values are all checked against it, in whatever order the file gives them.
    FormatChecker(std::string file, const Json& document) : file_(std::move(file)) {
        vitals_.insert(MONITOR_VITALS.begin(), MONITOR_VITALS.end());
        // Besides the monitor vitals, which count even when the baseline leaves them out, a
        // scenario may change whatever its own baseline brings. With "resp_rate": 16 in the
        // baseline a change to resp_rate is accepted; without it the same change is reported.
        // "true_value" is left out because it is a map of vitals, not a vital.
        for (const auto& item : chosen_baseline(document).items()) {
            if (item.key() != "true_value") {
                vitals_.insert(item.key());
            }
        }
        fields(document, "", top_level_rules(), IGNORED_TOP_LEVEL);
    }

    const std::vector<std::string>& problems() const { return problems_; }

private:
    using Rule = void (FormatChecker::*)(const Json&, const std::string&);
    using Rules = std::map<std::string, Rule>;

    // Connects each key with the method that checks its value; fields() looks the method up and
    // calls it on this object. Both names of the baseline, and both names of the decompensation
    // settings, lead to the same method, so a file that has both gets both checked.
    static const Rules& top_level_rules() {
        static const Rules rules = {
            {"type", &FormatChecker::text},
            {"dispatch", &FormatChecker::text},
            {"instructor_notes", &FormatChecker::text},
            {"summary", &FormatChecker::text},
            {"baseline", &FormatChecker::baseline},
            {"baseline_vitals", &FormatChecker::baseline},
            {"assessment", &FormatChecker::assessment},
            {"pain_response", &FormatChecker::regions},
            {"wounds_by_region", &FormatChecker::wounds},
            {"bystander", &FormatChecker::bystander},
            {"bleeding_sites", &FormatChecker::bleeding_sites},
            {"decomposition", &FormatChecker::settings},
            {"decompensation", &FormatChecker::settings},
            {"loc_changes", &FormatChecker::loc_changes},
            {"progression", &FormatChecker::progression},
            {"interventions", &FormatChecker::interventions},
            {"limits", &FormatChecker::limits},
            {"patient", &FormatChecker::patient},
            {"critical_actions", &FormatChecker::critical_actions},
        };
        return rules;
    }

    static Rules same_rule(const std::vector<std::string>& keys, Rule rule) {
        Rules rules;
        for (const auto& key : keys) {
            rules[key] = rule;
        }
        return rules;
    }

    // A path as the format table writes it: "bleeding_sites[]" for every site.
    static std::string table_path(const std::string& path) {
        // Turns "bleeding_sites[2].id" into "bleeding_sites[].id". The messages keep the real
        // index, and only the lookup in the format table uses this form.
        static const std::regex index(R"(\[\d+\])");
        return std::regex_replace(path, index, "[]");
    }

    static std::string join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    // The tests compare the start of this text, "case.json: type: ", so the order of file, path
    // and message is part of what they rely on. An empty path occurs when the document itself is
    // not an object.
    void fail(const std::string& path, const std::string& message) {
        problems_.push_back(file_ + ": " + (path.empty() ? "(top level)" : path) + ": " + message);
    }

    // The answer lets a caller stop before it indexes or iterates a value of the wrong kind. That
    // also keeps one fault to one problem, which ReportsEachFaultAtItsKeyPath demands.
    bool expect(const Json& value, const Kind& kind, const std::string& path) {
        if (kind.accepts(value)) {
            return true;
        }
        fail(path, "is " + describe(value) + ", expected " + kind.name);
        return false;
    }

    // The heart of the walk: each key is looked up in the format table by its path, and then its
    // value goes to the rule for that key, which may call fields() again one level down. So the
    // table decides whether a key is known, and the rules decide what its value may be.
    void fields(const Json& object, const std::string& path, const Rules& rules,
                const std::set<std::string>& ignored = {}) {
        if (!expect(object, OBJECT, path)) {
            return;
        }
        for (const auto& item : object.items()) {
            const std::string key_path = join(path, item.key());
            // An ignored key is spared this report but still goes to its rule if it has one.
            // "title" has none and may hold anything, while "initial" under the stages is ignored
            // here and must still be a text.
            if (format_key(table_path(key_path)) == nullptr && !ignored.contains(item.key())) {
                fail(key_path, "unknown key");
                // The value under an unknown key is not walked, since nothing says what it should
                // hold. A misspelt key therefore gives one problem, not one more for everything
                // beneath it.
                continue;
            }
            // A key that the table knows but the rules do not list passes with its value
            // unchecked, so a new key in the format needs an entry in the matching rules as well.
            auto rule = rules.find(item.key());
            if (rule != rules.end()) {
                (this->*rule->second)(item.value(), key_path);
            }
        }
    }

    // A map keyed by this scenario's vitals: keys outside the vital state would be
    // passed over without a word when the program applies the map.
    void vital_map(const Json& object, const std::string& path, const Kind& kind) {
        if (!expect(object, OBJECT, path)) {
            return;
        }
        for (const auto& item : object.items()) {
            if (!vitals_.contains(item.key())) {
                fail(join(path, item.key()), "is not a vital of this scenario's baseline");
            } else {
                expect(item.value(), kind, join(path, item.key()));
            }
        }
    }

    // These give expect() the signature of a Rule, so that a simple kind can stand in the rule
    // tables next to the methods that walk a whole object.
    void text(const Json& value, const std::string& path) { expect(value, TEXT, path); }
    void number(const Json& value, const std::string& path) { expect(value, NUMBER, path); }
    void flag(const Json& value, const std::string& path) { expect(value, FLAG, path); }
    void site_id(const Json& value, const std::string& path) { expect(value, SITE_ID, path); }
    void vital(const Json& value, const std::string& path) { expect(value, VITAL, path); }

    void baseline(const Json& value, const std::string& path) {
        static const Rules rules = [] {
            Rules r = same_rule(MONITOR_VITALS, &FormatChecker::vital);
            // The extra vitals get a rule of their own here, and they must also be known to the
            // format table. A misspelt "puls" is reported by fields() even though the constructor
            // has put it among this scenario's vitals.
            r.merge(same_rule({EXTRA_VITALS.begin(), EXTRA_VITALS.end()}, &FormatChecker::vital));
            r["true_value"] = &FormatChecker::true_values;
            return r;
        }();
        fields(value, path, rules);
    }

    // Numbers only, although the vital of the same name in the baseline may also be a text or
    // null.
    void true_values(const Json& value, const std::string& path) { vital_map(value, path, NUMBER); }

    void assessment(const Json& value, const std::string& path) {
        // Both spellings of the chief complaint are accepted, with an underscore and with a blank.
        // content_problems lets either of them stand in for the symptoms.
        static const Rules rules = [] {
            Rules r = same_rule(CATEGORIES, &FormatChecker::text);
            r["chief_complaint"] = &FormatChecker::text;
            r["chief complaint"] = &FormatChecker::text;
            return r;
        }();
        fields(value, path, rules);
    }

    void regions(const Json& value, const std::string& path) {
        static const Rules rules = same_rule(REGIONS, &FormatChecker::text);
        fields(value, path, rules);
    }

    void wounds(const Json& value, const std::string& path) {
        // Under "extremities" the same region names apply once more, one level down and with no
        // further nesting. All regions are allowed there, so "extremities": {"head": "cut"}
        // passes.
        static const Rules rules = [] {
            Rules r = same_rule(REGIONS, &FormatChecker::text);
            r["extremities"] = &FormatChecker::regions;
            return r;
        }();
        fields(value, path, rules);
    }

    void bystander(const Json& value, const std::string& path) {
        static const Rules rules = {{"name", &FormatChecker::text}, {"info", &FormatChecker::text}};
        fields(value, path, rules);
    }

    void bleeding_sites(const Json& value, const std::string& path) {
        // No key is required at this point: an empty site {} is valid format. content_problems is
        // where a shipped site must have its id, location and response.
        static const Rules rules = {
            {"id", &FormatChecker::site_id},
            {"location", &FormatChecker::text},
            {"severity", &FormatChecker::text},
            {"controlled_by", &FormatChecker::methods},
            {"on_controlled_response", &FormatChecker::text},
        };
        if (!expect(value, LIST, path)) {
            return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            fields(value[i], path + "[" + std::to_string(i) + "]", rules);
        }
    }

    void methods(const Json& value, const std::string& path) {
        // Stops after a wrong kind, so that ["tourniquet", 2] is reported once, for its kind. A
        // value of the right kind that names no known method, such as "cravat", is reported by the
        // check below instead.
        if (!expect(value, METHOD_LIST, path)) {
            return;
        }
        bool controllable = false;
        for (const auto& method : METHODS) {
            controllable = controllable || names_method(value, method);
        }
        if (!controllable) {
            fail(path, "names neither \"tourniquet\" nor \"pressure dressing\", so the "
                       "instructor can never control the site");
        }
    }

    void settings(const Json& value, const std::string& path) {
        static const Rules rules = {
            {"enabled", &FormatChecker::flag},
            {"trigger_after_seconds", &FormatChecker::number},
            {"tick_seconds", &FormatChecker::number},
            {"vitals_drift_per_tick", &FormatChecker::drift},
        };
        fields(value, path, rules);
    }

    // A drift is a plain number for each tick. The text "+2", which a change set accepts as a
    // delta, is reported here.
    void drift(const Json& value, const std::string& path) { vital_map(value, path, NUMBER); }

    void loc_changes(const Json& value, const std::string& path) {
        static const Rules rules = {
            {"deteriorate_after_seconds", &FormatChecker::number},
            {"stages", &FormatChecker::stages},
        };
        fields(value, path, rules);
    }

    void stages(const Json& value, const std::string& path) {
        static const Rules rules = same_rule({STAGES.begin(), STAGES.end()}, &FormatChecker::text);
        fields(value, path, rules, IGNORED_STAGES);
    }

    // The shape of the value selects the rules: an object is one set repeated at an interval, and
    // a list holds steps that each have their own time. Their paths differ as well,
    // "progression.changes" against "progression[].changes", so the format table can tell the two
    // forms apart.
    void progression(const Json& value, const std::string& path) {
        static const Rules interval = {{"interval", &FormatChecker::number},
                                       {"changes", &FormatChecker::change_set}};
        static const Rules step = {{"time", &FormatChecker::number},
                                   {"changes", &FormatChecker::change_set}};
        if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i) {
                fields(value[i], path + "[" + std::to_string(i) + "]", step);
            }
        } else if (value.is_object()) {
            fields(value, path, interval);
        } else {
            // Written out instead of using expect(), because two kinds are allowed and each leads
            // to its own branch.
            fail(path, "is " + describe(value) + ", expected an object or a list of steps");
        }
    }

    // Accepts a number, a text or null for any vital. Whether a text makes sense for the vital it
    // lands on depends on what that vital holds at the time, which vital_kind_problems follows
    // through the progression.
    void change_set(const Json& value, const std::string& path) { vital_map(value, path, VITAL); }

    void answers(const Json& value, const std::string& path) {
        static const Rules rules = same_rule(CATEGORIES, &FormatChecker::text);
        fields(value, path, rules);
    }

    void text_list(const Json& value, const std::string& path) {
        if (expect(value, LIST, path)) {
            for (size_t i = 0; i < value.size(); ++i) {
                text(value[i], path + "[" + std::to_string(i) + "]");
            }
        }
    }

    // One id, or a list of ids any of which meets the action.
    void ids(const Json& value, const std::string& path) {
        // A single id needs no further check here. Anything else has to be a list of texts, so a
        // number is reported as not being a list.
        if (value.is_string()) {
            return;
        }
        text_list(value, path);
    }

    void site_ids(const Json& value, const std::string& path) {
        if (expect(value, LIST, path)) {
            for (size_t i = 0; i < value.size(); ++i) {
                site_id(value[i], path + "[" + std::to_string(i) + "]");
            }
        }
    }

    void delayed(const Json& value, const std::string& path) {
        // Much like the effects of the intervention itself, but each entry can carry its own time.
        // The findings are keyed by region and the answers by assessment category, through the
        // same rules as elsewhere.
        static const Rules rules = {
            {"after_seconds", &FormatChecker::number}, {"changes", &FormatChecker::change_set},
            {"response", &FormatChecker::text},        {"answers", &FormatChecker::answers},
            {"findings", &FormatChecker::regions},
        };
        if (expect(value, LIST, path)) {
            for (size_t i = 0; i < value.size(); ++i) {
                fields(value[i], path + "[" + std::to_string(i) + "]", rules);
            }
        }
    }

    // "stop", or a progression that takes over.
    void new_progression(const Json& value, const std::string& path) {
        // Any text other than "stop" goes on to progression(), which reports that it is neither an
        // object nor a list of steps.
        if (value != "stop") {
            progression(value, path);
        }
    }

    void interventions(const Json& value, const std::string& path) {
        static const Rules rules = {
            {"id", &FormatChecker::text},
            {"label", &FormatChecker::text},
            {"spoken_forms", &FormatChecker::text_list},
            {"changes", &FormatChecker::change_set},
            {"response", &FormatChecker::text},
            {"answers", &FormatChecker::answers},
            {"findings", &FormatChecker::regions},
            {"delayed", &FormatChecker::delayed},
            {"progression", &FormatChecker::new_progression},
            {"decompensation", &FormatChecker::text},
            {"controls_bleeding", &FormatChecker::site_ids},
            {"wrong", &FormatChecker::text},
        };
        if (!expect(value, LIST, path)) {
            return;
        }
        std::set<std::string> ids;
        for (size_t i = 0; i < value.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            fields(value[i], at, rules);
            const std::string* id = text_member(value[i], "id");
            // The order of the tests matters: the pointer is tested before it is used, and an
            // empty id is caught before it reaches the set. insert() refuses an id that is already
            // there, so of two interventions with the same id the second is the one reported.
            if (id == nullptr || id->empty() || !ids.insert(*id).second) {
                fail(at + ".id", "is missing, empty or repeated");
            }
        }
    }

    void limits(const Json& value, const std::string& path) { vital_map(value, path, RANGE); }

    void patient(const Json& value, const std::string& path) {
        static const Rules rules = {{"sex", &FormatChecker::sex}, {"age", &FormatChecker::number}};
        fields(value, path, rules);
    }

    void sex(const Json& value, const std::string& path) {
        // Comparing the value itself with the two words also covers the other kinds: a number
        // equals neither, so it gets the same message and needs no separate check for a text.
        if (value != "female" && value != "male") {
            fail(path, "is neither \"female\" nor \"male\"");
        }
    }

    // Each action names exactly one thing to do, by a name the program records.
    void critical_actions(const Json& value, const std::string& path) {
        static const Rules rules = {
            {"label", &FormatChecker::text},          {"intervention", &FormatChecker::ids},
            {"assessment", &FormatChecker::category}, {"exam", &FormatChecker::region},
            {"vital", &FormatChecker::reading},       {"within_seconds", &FormatChecker::number},
        };
        if (!expect(value, LIST, path)) {
            return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            const std::string at = path + "[" + std::to_string(i) + "]";
            fields(value[i], at, rules);
            // contains() answers false for a value that is not an object, so counting does no harm
            // there. With "exam" and "vital" in one action the count is 2, and an action with just
            // a label gives 0; both are reported at the action, not at one of its keys.
            const int named = static_cast<int>(value[i].contains("intervention")) +
                              static_cast<int>(value[i].contains("assessment")) +
                              static_cast<int>(value[i].contains("exam")) +
                              static_cast<int>(value[i].contains("vital")) +
                              static_cast<int>(value[i].contains("question"));
            // An element that is not an object has already been reported by fields(), so its count
            // of 0 must not add a second problem.
            if (value[i].is_object() && named != 1) {
                fail(at, "names " + std::to_string(named) + " actions, expected one");
            }
        }
    }

    void one_of(const Json& value, const std::string& path, const std::vector<std::string>& names) {
        // The kind is tested first and the && stops there on a failure, because reading a number
        // as a std::string would throw. The name must match exactly: "bp" is found among the
        // readings, "blood pressure" is not.
        if (expect(value, TEXT, path) &&
            std::find(names.begin(), names.end(), value.get<std::string>()) == names.end()) {
            fail(path, "is not one of the names the program records");
        }
    }
    void category(const Json& value, const std::string& path) { one_of(value, path, CATEGORIES); }
    void region(const Json& value, const std::string& path) { one_of(value, path, REGIONS); }
    void reading(const Json& value, const std::string& path) { one_of(value, path, READINGS); }

    std::string file_;
    // Filled by the constructor before the walk begins and not changed during it.
    std::set<std::string> vitals_;
    std::vector<std::string> problems_;
};

std::vector<std::string> format_problems(const std::string& file, const Json& document) {
    // The checker is a temporary that ends with this statement, and problems() returns a reference
    // into it. The result is copied because this function returns by value; returning a reference
    // would leave it dangling.
    return FormatChecker(file, document).problems();
}

// Follows what each vital holds (a number, a text or nothing) through the progression in
// the order it applies, so that a text such as "+ 6" or "110", which the program stores
// as a text, never lands on a vital that the monitor shows as a number.
std::vector<std::string> vital_kind_problems(const std::string& file, const Json& document) {
    enum class Held { Nothing, Number, Text };
    auto held = [](const Json& value) {
        return is_empty(value) ? Held::Nothing : value.is_number() ? Held::Number : Held::Text;
    };
    std::map<std::string, Held> state;
    // Every monitor vital starts out holding nothing, so one that the baseline leaves out is
    // followed as well. The baseline then overwrites these entries and adds the extra vitals.
    for (const auto& vital : MONITOR_VITALS) {
        state[vital] = Held::Nothing;
    }
    for (const auto& item : chosen_baseline(document).items()) {
        state[item.key()] = held(item.value());
    }
    std::vector<std::string> problems;
    for (const auto& [path, changes] : change_sets(document)) {
        if (!changes->is_object()) {
            continue;
        }
        for (const auto& item : changes->items()) {
            // A key that is neither a monitor vital nor in the baseline has nothing to follow;
            // FormatChecker reports it as not being a vital of this scenario.
            auto vital = state.find(item.key());
            if (vital == state.end()) {
                continue;
            }
            const Json& given = item.value();
            // A delta needs something to add to. On a vital that holds nothing, "+6" is kept as a
            // text, so with "etco2": null in the baseline a change of "+6" is a problem while a
            // change of 34 is not.
            if (vital->second == Held::Nothing) {
                vital->second = given.is_null()     ? Held::Nothing
                                : given.is_string() ? Held::Text
                                                    : Held::Number;
            } else {
                // Here a value is already held, so a delta text counts as giving a number. "+6" on
                // a pulse of 80 stays a number, "+ 6" and "110" turn it into a text, and "+5" on
                // the ecg turns the rhythm into a number. The state moves on even after a problem:
                // "110" followed by "+6" gives one report, not two.
                vital->second = given.is_null()                             ? Held::Nothing
                                : given.is_number() || is_delta_text(given) ? Held::Number
                                                                            : Held::Text;
            }
            const Held wrong = item.key() == "ecg" ? Held::Number : Held::Text;
            // Only for the glucose reading, and only for the exact texts "HI" and "LO". "600+" on
            // bgl is still reported, and so is "LO" on spo2.
            const bool meter_text = item.key() == "bgl" && given.is_string() &&
                                    METER_TEXTS.contains(given.get<std::string>());
            if (vital->second == wrong && !meter_text) {
                problems.push_back(file + ": " + path + "." + item.key() + ": " +
                                   (wrong == Held::Text
                                        ? "stores a text in a vital that holds numbers (a "
                                          "change needs a sign and no blank, such as \"+6\")"
                                        : "stores a number in place of the rhythm text"));
            }
        }
    }
    return problems;
}

// What makes a scenario usable training material beyond the format.
std::vector<std::string> content_problems(const std::string& file, const Json& document) {
    std::vector<std::string> problems;
    auto fail = [&](const std::string& path, const std::string& message) {
        problems.push_back(file + ": " + path + ": " + message);
    };
    for (const char* key : {"dispatch", "instructor_notes"}) {
        if (!member_is_set(document, key)) {
            fail(key, "is not set");
        }
    }
    const Json& baseline = chosen_baseline(document);
    // Asks whether the key is there, not whether it has a value, so a vital left empty on purpose
    // is written as null. The path in the message says "baseline" even for a file that uses
    // "baseline_vitals".
    for (const auto& vital : MONITOR_VITALS) {
        if (!member(baseline, vital)) {
            fail("baseline." + vital, "is missing (write null to leave it empty)");
        }
    }
    const Json& assessment = object_member(document, "assessment");
    for (const auto& category : CATEGORIES) {
        bool answered = member_is_set(assessment, category) ||
                        (category == "symptoms" && (member_is_set(assessment, "chief_complaint") ||
                                                    member_is_set(assessment, "chief complaint")));
        if (!answered) {
            fail("assessment." + category, "has no answer");
        }
    }
    // All ids are gathered before the critical actions are looked at, so it makes no difference in
    // which order the file gives the two lists.
    std::set<std::string> given;
    if (const Json* list = member(document, "interventions"); list && list->is_array()) {
        for (const Json& entry : *list) {
            if (const std::string* id = text_member(entry, "id")) {
                given.insert(*id);
            }
        }
    }
    if (const Json* actions = member(document, "critical_actions");
        actions && actions->is_array()) {
        for (size_t i = 0; i < actions->size(); ++i) {
            const std::string* id = text_member((*actions)[i], "intervention");
            // Actions that name an exam, a vital or an assessment have no id here and are passed
            // over.
            if (id != nullptr && !given.contains(*id)) {
                fail("critical_actions[" + std::to_string(i) + "].intervention",
                     "names no intervention of this scenario");
            }
        }
    }
    const Json* sites = member(document, "bleeding_sites");
    // The test for a null pointer comes first in the loop condition, so a scenario without
    // bleeding sites skips the loop altogether.
    for (size_t i = 0; sites && sites->is_array() && i < sites->size(); ++i) {
        for (const char* key : {"id", "location", "on_controlled_response"}) {
            if (!member_is_set((*sites)[i], key)) {
                fail("bleeding_sites[" + std::to_string(i) + "]." + key, "is not set");
            }
        }
    }
    // The monitor shows these as whole numbers; a real would show as 89.5 or 118.0.
    for (const auto& vital : MONITOR_VITALS) {
        const Json* value = member(baseline, vital);
        if (vital != "ecg" && value && value->is_number_float()) {
            fail("baseline." + vital, "is a real; the monitor shows it with a decimal");
        }
    }
    for (const auto& [path, changes] : change_sets(document)) {
        for (const auto& vital : MONITOR_VITALS) {
            const Json* value = changes->is_object() ? member(*changes, vital) : nullptr;
            // A delta text such as "+6.0" reads as the integer 6; "-1.5" stays a real.
            bool fractional = value && value->is_number_float();
            if (value && is_delta_text(*value)) {
                // is_delta_text has matched, so stod has a signed number to read, and it skips
                // blanks in front. "+6.0" gives 6, equal to its truncated value; "-1.5" is
                // truncated to -1 and differs. A plain number is judged by its kind instead, so
                // 6.0 without quotes counts as fractional.
                double amount = std::stod(value->get<std::string>());
                fractional = amount != std::trunc(amount);
            }
            if (vital != "ecg" && fractional) {
                fail(path + "." + vital, "is fractional; the monitor would show a decimal");
            }
        }
    }
    // Forcing takes the steps in list order; with falling times it could repeat a step.
    const Json* progression = member(document, "progression");
    // An interval progression repeats for as long as the scenario runs, so an untreated
    // course written as one never reaches the state where the patient stays.
    if (progression && progression->is_object()) {
        fail("progression", "is an interval progression, which never ends; write the course "
                            "as a timeline whose last step is where the patient stays");
    }
    // Starting at 0 means that a negative first time is reported too, while equal times pass. A
    // step without a time counts as 0, so it is reported when it follows a later step. Each step
    // is compared with the one just before it: for 60, 30, 45 only the 30 is reported.
    double previous = 0;
    for (size_t i = 0; progression && progression->is_array() && i < progression->size(); ++i) {
        const Json* time = member((*progression)[i], "time");
        double seconds = time && time->is_number() ? time->get<double>() : 0;
        if (seconds < previous) {
            fail("progression[" + std::to_string(i) + "].time", "comes before the step above it");
        }
        previous = seconds;
    }
    for (const auto& problem : vital_kind_problems(file, document)) {
        problems.push_back(problem);
    }
    return problems;
}

// When the scenario first shows a change: the first progression step for a medical
// scenario, the first drift or consciousness change for a trauma scenario.
double first_change_seconds(const Json& document) {
    // Stands for "no change at all". It lies far beyond REHEARSAL_SECONDS, so a scenario in which
    // nothing happens fails the same comparison as one whose first change comes too late.
    double first = 1e12;
    auto seconds = [](const Json& object, std::string_view key, double missing) {
        const Json* value = member(object, key);
        return value && value->is_number() ? value->get<double>() : missing;
    };
    if (is_trauma(document)) {
        const Json& settings = chosen_settings(document);
        // "enabled" governs both clocks, the drift and the consciousness change; without it
        // neither is considered. A clock with no number counts as 999999 seconds, well past the
        // 1200 of a rehearsal. The progression of a trauma scenario plays no part in the result.
        if (member_is_set(settings, "enabled")) {
            first = std::min(first, seconds(settings, "trigger_after_seconds", 999999));
            first = std::min(first, seconds(object_member(document, "loc_changes"),
                                            "deteriorate_after_seconds", 999999));
        }
        return first;
    }
    const Json* progression = member(document, "progression");
    if (progression && progression->is_object() && member_is_set(*progression, "changes")) {
        // The first change of an interval progression comes after one full interval, taken as 120
        // seconds when the file gives none.
        first = seconds(*progression, "interval", 120);
    }
    for (size_t i = 0; progression && progression->is_array() && i < progression->size(); ++i) {
        // Steps without changes do not count, since nothing is seen to happen at them. With an
        // empty step at 300 and a step with changes at 600 the result is 600. A step that has
        // changes but no time counts as 0.
        if (member_is_set((*progression)[i], "changes")) {
            first = std::min(first, seconds((*progression)[i], "time", 0));
        }
    }
    return first;
}

// The features of the format that one document exercises, by name.
std::set<std::string> features_of(const Json& document) {
    std::set<std::string> found;
    const Json& baseline = chosen_baseline(document);
    if (!member_is_set(document, "baseline") && member_is_set(document, "baseline_vitals")) {
        found.insert("baseline_vitals in place of baseline");
    }
    std::set<std::string> changed;
    for (const auto& [path, changes] : change_sets(document)) {
        if (!changes->is_object()) {
            continue;
        }
        for (const auto& item : changes->items()) {
            changed.insert(item.key());
            const Json& value = item.value();
            if (value.is_number()) {
                found.insert("a change set with a number");
            } else if (is_delta_text(value)) {
                // Goes by the spelling, not the value: "+6.0" counts as fractional here because it
                // has a point, although content_problems reads it as the whole number 6.
                found.insert(value.get<std::string>().find('.') == std::string::npos
                                 ? "a change set with a whole delta text"
                                 : "a change set with a fractional delta text");
            } else if (value.is_string()) {
                found.insert("a change set with a replacing text");
            }
        }
    }
    for (const auto& item : baseline.items()) {
        if (item.value().is_number_float()) {
            found.insert("a real baseline vital");
        }
        if (item.value().is_null()) {
            found.insert("a null baseline vital");
        }
        bool extra = std::find(MONITOR_VITALS.begin(), MONITOR_VITALS.end(), item.key()) ==
                     MONITOR_VITALS.end();
        // Needs the keys gathered from all change sets, which is why those are walked before the
        // baseline.
        if (extra && changed.contains(item.key())) {
            found.insert("an extra baseline vital that a change set changes");
        }
    }
    const Json& assessment = object_member(document, "assessment");
    if (!member_is_set(assessment, "symptoms") && member_is_set(assessment, "chief_complaint")) {
        found.insert("chief_complaint standing in for symptoms");
    }
    if (member_is_set(object_member(document, "wounds_by_region"), "extremities")) {
        found.insert("wounds_by_region with extremities");
    }
    const Json& bystander = object_member(document, "bystander");
    if (!member(bystander, "name") && member_is_set(bystander, "info")) {
        found.insert("a bystander without a name");
    }
    if (const Json* progression = member(document, "progression")) {
        if (progression->is_object()) {
            found.insert("an interval progression");
        } else if (progression->is_array()) {
            found.insert("a timeline progression");
        }
    }
    if (!is_trauma(document)) {
        return found;
    }
    // Bleeding control, drift and consciousness changes only act in a trauma scenario.
    found.insert("a trauma scenario");
    const Json* sites = member(document, "bleeding_sites");
    for (size_t i = 0; sites && sites->is_array() && i < sites->size(); ++i) {
        const Json& site = (*sites)[i];
        const Json* methods = member(site, "controlled_by");
        // A site without "controlled_by" is given the empty object, which is neither a list nor a
        // text, so both tests below simply fail.
        const Json& controlled_by = methods ? *methods : empty_object();
        const std::string* severity = text_member(site, "severity");
        if (controlled_by.is_array() && names_method(controlled_by, "tourniquet") && severity &&
            *severity == "uncontrolled") {
            found.insert("an uncontrolled site with a list naming tourniquet");
        }
        if (controlled_by.is_string()) {
            found.insert("a site whose controlled_by is one text");
        }
    }
    const Json& settings = chosen_settings(document);
    const Json* enabled = member(settings, "enabled");
    // Compares with the boolean true, so a text such as "yes" does not count. The settings must
    // have all three further parts as well for the feature to be found.
    if (enabled && *enabled == true && member(settings, "trigger_after_seconds") &&
        member(settings, "tick_seconds") && member_is_set(settings, "vitals_drift_per_tick")) {
        found.insert("enabled decompensation with trigger, tick and drift");
    }
    const Json& loc = object_member(document, "loc_changes");
    if (member(loc, "deteriorate_after_seconds") &&
        member_is_set(object_member(loc, "stages"), "deteriorating")) {
        found.insert("loc_changes with a deteriorating line");
    }
    return found;
}

// No interval progression: a shipped course must end (see content_problems); the
// interval form is rehearsed on a fixture scenario instead.
const std::vector<std::string> REQUIRED_FEATURES = {
    "baseline_vitals in place of baseline",
    "a real baseline vital",
    "a null baseline vital",
    "an extra baseline vital that a change set changes",
    "chief_complaint standing in for symptoms",
    "wounds_by_region with extremities",
    "a bystander without a name",
    "a change set with a number",
    "a change set with a whole delta text",
    "a change set with a fractional delta text",
    "a change set with a replacing text",
    "a timeline progression",
    "a trauma scenario",
    "an uncontrolled site with a list naming tourniquet",
    "a site whose controlled_by is one text",
    "enabled decompensation with trigger, tick and drift",
    "loc_changes with a deteriorating line",
};

// Puts each problem on an indented line of its own below the assertion's message. An empty list
// gives an empty text.
std::string lines(const std::vector<std::string>& problems) {
    std::ostringstream out;
    for (const auto& problem : problems) {
        out << "\n  " << problem;
    }
    return out.str();
}

// Reads a shipped file through the program's own reader.
testing::AssertionResult read_shipped(const std::string& name, Json& document) {
    auto result = read_scenario_file(scenario_file(scenario_folder(), name));
    if (!result.ok()) {
        return testing::AssertionFailure() << name << ".json: " << result.error;
    }
    // The document is filled only on success, so a caller has to stop on failure, which is why the
    // tests use ASSERT_TRUE and not EXPECT_TRUE.
    document = std::move(result.document);
    return testing::AssertionSuccess();
}

TEST(ShippedScenarios, CatalogueListsEveryShippedNameInOrder) {
    // Fails for a file that is in the folder but not in SHIPPED as well as for the reverse, so a
    // new scenario has to be entered in the list, which also brings it under the tests below.
    EXPECT_EQ(list_scenarios(scenario_folder()), SHIPPED);
}

class ShippedScenario : public testing::TestWithParam<std::string> {};

TEST_P(ShippedScenario, EveryKeyHasAKnownNameAndTheKindTheProgramReads) {
    Json document;
    ASSERT_TRUE(read_shipped(GetParam(), document));
    auto problems = format_problems(GetParam() + ".json", document);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST_P(ShippedScenario, IsCompleteTrainingMaterial) {
    Json document;
    ASSERT_TRUE(read_shipped(GetParam(), document));
    auto problems = content_problems(GetParam() + ".json", document);
    EXPECT_TRUE(problems.empty()) << lines(problems);
    // Separate from the content problems, so that a failing scenario shows both at once. A first
    // change at exactly 1200 seconds still passes.
    EXPECT_LE(first_change_seconds(document), REHEARSAL_SECONDS)
        << GetParam() << ".json: the patient does not change within a rehearsal";
}

TEST_P(ShippedScenario, IsPlainAsciiText) {
    // Binary mode keeps the platform from translating line ends, so the reported offset is the
    // byte's real place in the file.
    std::ifstream in(scenario_file(scenario_folder(), GetParam()), std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function instead of a string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives no bytes, so this one check covers both cases and
    // keeps the search below from passing on nothing.
    ASSERT_FALSE(bytes.empty()) << GetParam() << ".json cannot be read";
    // The cast to unsigned char matters where char is signed: a byte such as 0xE2 would then be
    // negative and never reach 0x80. If every byte is plain, the search ends at end().
    auto odd = std::find_if(bytes.begin(), bytes.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    EXPECT_TRUE(odd == bytes.end()) << GetParam() << ".json: byte " << (odd - bytes.begin())
                                    << " is not plain ASCII (a curly quote or a dash?)";
}

// Uses the scenario's name as the last part of the test name in place of a running number, so a
// failure shows at once which file it is about.
INSTANTIATE_TEST_SUITE_P(Files, ShippedScenario, testing::ValuesIn(SHIPPED),
                         [](const auto& test_info) { return test_info.param; });

TEST(ShippedScenarios, TheSetExercisesEveryFeatureOfTheFormat) {
    std::set<std::string> found;
    std::vector<std::string> trauma;
    for (const auto& name : SHIPPED) {
        Json document;
        // One unreadable file ends the whole test, because the features of an incomplete set would
        // give misleading reports of what is absent.
        ASSERT_TRUE(read_shipped(name, document));
        found.merge(features_of(document));
        if (is_trauma(document)) {
            trauma.push_back(name);
        }
    }
    std::vector<std::string> missing;
    for (const auto& feature : REQUIRED_FEATURES) {
        if (!found.contains(feature)) {
            missing.push_back(feature);
        }
    }
    EXPECT_TRUE(missing.empty()) << "no shipped scenario has:" << lines(missing);
    // Lists the trauma scenarios by name and in the order of SHIPPED. Adding one, or changing the
    // type of one, means changing this list too.
    EXPECT_EQ(trauma, (std::vector<std::string>{"911_mvc_tension_pneumothorax_01",
                                                "911_welfare_check_elderly_01"}));
}

TEST(ShippedScenarios, FeatureDetectionFindsNothingInAnEmptyScenario) {
    // A feature found in an empty document would be found in every document, and its entry in
    // REQUIRED_FEATURES would then prove nothing.
    EXPECT_TRUE(features_of(Json::object()).empty());
}

// A small document that holds exactly one fault.
struct BrokenCase {
    const char* document;
    const char* path; // the key path the one problem must name
};

TEST(ShippedScenarioChecker, ReportsEachFaultAtItsKeyPath) {
    const BrokenCase cases[] = {
        {R"({"dispach": "Medic 1"})", "dispach"},
        {R"({"type": 1})", "type"},
        {R"({"baseline": {"pulse": [80]}})", "baseline.pulse"},
        {R"({"baseline_vitals": {"puls": 80}})", "baseline_vitals.puls"},
        {R"({"assessment": {"symptoms": 5}})", "assessment.symptoms"},
        {R"({"assessment": {"alergies": "none"}})", "assessment.alergies"},
        {R"({"pain_response": {"right_foot": "ow"}})", "pain_response.right_foot"},
        {R"({"wounds_by_region": {"extremities": {"right_leg": 1}}})",
         "wounds_by_region.extremities.right_leg"},
        {R"({"wounds_by_region": "none"})", "wounds_by_region"},
        {R"({"bystander": {"name": 3, "info": "x"}})", "bystander.name"},
        {R"({"bleeding_sites": {"id": 1}})", "bleeding_sites"},
        {R"({"bleeding_sites": [{"id": true}]})", "bleeding_sites[0].id"},
        {R"({"bleeding_sites": [{"controlled_by": ["tourniquet", 2]}]})",
         "bleeding_sites[0].controlled_by"},
        {R"({"bleeding_sites": [{"controlled_by": "cravat"}]})", "bleeding_sites[0].controlled_by"},
        {R"({"bleeding_sites": [{"on_controled_response": "ok"}]})",
         "bleeding_sites[0].on_controled_response"},
        {R"({"decompensation": {"enabled": "yes"}})", "decompensation.enabled"},
        {R"({"decomposition": {"tick_seconds": "30"}})", "decomposition.tick_seconds"},
        {R"({"decompensation": {"vitals_drift_per_tick": {"pulse": "+2"}}})",
         "decompensation.vitals_drift_per_tick.pulse"},
        {R"({"loc_changes": {"deteriorate_after": 60}})", "loc_changes.deteriorate_after"},
        {R"({"loc_changes": {"stages": {"deteriorating": 1}}})",
         "loc_changes.stages.deteriorating"},
        {R"({"progression": "soon"})", "progression"},
        {R"({"progression": [{"time": "60"}]})", "progression[0].time"},
        {R"({"progression": [{"time": 60, "change": {}}]})", "progression[0].change"},
        {R"({"progression": {"changes": {"pulse": {}}}})", "progression.changes.pulse"},
        {R"({"progression": {"changes": {"resp_rate": 2}}})", "progression.changes.resp_rate"},
        {R"({"critical_actions": [{"vital": "blood pressure"}]})", "critical_actions[0].vital"},
        {R"({"critical_actions": [{"exam": "chest", "vital": "bp"}]})", "critical_actions[0]"},
        {R"({"critical_actions": [{"assessment": "onset", "within_seconds": "60"}]})",
         "critical_actions[0].within_seconds"},
    };
    for (const auto& c : cases) {
        auto problems = format_problems("case.json", Json::parse(c.document));
        // Exactly one problem is demanded, which shows that a fault is not reported again by a
        // further rule. It also has to be an ASSERT, because the next statement reads the first
        // element.
        ASSERT_EQ(problems.size(), 1u) << c.document << lines(problems);
        // rfind with position 0 can match only at the start, so the result is 0 for a message that
        // begins this way. The ": " after the path keeps a longer path from passing:
        // "progression[0].time" does not satisfy a case that expects "progression[0]".
        EXPECT_EQ(problems[0].rfind(std::string("case.json: ") + c.path + ": ", 0), 0u)
            << c.document << " gave " << problems[0];
    }
}

// The worked examples of docs/scenario-format.md are scenarios the checker accepts.
TEST(ShippedScenarioChecker, AcceptsTheWorkedExamplesOfTheFormatDocument) {
    std::ifstream in(std::string(TARNSIM_SOURCE_DIR) + "/docs/scenario-format.md");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string document = text.str();
    int examples = 0;
    // Takes only blocks whose first character after the fence line is an opening brace, so
    // fragments that begin otherwise are passed over.
    for (auto start = document.find("```json\n{"); start != std::string::npos;
         start = document.find("```json\n{", start + 1)) {
        // The searched text has nine characters, and skipping eight lands on the brace, which
        // belongs to the example. Text that is not valid JSON makes parse() throw, which fails the
        // test.
        const auto body = start + 8;
        const Json example = Json::parse(document.substr(body, document.find("```", body) - body));
        const auto problems = format_problems("example.json", example);
        EXPECT_TRUE(problems.empty()) << lines(problems);
        ++examples;
    }
    // If the document could not be opened, the text would be empty and the loop would not run;
    // this count keeps the test from passing without having checked an example.
    EXPECT_GE(examples, 1);
}

TEST(ShippedScenarioChecker, AcceptsEveryKindTheFormatAllows) {
    // The opposite of the broken cases: unusual but valid forms in one document, such as a numeric
    // site id, one text as "controlled_by", an empty site, an empty step, null for a vital and
    // both names of the settings at once. resp_rate may drift here because the baseline brings it.
    const char* document = R"({
        "title": "ignored by the program", "type": "trauma",
        "baseline": {"pulse": 80, "spo2": 97.5, "etco2": null, "ecg": "NSR", "resp_rate": 16},
        "assessment": {"chief complaint": "pain"},
        "wounds_by_region": {"head": "", "extremities": {"head": "cut"}},
        "bleeding_sites": [{"id": 7, "controlled_by": "pressure dressing"}, {}],
        "decomposition": {}, "decompensation": {"enabled": false, "tick_seconds": 2.5,
                                                "vitals_drift_per_tick": {"resp_rate": -0.5}},
        "loc_changes": {"stages": {"initial": "ok", "deteriorating": "tired"}},
        "progression": [{"changes": {"pulse": "+6", "ecg": "AF", "etco2": null}}, {}]
    })";
    auto problems = format_problems("case.json", Json::parse(document));
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

TEST(ShippedScenarioChecker, CatchesTextsThatWouldLandOnANumberVital) {
    struct Case {
        const char* changes;
        bool fault;
    };
    // Each set is applied once to the baseline below. That baseline has no "bgl", so the vital
    // starts out holding nothing: "HI" is accepted as a meter text and "600+" is not. "+6" on
    // etco2 is a fault because etco2 is null there.
    const Case cases[] = {
        {R"({"pulse": "+6", "spo2": "-4.5", "systolic": -4, "ecg": "VT"})", false},
        {R"({"etco2": 34})", false},
        {R"({"pulse": "+ 6"})", true},
        {R"({"pulse": "110"})", true},
        {R"({"etco2": "+6"})", true},
        {R"({"ecg": "+5"})", true},
        {R"({"bgl": "HI"})", false},
        {R"({"bgl": "600+"})", true},
        {R"({"spo2": "LO"})", true},
    };
    for (const auto& c : cases) {
        Json document = Json::parse(R"({"baseline": {"pulse": 80, "spo2": 97, "systolic": 120,
                                                    "etco2": null, "ecg": "NSR"}})");
        // The nested braces build an object with the one key "changes", so this is the interval
        // form and the problems carry the path progression.changes.
        document["progression"] = {{"changes", Json::parse(c.changes)}};
        EXPECT_EQ(!vital_kind_problems("case.json", document).empty(), c.fault) << c.changes;
    }
}

} // namespace
} // namespace tarn
