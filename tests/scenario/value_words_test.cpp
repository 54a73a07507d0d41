/*
 * Pins which JSON values count as empty and how member lookups build on that rule. A lookup that
 * finds no usable value answers with a null pointer, so a wrong kind is handled like an absence.
 */
#include "scenario/value_words.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

TEST(ValueWordsTest, EmptyValuesFollowTheDocumentRules) {
    for (const char* text : {"null", "false", "0", "0.0", "\"\"", "[]", "{}"}) {
        EXPECT_TRUE(is_empty(Json::parse(text))) << text;
    }
    // Emptiness looks at the outer value alone: a list holding 0, an object holding null, a single
    // space and the text "0" are all set.
    for (const char* text : {"true", "1", "-1", "0.5", "\" \"", "[0]", "{\"a\": null}", "\"0\""}) {
        EXPECT_TRUE(is_set(Json::parse(text))) << text;
    }
}

TEST(ValueWordsTest, MissingEmptyAndSetMembers) {
    auto doc = Json::parse(R"({"a": "", "b": "x"})");
    EXPECT_TRUE(is_missing(doc, "c"));
    // Present but empty: "a" is not missing, yet it is not set either, so the two checks are not
    // opposites.
    EXPECT_FALSE(is_missing(doc, "a"));
    EXPECT_FALSE(member_is_set(doc, "a"));
    EXPECT_TRUE(member_is_set(doc, "b"));
    EXPECT_EQ(member(Json::parse("[1]"), "a"), nullptr);
    EXPECT_EQ(text_member(Json::parse(R"({"a": 5})"), "a"), nullptr);
    EXPECT_EQ(*text_member(doc, "b"), "x");
}

TEST(ValueWordsTest, FirstSetObjectPassesOverEmptyAndWrongKinds) {
    struct Case {
        const char* doc;
        const char* expected; // the chosen object, or nullptr
    };
    const Case cases[] = {
        {R"({"decomposition": {"a": 1}, "decompensation": {"b": 2}})", R"({"a": 1})"},
        {R"({"decomposition": {}, "decompensation": {"b": 2}})", R"({"b": 2})"},
        {R"({"decomposition": false, "decompensation": {"b": 2}})", R"({"b": 2})"},
        {R"({"decomposition": [1], "decompensation": {"b": 2}})", R"({"b": 2})"},
        {R"({"decompensation": {}})", nullptr},
        {R"({})", nullptr},
    };
    for (const auto& c : cases) {
        Json doc = Json::parse(c.doc);
        const Json* chosen = first_set_object(doc, "decomposition", "decompensation");
        if (c.expected == nullptr) {
            EXPECT_EQ(chosen, nullptr) << c.doc;
        } else {
            // Stops the test here on null, because the next line dereferences the pointer.
            ASSERT_NE(chosen, nullptr) << c.doc;
            EXPECT_EQ(*chosen, Json::parse(c.expected)) << c.doc;
        }
    }
}

} // namespace
} // namespace tarn
