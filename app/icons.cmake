# The program's icon in the sizes that desktops look for, drawn from the logo's emblem by
# tools/make_logo, and built into the program as its window icon. A cross build cannot run
# the drawing tool, and on Windows it would need Qt's DLLs on the search path while
# building: both go without.
set(TARNSIM_ICON_SIZES 48 64 128 256)
set(TARNSIM_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
if(CMAKE_CROSSCOMPILING OR WIN32 OR NOT EXISTS ${PROJECT_SOURCE_DIR}/tools/make_logo/CMakeLists.txt)
    set(TARNSIM_ICON_SIZES "")
endif()

set(_tarn_icons "")
foreach(size IN LISTS TARNSIM_ICON_SIZES)
    set(_tarn_icon ${TARNSIM_ICON_DIR}/tarnsim-${size}.png)
    add_custom_command(OUTPUT ${_tarn_icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNSIM_ICON_DIR}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
                $<TARGET_FILE:tarnsim-make-logo> --icon ${size} ${_tarn_icon}
        DEPENDS tarnsim-make-logo
        COMMENT "Drawing the ${size} pixel icon"
        VERBATIM)
    list(APPEND _tarn_icons ${_tarn_icon})
endforeach()
if(_tarn_icons)
    qt_add_resources(tarnsim tarnsim_icons PREFIX /icons BASE ${TARNSIM_ICON_DIR}
        FILES ${_tarn_icons})
endif()
unset(_tarn_icon)
unset(_tarn_icons)
# For the install rules of cmake/linux-desktop.cmake.
set(TARNSIM_ICON_SIZES "${TARNSIM_ICON_SIZES}" PARENT_SCOPE)
set(TARNSIM_ICON_DIR "${TARNSIM_ICON_DIR}" PARENT_SCOPE)
