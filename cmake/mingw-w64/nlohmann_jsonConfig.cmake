# nlohmann-json for the cross build: the build machine's header-only package, seen through a
# folder that holds nothing but its headers, so that the rest of /usr/include (the build
# machine's C library) never reaches the target compiler.
if(TARGET nlohmann_json::nlohmann_json)
    return()
endif()
set(_tarn_json_headers "/usr/include/nlohmann")
if(NOT EXISTS "${_tarn_json_headers}/json.hpp")
    set(nlohmann_json_FOUND FALSE)
    set(nlohmann_json_NOT_FOUND_MESSAGE "${_tarn_json_headers}/json.hpp is missing: install nlohmann-json3-dev")
    return()
endif()
set(_tarn_json_include "${CMAKE_BINARY_DIR}/nlohmann_json-include")
file(MAKE_DIRECTORY "${_tarn_json_include}")
file(CREATE_LINK "${_tarn_json_headers}" "${_tarn_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_tarn_json_include}")
unset(_tarn_json_headers)
unset(_tarn_json_include)
