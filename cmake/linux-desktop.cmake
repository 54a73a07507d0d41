# Installs the program as desktop programs are installed (the executable in bin/, the
# resources in share/tarnsim/, a desktop entry, icons, AppStream metainfo) and makes a
# Debian package of that with `cpack -G DEB`. scripts/test-package builds, checks,
# installs and starts the package.
#
# Include after app/ has been added, on Linux builds of the application only.
include_guard(GLOBAL)
if(NOT TARGET tarnsim)
    return()
endif()

set(_tarn_packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
configure_file(${_tarn_packaging}/tarnsim.desktop.in
    ${CMAKE_BINARY_DIR}/packaging/${TARNSIM_APP_ID}.desktop @ONLY)
configure_file(${_tarn_packaging}/tarnsim.metainfo.xml.in
    ${CMAKE_BINARY_DIR}/packaging/${TARNSIM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARNSIM_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARNSIM_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS TARNSIM_ICON_SIZES)
    install(FILES ${TARNSIM_ICON_DIR}/tarnsim-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${TARNSIM_APP_ID}.png)
endforeach()

# The speech-recognition library, loaded at run time from the program's private folder
# lib/<multiarch>/tarnsim beside bin/ (voice/vosk_library.cpp), which the dynamic linker
# never searches: the package runs no ldconfig for it.
set(TARNSIM_VOSK_LINUX_LIBRARY "${PROJECT_SOURCE_DIR}/third_party/vosk/lib/linux-x86_64/libvosk.so"
    CACHE FILEPATH "The speech-recognition library shipped with the program")
if(EXISTS "${TARNSIM_VOSK_LINUX_LIBRARY}")
    install(FILES "${TARNSIM_VOSK_LINUX_LIBRARY}" DESTINATION ${TARNSIM_PRIVATE_LIBDIR})
else()
    message(WARNING "${TARNSIM_VOSK_LINUX_LIBRARY} is missing: the package will have no speech "
                    "recognition (scripts/bootstrap unpacks it).")
endif()

# The tools beside the program: the scenario checker and the rehearsal console.
foreach(tool tarnsim-check tarnsim-rehearse)
    if(TARGET ${tool})
        install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/debian-documents.cmake)

# The programs without the compiler's notes, as Debian strips them (before CPack's strip).
if(CMAKE_STRIP)
    install(CODE "
        foreach(_tarn_program tarnsim tarnsim-check tarnsim-rehearse)
            set(_tarn_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${_tarn_program}\")
            if(EXISTS \"\${_tarn_file}\")
                execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                    --remove-section=.note \"\${_tarn_file}\")
            endif()
        endforeach()
    ")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnsim)
set(CPACK_PACKAGE_VENDOR "${TARNSIM_VENDOR}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "patient simulator for prehospital emergency care training")
# Lines under 80 columns: each is shown behind one space.
set(CPACK_PACKAGE_DESCRIPTION
    "The Tarnwick Interactive Patient Simulator (TARNSIM V1) lets an instructor
start an emergency call or an interfacility transfer and a trainee assess the
simulated patient by talking; the patient answers in synthesized speech.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TARNSIM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARNSIM_HOMEPAGE}/")
# The libraries the program links come from dpkg-shlibdeps; the speech synthesizer and
# Qt's X11 platform plugin are started and loaded at run time, the fallback recogniser's
# English model is read at run time, and xdg-open opens the sessions folder and the
# debrief, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "flite, qt6-qpa-plugins, xdg-utils")
if(TARNSIM_WITH_POCKETSPHINX)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", pocketsphinx-en-us")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
include(CPack)

unset(_tarn_packaging)
