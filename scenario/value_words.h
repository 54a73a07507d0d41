#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace tarn {

using Json = nlohmann::json;

// The words every reader of a scenario document uses. Missing: the key is absent.
// Empty: null, false, the number 0, an empty text, an empty list or an empty object.
// Set: present and not empty.
bool is_empty(const Json& value);
inline bool is_set(const Json& value) {
    return !is_empty(value);
}

// The member of an object, or nullptr when `object` is not an object or lacks the key.
const Json* member(const Json& object, std::string_view key);
bool is_missing(const Json& object, std::string_view key);
bool member_is_set(const Json& object, std::string_view key);

// Of two alternative keys the first one that is set and holds an object wins
// (`baseline` before `baseline_vitals`, `decomposition` before `decompensation`).
// A value of another kind counts as absent. Returns nullptr when neither qualifies.
const Json* first_set_object(const Json& object, std::string_view first, std::string_view second);

// A text member, or nullptr when it is missing or not a text.
const std::string* text_member(const Json& object, std::string_view key);

} // namespace tarn
