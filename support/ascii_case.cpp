/*
 * Raises ASCII letters by hand, so the result does not depend on the locale.
 */
#include "support/ascii_case.h"

namespace tarn {

std::string upper_case(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

} // namespace tarn
