#pragma once

#include <string>
#include <string_view>

namespace tarn {

// Letters a-z raised, every other byte as it is: "tourniquet" -> "TOURNIQUET".
std::string upper_case(std::string_view text);

} // namespace tarn
