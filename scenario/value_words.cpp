/*
 * Tells an absent key, an empty value and a set one apart, so that readers of a document need no
 * checks of their own. The lookups by key all go through member. The pointers they return point
 * into the caller's document and last only while that value stays in place.
 */
#include "scenario/value_words.h"

namespace tarn {

bool is_empty(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return true;
    case Json::value_t::boolean:
        return !value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() == 0;
    // The parser stores a 0 without a sign as unsigned, so a plain 0 in a document arrives here.
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() == 0;
    case Json::value_t::number_float:
        return value.get<double>() == 0.0;
    case Json::value_t::string:
        return value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
    case Json::value_t::binary:
        return value.empty();
    }
    return true;
}

// A key that holds null still yields a pointer, so is_missing is false for it while member_is_set
// is false too.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool is_missing(const Json& object, std::string_view key) {
    return member(object, key) == nullptr;
}

bool member_is_set(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value != nullptr && is_set(*value);
}

const Json* first_set_object(const Json& object, std::string_view first, std::string_view second) {
    for (std::string_view key : {first, second}) {
        const Json* value = member(object, key);
        if (value != nullptr && value->is_object() && is_set(*value)) {
            return value;
        }
    }
    return nullptr;
}

const std::string* text_member(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string&>() : nullptr;
}

} // namespace tarn
