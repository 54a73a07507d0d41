# The Windows bundle: `cmake --install` into a folder, or `cpack` into a ZIP of that folder,
# gives the packaged program. Beside tarnsim.exe: the bundle marker (app/CMakeLists.txt),
# the resources, Qt's DLLs and plugins (windeployqt), PortAudio's DLL, the
# speech-recognition library's DLLs and the built-in recogniser's model.
# docs/windows-bundle.md has the steps.
#
# Include after app/ has been added, on Windows builds of the application only.
include_guard(GLOBAL)
if(NOT WIN32 OR NOT TARGET tarnsim)
    return()
endif()

# Where the files land; DESTDIR is honoured as by every other install rule.
set(_tarn_bundle_dir "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}")

# Every DLL of an imported library that the program links: PortAudio from vcpkg or
# PortAudio's own CMake package among them.
install(CODE "
    set(_tarn_dlls \"$<TARGET_RUNTIME_DLLS:tarnsim>\")
    if(_tarn_dlls)
        file(INSTALL \${_tarn_dlls} DESTINATION \"${_tarn_bundle_dir}\")
    endif()
")
# A PortAudio found through pkg-config (MSYS2) is not an imported DLL: look for its file.
find_file(TARNSIM_PORTAUDIO_DLL NAMES portaudio.dll libportaudio.dll libportaudio-2.dll
    PATH_SUFFIXES bin DOC "PortAudio's DLL, shipped beside the program")
if(TARNSIM_PORTAUDIO_DLL)
    install(FILES "${TARNSIM_PORTAUDIO_DLL}" DESTINATION .)
else()
    message(STATUS "No PortAudio DLL found: a static PortAudio needs none")
endif()

# The speech-recognition library, from the npm package that scripts/bootstrap unpacks. It
# is built with MinGW-w64 (GCC, posix threads, SEH) and needs that compiler's runtime
# DLLs. A process holds one DLL of each name: a program built with Qt's MinGW kit already
# brings a newer runtime of the same names (windeployqt installs it below), which serves
# the library too, so the package's older copies are shipped only beside an MSVC build.
set(TARNSIM_VOSK_WINDOWS_DIR "${PROJECT_SOURCE_DIR}/third_party/vosk/lib/win-x86_64"
    CACHE PATH "The speech-recognition library's Windows DLLs")
if(NOT EXISTS "${TARNSIM_VOSK_WINDOWS_DIR}/libvosk.dll")
    message(WARNING "${TARNSIM_VOSK_WINDOWS_DIR}/libvosk.dll is missing: the bundle will have "
                    "no speech recognition. Unpack lib/win-x86_64 of the npm package "
                    "vosk@0.3.39 there (scripts/bootstrap does).")
else()
    install(FILES "${TARNSIM_VOSK_WINDOWS_DIR}/libvosk.dll" DESTINATION .)
    if(NOT MINGW)
        install(FILES "${TARNSIM_VOSK_WINDOWS_DIR}/libgcc_s_seh-1.dll"
                      "${TARNSIM_VOSK_WINDOWS_DIR}/libstdc++-6.dll"
                      "${TARNSIM_VOSK_WINDOWS_DIR}/libwinpthread-1.dll"
                DESTINATION .)
    endif()
endif()

# The built-in recogniser's model (voice/pocketsphinx.cmake), found from the program's
# folder: only the files the recogniser loads, with the model's licence (its README) and
# the libraries' licences. The libraries themselves are linked in.
if(TARNSIM_WITH_POCKETSPHINX)
    set(_tarn_model "${TARNSIM_POCKETSPHINX_MODEL_SOURCE}/en-us")
    set(_tarn_model_dir "models/pocketsphinx/en-us")
    install(FILES "${_tarn_model}/en-us.lm.bin" "${_tarn_model}/cmudict-en-us.dict"
        DESTINATION ${_tarn_model_dir})
    set(_tarn_acoustic "")
    foreach(_tarn_file feat.params mdef means noisedict sendump transition_matrices variances
                       README)
        list(APPEND _tarn_acoustic "${_tarn_model}/en-us/${_tarn_file}")
    endforeach()
    install(FILES ${_tarn_acoustic} DESTINATION ${_tarn_model_dir}/en-us)
    file(GLOB _tarn_licences "${TARNSIM_POCKETSPHINX_DIR}/share/licences/*")
    install(FILES ${_tarn_licences} DESTINATION models/pocketsphinx)
    unset(_tarn_model)
    unset(_tarn_model_dir)
    unset(_tarn_acoustic)
    unset(_tarn_licences)
endif()

# Qt's DLLs, plugins and, for MinGW, the compiler's runtime, once tarnsim.exe is in place.
# Runs last, so that its runtime DLLs are the ones that stay.
find_program(WINDEPLOYQT_EXECUTABLE NAMES windeployqt windeployqt6
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "${QT6_INSTALL_PREFIX}/bin"
    DOC "Qt's deployment tool")
if(WINDEPLOYQT_EXECUTABLE)
    # MinGW's runtime DLLs are found on the search path: the Qt SDK's MinGW command prompt.
    set(_tarn_runtime "")
    if(MINGW)
        set(_tarn_runtime --compiler-runtime)
    endif()
    install(CODE "
        execute_process(
            COMMAND \"${WINDEPLOYQT_EXECUTABLE}\" $<IF:$<CONFIG:Debug>,--debug,--release>
                    ${_tarn_runtime} --force --no-translations --no-system-d3d-compiler
                    --no-opengl-sw
                    --dir \"${_tarn_bundle_dir}\" \"${_tarn_bundle_dir}/tarnsim.exe\"
            RESULT_VARIABLE _tarn_result)
        if(NOT _tarn_result EQUAL 0)
            message(FATAL_ERROR \"windeployqt failed (\${_tarn_result})\")
        endif()
    ")
elseif(CMAKE_CROSSCOMPILING AND MINGW)
    # A Qt cross-built for MinGW has no windeployqt: Qt's DLLs come with the imported DLLs
    # above; its plugins and the compiler's runtime are named here.
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
    if(TARGET Qt6::QWindowsVistaStylePlugin)
        install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
    endif()
    foreach(_tarn_dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_tarn_dll}
            OUTPUT_VARIABLE _tarn_dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${_tarn_dll_path}")
            message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know ${_tarn_dll}")
        endif()
        install(FILES "${_tarn_dll_path}" DESTINATION .)
    endforeach()
else()
    message(WARNING "windeployqt not found: the bundle will lack Qt's DLLs. Set "
                    "WINDEPLOYQT_EXECUTABLE or use the Qt SDK's command prompt.")
endif()

# MinGW's runtime DLLs come with their debugging information (libstdc++-6.dll: 23.7 MB, 2 MB
# without): every DLL and program of the bundle is shipped without it. Last, after the
# DLLs above are in place.
if(MINGW AND CMAKE_STRIP)
    install(CODE "
        file(GLOB_RECURSE _tarn_binaries \"${_tarn_bundle_dir}/*.dll\" \"${_tarn_bundle_dir}/*.exe\")
        foreach(_tarn_binary IN LISTS _tarn_binaries)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${_tarn_binary}\"
                RESULT_VARIABLE _tarn_result)
            if(NOT _tarn_result EQUAL 0)
                message(FATAL_ERROR \"cannot strip \${_tarn_binary}\")
            endif()
        endforeach()
    ")
endif()

# The installer's licence page shows the agreement's terms alone: the program's own Accept
# and Decline lines would stand beside the installer's buttons.
file(READ "${PROJECT_SOURCE_DIR}/resources/eula.txt" _tarn_licence)
string(REGEX REPLACE "\n\n[^\n]*(Accept|Decline)[^\n]*(\n[^\n]+)*" "" _tarn_licence
    "${_tarn_licence}")
file(WRITE "${CMAKE_BINARY_DIR}/installer/licence.txt" "${_tarn_licence}\n")
unset(_tarn_licence)

# `cpack` in the build folder: one ZIP holding one folder, the packaged program, and, where
# NSIS's makensis is found (Debian's nsis builds it on Linux too), an installer of the same
# folder with a Start-menu entry and an uninstaller.
set(CPACK_GENERATOR ZIP)
find_program(TARNSIM_MAKENSIS makensis DOC "NSIS, for the Windows installer")
if(TARNSIM_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE "${TARNSIM_MAKENSIS}")
endif()
set(CPACK_PACKAGE_NAME tarnsim)
set(CPACK_PACKAGE_VENDOR "${TARNSIM_VENDOR}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "tarnsim-${PROJECT_VERSION}-windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

# The installer asks for administrator rights (CPack's NSIS template always does), so its
# default folder is C:\TARNSIM rather than Program Files: a folder made at the root of C:
# lets every signed-in user create logs\ in it, where the usage log is written.
set(CPACK_NSIS_DISPLAY_NAME "TARNSIM V1")
set(CPACK_NSIS_PACKAGE_NAME "TARNSIM V1")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TARNSIM")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "TARNSIM")
set(CPACK_NSIS_INSTALL_ROOT "C:")
set(CPACK_PACKAGE_EXECUTABLES tarnsim "TARNSIM V1")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_INSTALLED_ICON_NAME tarnsim.exe)
# The installer and uninstaller show the program's own icon (app/tarnsim.ico).
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/app/tarnsim.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/app/tarnsim.ico")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# A 64-bit installer for the 64-bit program: it also runs where 32-bit programs cannot.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_BINARY_DIR}/installer/licence.txt")
# The finish page offers to start the program.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN tarnsim.exe)
# What the uninstaller leaves, and says so: what the program wrote, and its settings.
# Written into CPack's configuration as they are: the backslashes of the NSIS text stay.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  MessageBox MB_OK|MB_ICONINFORMATION 'TARNSIM V1 has been removed. What it wrote is kept: $\\r$\\n  the usage log and session records in $INSTDIR\\logs and $INSTDIR\\sessions (or in %LOCALAPPDATA%\\tarnsim), $\\r$\\n  the window settings under HKEY_CURRENT_USER\\Software\\tarnsim. $\\r$\\nDelete them by hand if they are no longer needed.' /SD IDOK
")
include(CPack)

unset(_tarn_bundle_dir)
unset(_tarn_runtime)
