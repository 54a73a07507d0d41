# The fallback recogniser, PocketSphinx with Debian's US English model (pocketsphinx-en-us).
# Elsewhere than Windows the library and the model are the system's, found through
# pkg-config. On Windows the libraries are the static ones that scripts/test-windows
# cross-builds (cmake/sphinx-mingw) and the model is the build machine's copy, shipped in
# the bundle beside the program.
set(_pocketsphinx_found FALSE)
if(WIN32)
    set(TARNSIM_POCKETSPHINX_DIR "" CACHE PATH
        "The installed cmake/sphinx-mingw build: PocketSphinx for the Windows build")
    set(TARNSIM_POCKETSPHINX_MODEL_SOURCE /usr/share/pocketsphinx/model CACHE PATH
        "The folder whose en-us model the Windows bundle ships (Debian package pocketsphinx-en-us)")
    if(TARNSIM_POCKETSPHINX_DIR)
        find_package(pocketsphinx CONFIG QUIET PATHS "${TARNSIM_POCKETSPHINX_DIR}"
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    endif()
    set(POCKETSPHINX_MODEL_DIR "${TARNSIM_POCKETSPHINX_MODEL_SOURCE}")
    if(TARGET PocketSphinx::pocketsphinx AND EXISTS "${POCKETSPHINX_MODEL_DIR}/en-us/en-us")
        set_target_properties(PocketSphinx::pocketsphinx PocketSphinx::sphinxbase PROPERTIES
            IMPORTED_GLOBAL TRUE)
        set(POCKETSPHINX_LINK_LIBRARIES PocketSphinx::pocketsphinx)
        set(POCKETSPHINX_INCLUDE_DIRS "")
        set(_pocketsphinx_found TRUE)
    elseif(TARNSIM_POCKETSPHINX_DIR)
        message(WARNING "No PocketSphinx in ${TARNSIM_POCKETSPHINX_DIR} or no model in "
                        "${POCKETSPHINX_MODEL_DIR}/en-us: the Windows build has no fallback "
                        "recogniser")
    endif()
else()
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(POCKETSPHINX QUIET pocketsphinx)
    endif()
    if(POCKETSPHINX_FOUND)
        pkg_get_variable(POCKETSPHINX_MODEL_DIR pocketsphinx modeldir)
        if(EXISTS "${POCKETSPHINX_MODEL_DIR}/en-us/en-us")
            set(_pocketsphinx_found TRUE)
        endif()
    endif()
endif()

if(_pocketsphinx_found)
    # Debian's file names an include folder that its multiarch layout does not have.
    set(_pocketsphinx_includes "")
    foreach(_dir IN LISTS POCKETSPHINX_INCLUDE_DIRS)
        if(EXISTS "${_dir}")
            list(APPEND _pocketsphinx_includes "${_dir}")
        endif()
    endforeach()
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pocketsphinx_recognizer.cpp)
    target_include_directories(tarn_voice SYSTEM PRIVATE ${_pocketsphinx_includes})
    target_link_libraries(tarn_voice PRIVATE ${POCKETSPHINX_LINK_LIBRARIES})
    # On Windows the copy that the build reads, for the test programs: the program's own
    # folder is tried first (pocketsphinx_recognizer.cpp).
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/pocketsphinx_recognizer.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS "TARNSIM_POCKETSPHINX_MODEL_DIR=\"${POCKETSPHINX_MODEL_DIR}/en-us\"")
    set(TARNSIM_WITH_POCKETSPHINX ON CACHE INTERNAL "PocketSphinx fallback built")

    # The language model of the conversation, generated from the trigger table and the
    # understanding file, biases the general one toward what trainees ask.
    find_package(Python3 QUIET COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
        set(_conversation_model ${CMAKE_CURRENT_BINARY_DIR}/conversation_model.cpp)
        add_custom_command(OUTPUT ${_conversation_model}
            COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make_conversation_lm.py
                ${CMAKE_CURRENT_LIST_DIR}/triggers.cpp
                ${PROJECT_SOURCE_DIR}/resources/understanding/understanding.json
                ${POCKETSPHINX_MODEL_DIR}/en-us/cmudict-en-us.dict --cpp ${_conversation_model}
            DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_conversation_lm.py
                ${CMAKE_CURRENT_LIST_DIR}/triggers.cpp
                ${PROJECT_SOURCE_DIR}/resources/understanding/understanding.json
            COMMENT "Generating the conversation's language model" VERBATIM)
        target_sources(tarn_voice PRIVATE ${_conversation_model}
            ${CMAKE_CURRENT_LIST_DIR}/conversation_model.h)
        set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/pocketsphinx_recognizer.cpp APPEND PROPERTY
            COMPILE_DEFINITIONS TARNSIM_CONVERSATION_MODEL=1)
    else()
        message(STATUS "python3 not found: the fallback recogniser is built without the "
                       "conversation's language model")
    endif()
else()
    target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pocketsphinx_unavailable.cpp)
    set(TARNSIM_WITH_POCKETSPHINX OFF CACHE INTERNAL "PocketSphinx fallback built")
endif()
target_sources(tarn_voice PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pocketsphinx_recognizer.h
    ${CMAKE_CURRENT_LIST_DIR}/downsampler.cpp ${CMAKE_CURRENT_LIST_DIR}/downsampler.h
    ${CMAKE_CURRENT_LIST_DIR}/wav_audio.cpp ${CMAKE_CURRENT_LIST_DIR}/wav_audio.h)
