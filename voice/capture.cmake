# Microphone capture through PortAudio and speech recognition through the Vosk library,
# which is loaded at run time so that the program also runs without it.
target_sources(tarn_voice PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/audio_queue.cpp ${CMAKE_CURRENT_LIST_DIR}/audio_queue.h
    ${CMAKE_CURRENT_LIST_DIR}/vosk_library.cpp ${CMAKE_CURRENT_LIST_DIR}/vosk_library.h
    ${CMAKE_CURRENT_LIST_DIR}/recognizer.cpp ${CMAKE_CURRENT_LIST_DIR}/recognizer.h
    ${CMAKE_CURRENT_LIST_DIR}/utterance_joiner.cpp ${CMAKE_CURRENT_LIST_DIR}/utterance_joiner.h
    ${CMAKE_CURRENT_LIST_DIR}/model_path.h
    ${CMAKE_CURRENT_LIST_DIR}/microphone.h
    ${CMAKE_CURRENT_LIST_DIR}/listen_loop.cpp ${CMAKE_CURRENT_LIST_DIR}/listen_loop.h
    ${CMAKE_CURRENT_LIST_DIR}/listen_state.h)
include(${CMAKE_CURRENT_LIST_DIR}/pocketsphinx.cmake)

if(WIN32)
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/model_path_windows.cpp)
else()
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/model_path_posix.cpp)
endif()

option(TARNSIM_WITH_PORTAUDIO "Capture the microphone through PortAudio" ON)
if(NOT TARNSIM_WITH_PORTAUDIO)
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/microphone_unavailable.cpp)
else()
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/microphone.cpp)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(PORTAUDIO QUIET IMPORTED_TARGET portaudio-2.0)
    endif()
    if(TARGET PkgConfig::PORTAUDIO)
        target_link_libraries(tarn_voice PUBLIC PkgConfig::PORTAUDIO)
    else()
        # vcpkg and PortAudio's own CMake package.
        find_package(portaudio CONFIG REQUIRED)
        if(TARGET portaudio_static)
            target_link_libraries(tarn_voice PUBLIC portaudio_static)
        else()
            target_link_libraries(tarn_voice PUBLIC portaudio)
        endif()
    endif()
endif()
target_link_libraries(tarn_voice PUBLIC ${CMAKE_DL_LIBS})

# The copy that scripts/bootstrap unpacks, tried after the executable's own folder.
if(WIN32)
    set(TARNSIM_VOSK_LIBRARY_DIR "${PROJECT_SOURCE_DIR}/third_party/vosk/lib/win-x86_64")
elseif(APPLE)
    set(TARNSIM_VOSK_LIBRARY_DIR "${PROJECT_SOURCE_DIR}/third_party/vosk/lib/osx-universal")
else()
    set(TARNSIM_VOSK_LIBRARY_DIR "${PROJECT_SOURCE_DIR}/third_party/vosk/lib/linux-x86_64")
endif()
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/vosk_library.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS "TARNSIM_VOSK_LIBRARY_DIR=\"${TARNSIM_VOSK_LIBRARY_DIR}\""
    "TARNSIM_PRIVATE_LIBDIR=\"${TARNSIM_PRIVATE_LIBDIR}\"")
