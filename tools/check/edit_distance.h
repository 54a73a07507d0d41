#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarn::check {

// Insertions, deletions and substitutions that turn one text into the other.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The candidate nearest to `name`, when it is near enough to be a likely misspelling.
std::optional<std::string> nearest(std::string_view name, std::span<const std::string> candidates);

} // namespace tarn::check
