/*
 * Holds a scenario document against the format's table of keys and collects what does not fit.
 * check_keys first gathers the baseline's vitals, because keys under a wildcard entry are judged
 * by them, then walks down from the root. walk and member_of call each other: walk checks a
 * value's kind and enters objects and lists, member_of decides whether a key is known and its
 * value worth entering. A finding on a key or a kind ends the descent there, so one mistake is not
 * repeated for everything below it.
 */
#include "tools/check/key_checks.h"

#include "monitor/alarms.h"
#include "physiology/vital_state.h"
#include "scenario/scenario_format.h"
#include "tools/check/edit_distance.h"

#include <algorithm>
#include <set>
#include <vector>

namespace tarn::check {

namespace {

// Carried by reference through the recursion. The vitals must be filled before the walk starts;
// the findings come out in the order the document is walked.
struct Walk {
    std::vector<std::string> vitals; // the vital state's keys at Start
    Findings findings;
};

std::string joined(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Every last key the table names, to offer as the nearest known key.
const std::vector<std::string>& table_names() {
    // Built once, on the first call. The set drops last keys that occur under several paths and
    // leaves the names sorted.
    static const std::vector<std::string> names = [] {
        std::set<std::string> unique;
        for (const FormatKey& key : scenario_format()) {
            const std::string_view name = last_key(key.path);
            if (name != "*") {
                unique.emplace(name);
            }
        }
        return std::vector<std::string>(unique.begin(), unique.end());
    }();
    return names;
}

// The keys the table defines directly under `table_path`.
std::vector<std::string> known_children(const std::string& table_path) {
    // Each name is tried through format_key, the same lookup member_of uses, so what is suggested
    // is also what would be accepted at this place.
    std::vector<std::string> known;
    for (const std::string& name : table_names()) {
        if (format_key(joined(table_path, name)) != nullptr) {
            known.push_back(name);
        }
    }
    return known;
}

bool has_children(const std::string& table_path) {
    // The dot belongs to the prefix: without it a key would take the children of any longer key
    // that begins with the same letters.
    const std::string prefix = table_path + ".";
    const std::string list = table_path + "[]";
    for (const FormatKey& key : scenario_format()) {
        if (key.path.starts_with(prefix) || key.path == list) {
            return true;
        }
    }
    // The alternative keys' children are written under their first key.
    return !known_children(table_path).empty();
}

// Gives the empty text when nothing is near enough, so callers can append the result
// unconditionally.
std::string did_you_mean(const std::string& name, const std::vector<std::string>& known) {
    auto near = nearest(name, known);
    return near ? " (did you mean `" + *near + "`?)" : "";
}

// The two paths run side by side: path names the place for the reader, as in
// `critical_actions[0]`, while table_path has the form the table is written in,
// `critical_actions[]`.
void walk(Walk& w, const Json& value, const std::string& path, const std::string& table_path);

// A baseline key beyond the monitor's: the vital state keeps a number or a text under it,
// changes may set it, and the record and the debrief's table show it.
Finding extra_vital(const std::string& path, const std::string& key, const Json& value) {
    const std::string near =
        did_you_mean(key, std::vector<std::string>(MONITOR_VITALS.begin(), MONITOR_VITALS.end()));
    // Null counts as a kept value here, so it gets the note and not the warning. A boolean, a list
    // or an object falls through to the warning.
    if (value.is_number() || value.is_string() || value.is_null()) {
        return {path, Severity::Note,
                "a value beyond the monitor's: kept with the vitals, recorded and listed in the "
                "debrief, not shown on the monitor" +
                    near};
    }
    return {path, Severity::Warning,
            "is " + kind_names(kind_of(value)) +
                ", and a vital holds a number or a text: the program passes it over" + near};
}

void member_of(Walk& w, const std::string& key, const Json& value, const std::string& path,
               const std::string& table_path) {
    const std::string child_path = joined(path, key);
    const std::string child_table = joined(table_path, key);
    const FormatKey* format = format_key(child_table);
    // Must come before the general test for unknown keys, since a baseline may hold vitals the
    // table does not name; those are described by extra_vital and not entered.
    if (format == nullptr &&
        (table_path == keys::BASELINE || table_path == keys::BASELINE_VITALS)) {
        w.findings.push_back(extra_vital(child_path, key, value));
        return;
    }
    if (format == nullptr) {
        w.findings.push_back({child_path, Severity::Warning,
                              "unknown key: the program does not read it" +
                                  did_you_mean(key, known_children(table_path))});
        return;
    }
    // Alarm limits are keyed by what the monitor alarms on, not by the baseline. This entry also
    // ends in a wildcard, so it has to be tested before the general case below, which would hold
    // its keys against the baseline's vitals.
    if (format->path == std::string(keys::ALARM_LIMITS) + ".*") {
        std::vector<std::string> alarmed;
        for (std::size_t i = 0; i < ALARM_VITAL_COUNT; ++i) {
            alarmed.emplace_back(alarm_key(static_cast<AlarmVital>(i)));
        }
        if (std::find(alarmed.begin(), alarmed.end(), key) == alarmed.end()) {
            w.findings.push_back({child_path, Severity::Warning,
                                  "not a vital the monitor alarms on: the program passes it over" +
                                      did_you_mean(key, alarmed)});
            return;
        }
    } else if (format->path.ends_with(".*") &&
               std::find(w.vitals.begin(), w.vitals.end(), key) == w.vitals.end()) {
        w.findings.push_back({child_path, Severity::Warning,
                              "not a vital of this scenario's baseline: the program passes it "
                              "over" +
                                  did_you_mean(key, w.vitals)});
        return;
    }
    walk(w, value, child_path, child_table);
}

// Whether the format describes the entries of the list at `table_path`. A list under a map
// keyed by vital (a vital's limits) matches that map's own "*" entry and has none.
bool lists_entries(const std::string& table_path) {
    const FormatKey* entry = format_key(table_path + "[]");
    return entry != nullptr && entry->path.ends_with("[]");
}

void walk(Walk& w, const Json& value, const std::string& path, const std::string& table_path) {
    if (!path.empty()) {
        const FormatKey* format = format_key(table_path);
        // Returns on a wrong kind, as the keys inside such a value would be measured against a
        // shape it does not have. A path without a table entry is not checked for its kind.
        if (format != nullptr && !includes(format->kinds, kind_of(value))) {
            w.findings.push_back({path, Severity::Warning,
                                  "is " + kind_names(kind_of(value)) + ", expected " +
                                      kind_names(format->kinds) + ": " +
                                      std::string(format->wrong_kind)});
            return;
        }
    }
    // The root has no table entry and is always entered. Elsewhere an object whose inner keys the
    // table does not describe is left alone, or each of them would be reported as unknown.
    if (value.is_object() && (path.empty() || has_children(table_path))) {
        for (const auto& [key, child] : value.items()) {
            member_of(w, key, child, path, table_path);
        }
    } else if (value.is_array() && lists_entries(table_path)) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            walk(w, value[i], path + "[" + std::to_string(i) + "]", table_path + "[]");
        }
    }
}

// Of two alternative keys only the first that is set is read.
void alternatives(const Json& document, Findings& findings) {
    static const std::pair<const char*, const char*> PAIRS[] = {
        {keys::BASELINE, keys::BASELINE_VITALS},
        {keys::DECOMPOSITION, keys::DECOMPENSATION},
    };
    for (const auto& [first, second] : PAIRS) {
        const Json* read = first_set_object(document, first, second);
        // Comparing the pointers tells which of the two keys was chosen. If the second was chosen
        // it is being read, and there is nothing to report.
        if (read != nullptr && read == member(document, first) && member_is_set(document, second)) {
            findings.push_back(
                {second, Severity::Warning, std::string("is never read: `") + first + "` is set"});
        }
    }
}

} // namespace

Findings check_keys(const Json& document) {
    Walk w;
    for (const auto& [key, value] : vital_state_from_baseline(document)) {
        w.vitals.push_back(key);
    }
    walk(w, document, "", "");
    alternatives(document, w.findings);
    return w.findings;
}

} // namespace tarn::check
