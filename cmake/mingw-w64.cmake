# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64)
# and runs what it builds under Wine. Only the Qt-free libraries and their tests are built
# this way: configure with -DTARNSIM_BUILD_GUI=OFF -DTARNSIM_BUILD_BENCHMARKS=OFF.
#
#   cmake -S cmake/windows-tests -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake ...
#
# scripts/test-windows does all of this.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the win32 one has no std::thread, std::mutex or
# std::condition_variable.
set(TARNSIM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARNSIM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNSIM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNSIM_MINGW_TRIPLE}-windres)

# Headers and libraries of the target only; programs (cmake, ninja) of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TARNSIM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise report the build machine's libraries as the target's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${TARNSIM_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained executable per program: no MinGW runtime DLLs to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# nlohmann-json is header-only: the build machine's headers serve the target too.
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/mingw-w64" CACHE PATH
    "nlohmann-json package for the cross build")

# Test programs run under Wine, in a prefix of the build's own, without Wine's chatter,
# without the Mono and Gecko installers that a new prefix would otherwise offer, and with
# the C locale, which Wine turns into the Western European code page 1252 whatever the
# build machine's language.
find_program(TARNSIM_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARNSIM_WINE64 NAMES wine64)
set(TARNSIM_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix for the tests")
if(TARNSIM_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        /usr/bin/env WINEPREFIX=${TARNSIM_WINEPREFIX} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= LANG=C.UTF-8 LC_ALL=C.UTF-8 ${TARNSIM_WINE64})
endif()
