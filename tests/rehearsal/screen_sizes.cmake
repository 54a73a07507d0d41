# The main window and a panel on offscreen screens of the two usual classroom sizes at
# scale factors 1, 1.5 and 2: the console draws them, and each picture's size in device
# pixels must be the window's fitted size (1000 x 800 and 450 x 700 where the screen holds
# them with their title bars, otherwise the screen less that allowance) times the scale
# factor.
# -DREHEARSE=program -DRESOURCES=folder -DWORK=folder
set(cases
    "1366 768 96 1000 728 450 700"
    "1366 768 144 1343 708 675 708"
    "1366 768 192 1334 688 900 688"
    "1920 1080 96 1000 800 450 700"
    "1920 1080 144 1500 1020 675 1020"
    "1920 1080 192 1888 1000 900 1000")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/commands.txt"
    "open-panel\nsnapshot main ${WORK}/main.png\nsnapshot 1 ${WORK}/panel.png\nclose\n")
set(failed "")
foreach(case IN LISTS cases)
    separate_arguments(fields UNIX_COMMAND "${case}")
    list(GET fields 0 width)
    list(GET fields 1 height)
    list(GET fields 2 dpi)
    list(GET fields 3 expected_width)
    list(GET fields 4 expected_height)
    list(GET fields 5 expected_panel_width)
    list(GET fields 6 expected_panel_height)
    file(WRITE "${WORK}/screens.json"
        "{\"screens\": [{\"name\": \"classroom\", \"x\": 0, \"y\": 0, \"width\": ${width}, \"height\": ${height}, \"logicalDpi\": ${dpi}, \"logicalBaseDpi\": 96}]}")
    file(REMOVE "${WORK}/main.png" "${WORK}/panel.png")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "QT_QPA_PLATFORM=offscreen:configfile=${WORK}/screens.json"
            "${REHEARSE}" --resources "${RESOURCES}" --app-dir "${WORK}/app"
        INPUT_FILE "${WORK}/commands.txt"
        OUTPUT_QUIET ERROR_QUIET
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT EXISTS "${WORK}/main.png" OR NOT EXISTS "${WORK}/panel.png")
        string(APPEND failed "${width}x${height} at ${dpi} dpi: no picture (status ${status})\n")
        continue()
    endif()
    foreach(window main panel)
        if(window STREQUAL "main")
            set(want "${expected_width}x${expected_height}")
        else()
            set(want "${expected_panel_width}x${expected_panel_height}")
        endif()
        # The PNG header: width and height, four bytes each, from byte 16.
        file(READ "${WORK}/${window}.png" header OFFSET 16 LIMIT 8 HEX)
        string(SUBSTRING "${header}" 0 8 width_hex)
        string(SUBSTRING "${header}" 8 8 height_hex)
        math(EXPR shown_width "0x${width_hex}")
        math(EXPR shown_height "0x${height_hex}")
        if(NOT "${shown_width}x${shown_height}" STREQUAL want)
            string(APPEND failed "${width}x${height} at ${dpi} dpi, ${window}: "
                "${shown_width}x${shown_height}, expected ${want}\n")
        endif()
    endforeach()
endforeach()
if(failed)
    message(FATAL_ERROR "${failed}")
endif()
