#pragma once

// Windows only: the process environment in wide text.

#include "support/windows_api.h"

#include <string>

namespace tarn {

// The variable's value; empty when it is not set.
inline std::wstring environment_variable(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

} // namespace tarn
