# What keeps the build short: precompiled headers, and test programs optimised for the
# compiler's time rather than their own.
#
# Each target precompiles the heavy library headers its sources keep including (the JSON
# library, the standard library, Qt Widgets, GoogleTest), so that they are parsed once per
# target instead of once per source. Off: every source parses them itself, as before.
option(TARNSIM_PRECOMPILED_HEADERS "Precompile the library headers of each target" ON)

set(TARNSIM_PCH_CORE
    <algorithm> <chrono> <filesystem> <fstream> <functional> <map> <memory> <mutex>
    <optional> <set> <sstream> <string> <string_view> <vector> <nlohmann/json.hpp>)
set(TARNSIM_PCH_QT
    <QApplication> <QComboBox> <QLabel> <QPainter> <QPlainTextEdit> <QPushButton>
    <QScrollArea> <QVBoxLayout> <QWidget>)
set(TARNSIM_PCH_TESTS <gtest/gtest.h>)

# tarn_precompile(<target> [QT] [TESTS]): a target of fewer than three sources gains
# nothing, since the header is itself one more compile.
function(tarn_precompile target)
    cmake_parse_arguments(ARG "QT;TESTS" "" "" ${ARGN})
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(NOT TARNSIM_PRECOMPILED_HEADERS OR count LESS 3)
        return()
    endif()
    set(headers ${TARNSIM_PCH_CORE})
    if(ARG_QT)
        list(APPEND headers ${TARNSIM_PCH_QT})
    endif()
    if(ARG_TESTS)
        list(APPEND headers ${TARNSIM_PCH_TESTS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
    # GCC 12 forgets that the precompiled standard headers are system headers when it warns
    # after inlining, and reports its own false overflows inside std::string (its bugs
    # 105329 and 105651); AddressSanitizer checks these accesses in the tests instead.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE
            -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    endif()
endfunction()

# Test sources are half of what is compiled and spend most of their compile time in the
# optimiser, while the time they run is spent in the libraries they test, which keep the
# build type's optimisation. Optimised builds compile the tests with -Og (and line tables
# for the debug information).
function(tarn_test_compile_options target)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        return()
    endif()
    if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
        target_compile_options(${target} PRIVATE -Og -g1)
    elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
        target_compile_options(${target} PRIVATE -Og)
    endif()
endfunction()
