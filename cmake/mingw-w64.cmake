# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64)
# and runs what it builds under Wine. The libraries and programs that the target needs (Qt
# built for MinGW-w64, PortAudio) are named with CMAKE_PREFIX_PATH.
#
#   cmake -S cmake/windows-tests -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_PREFIX_PATH=... ...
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
set(CMAKE_FIND_ROOT_PATH /usr/${TARNSIM_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise report the build machine's libraries as the target's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/${TARNSIM_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The compiler's runtime is linked as DLLs, as Qt's own DLLs are: one libstdc++ per
# process, which libvosk.dll shares too.

# nlohmann-json is header-only: the build machine's headers serve the target too.
set(nlohmann_json_DIR "${CMAKE_CURRENT_LIST_DIR}/mingw-w64" CACHE PATH
    "nlohmann-json package for the cross build")

# Test programs run under Wine, in a prefix of the build's own, without Wine's chatter,
# without the Mono and Gecko installers that a new prefix would otherwise offer, and with
# the C locale, which Wine turns into the Western European code page 1252 whatever the
# build machine's language.
find_program(TARNSIM_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TARNSIM_WINE64 NAMES wine64)
# Wine searches WINEPATH for the DLLs that are not beside a program: one folder, holding Qt's
# and the compiler's DLLs (scripts/test-windows fills it). Wine passes no QT_* variable on,
# but drops the WINE prefix of WINEQT_*: the tests run offscreen. Qt's offscreen platform on
# Windows reads its fonts from one folder only and has none of its own: the Liberation
# fonts, which measure like Windows' Arial and Courier New.
set(TARNSIM_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix for the tests")
set(TARNSIM_WINE_DLL_DIR "" CACHE PATH "Folder of the DLLs that the test programs load")
set(TARNSIM_WINE_FONT_DIR /usr/share/fonts/truetype/liberation CACHE PATH
    "Fonts for Qt's offscreen platform under Wine (Debian package fonts-liberation)")
if(TARNSIM_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        /usr/bin/env WINEPREFIX=${TARNSIM_WINEPREFIX} WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= LANG=C.UTF-8 LC_ALL=C.UTF-8
        WINEPATH=Z:${TARNSIM_WINE_DLL_DIR} WINEQT_QPA_PLATFORM=offscreen
        WINEQT_QPA_FONTDIR=Z:${TARNSIM_WINE_FONT_DIR} ${TARNSIM_WINE64})
endif()
