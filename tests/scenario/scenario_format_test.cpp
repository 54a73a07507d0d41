/*
 * Checks the table of scenario keys, the lookups built on it and the texts that must keep pace
 * with it. One test walks the table for its order and completeness; others put paths and JSON
 * values to format_key, is_trauma and the kind helpers. The last two read the format description
 * and the fuzzer dictionary from the source tree and look for the table's keys in them, so a key
 * added to the table alone makes them fail.
 */
#include "scenario/scenario_format.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

namespace tarn {
namespace {

// A file that cannot be opened gives an empty text, not an error, so callers assert that the text
// is not empty before searching it.
std::string read_text(const std::string& relative) {
    std::ifstream in(std::string(TARNSIM_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The table is walked as a tree by the format checker: each key's parent is in it,
// before it, and no path is there twice.
TEST(ScenarioFormatTest, EveryKeyHangsFromAKeyListedBeforeIt) {
    std::set<std::string_view> seen;
    for (const FormatKey& key : scenario_format()) {
        // Each path is added as it is met, so the parent check below sees only earlier keys;
        // insert reports false for a repeat.
        EXPECT_TRUE(seen.insert(key.path).second) << key.path << " is listed twice";
        EXPECT_FALSE(key.description.empty()) << key.path;
        EXPECT_FALSE(key.wrong_kind.empty()) << key.path;
        const std::string_view own = last_key(key.path);
        if (own.size() == key.path.size()) {
            continue; // top level
        }
        // Cutting the last key leaves the parent with its dot: "alarm_limits.*.low" gives
        // "alarm_limits.*." and then "alarm_limits.*".
        std::string_view parent = key.path.substr(0, key.path.size() - own.size());
        if (parent.ends_with('.')) {
            parent.remove_suffix(1);
        }
        // A list's element hangs from the list itself: "bleeding_sites[]" has the parent
        // "bleeding_sites".
        if (key.path.ends_with("[]")) {
            parent = key.path.substr(0, key.path.size() - 2);
        }
        EXPECT_TRUE(seen.contains(parent)) << key.path << " has no parent " << parent;
    }
}

// Neither case nor spaces are forgiven, and a type of another kind, or a document that is a list,
// must give false instead of throwing.
TEST(ScenarioFormatTest, OnlyTheExactTextTraumaMakesATraumaScenario) {
    EXPECT_TRUE(is_trauma(Json::parse(R"({"type": "trauma"})")));
    for (const char* document : {R"({})", R"({"type": "Trauma"})", R"({"type": "trauma "})",
                                 R"({"type": ["trauma"]})", R"({"type": null})", R"([1])"}) {
        EXPECT_FALSE(is_trauma(Json::parse(document))) << document;
    }
}

TEST(ScenarioFormatTest, FindsKeysUnderAlternativesListsAndVitalMaps) {
    // `entry` is the path of the table key that must be found, which differs from `path` where
    // another name or a `*` is involved.
    struct Case {
        const char* path;
        const char* entry; // nullptr: not a key of the format
    };
    // baseline_vitals and decompensation are other names that lead to the baseline and
    // decomposition entries, and `*` takes the place of a vital's name. Progression is found with
    // and without [], but bleeding_sites.id is not, as its keys sit under the list's elements. A
    // longer name that merely begins with a known one finds nothing.
    for (const Case& c : {
             Case{"type", "type"},
             Case{"baseline_vitals.pulse", "baseline.pulse"},
             Case{"decompensation.tick_seconds", "decomposition.tick_seconds"},
             Case{"decomposition.vitals_drift_per_tick.pulse",
                  "decomposition.vitals_drift_per_tick.*"},
             Case{"decompensation.vitals_drift_per_tick.resp_rate",
                  "decomposition.vitals_drift_per_tick.*"},
             Case{"progression[].changes.ecg", "progression[].changes.*"},
             Case{"progression.changes.spo2", "progression.changes.*"},
             Case{"bleeding_sites[].controlled_by", "bleeding_sites[].controlled_by"},
             Case{"assessment.chief complaint", "assessment.chief complaint"},
             Case{"alarm_limits.spo2", "alarm_limits.*"},
             Case{"alarm_limits.spo2.low", "alarm_limits.*.low"},
             Case{"alarm_limits.map.high", "alarm_limits.*.high"},
             Case{"alarm_limits.spo2.middle", nullptr},
             Case{"alarm_limits.low", "alarm_limits.*"}, // a vital named "low"
             Case{"Type", nullptr},
             Case{"baseline.puls", nullptr},
             Case{"bleeding_sites.id", nullptr},
             Case{"progression[].interval", nullptr},
             Case{"loc_changes.stages.initial", nullptr},
             Case{"baseline_vitals_extra", nullptr},
         }) {
        const FormatKey* key = format_key(c.path);
        if (c.entry == nullptr) {
            EXPECT_EQ(key, nullptr) << c.path;
        } else {
            // An ASSERT, since the next line follows the pointer.
            ASSERT_NE(key, nullptr) << c.path;
            EXPECT_EQ(key->path, c.entry) << c.path;
        }
    }
}

// A key may allow several kinds at once: kind_names joins them with "or", and includes asks for
// one of them.
TEST(ScenarioFormatTest, NamesKindsAndTellsAValuesKind) {
    EXPECT_EQ(kind_names(format_key("progression")->kinds), "list or object");
    EXPECT_EQ(kind_names(format_key("baseline.ecg")->kinds), "number or text or null");
    EXPECT_EQ(kind_of(Json::parse("98.0")), ValueKind::Number);
    EXPECT_EQ(kind_of(Json::parse("false")), ValueKind::TrueFalse);
    EXPECT_EQ(kind_of(Json::parse("[]")), ValueKind::List);
    EXPECT_EQ(kind_of(Json::parse("{}")), ValueKind::Object);
    EXPECT_EQ(kind_of(Json()), ValueKind::Null);
    EXPECT_TRUE(includes(format_key("bleeding_sites[].id")->kinds, ValueKind::Number));
    EXPECT_FALSE(includes(format_key("bleeding_sites[].id")->kinds, ValueKind::List));
}

// The description of the format names every key of the table, so that neither can grow
// without the other.
TEST(ScenarioFormatTest, TheFormatDocumentNamesEveryKey) {
    const std::string document = read_text("docs/scenario-format.md");
    ASSERT_FALSE(document.empty());
    for (const FormatKey& key : scenario_format()) {
        // The backticks make the whole path match: `baseline.pulse` in the text does not count as
        // a mention of `baseline`.
        EXPECT_NE(document.find("`" + std::string(key.path) + "`"), std::string::npos)
            << key.path << " is not described in docs/scenario-format.md";
    }
}

// The fuzzer builds documents from its dictionary: it must know every key name.
TEST(ScenarioFormatTest, TheFuzzerDictionaryHoldsEveryKeyName) {
    const std::string dictionary = read_text("tests/fuzz/scenario.dict");
    ASSERT_FALSE(dictionary.empty());
    for (const FormatKey& key : scenario_format()) {
        const std::string_view name = last_key(key.path);
        // `*` stands for names the table does not list, so there is no fixed word to look for.
        if (name == "*") {
            continue;
        }
        // The dictionary holds each name in escaped quotes inside plain ones; for pulse the text
        // sought is "\"pulse\"".
        EXPECT_NE(dictionary.find("\"\\\"" + std::string(name) + "\\\"\""), std::string::npos)
            << name << " is missing from tests/fuzz/scenario.dict";
    }
}

} // namespace
} // namespace tarn
