# The version of the build machine's package.
include("/usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" OPTIONAL
    RESULT_VARIABLE _tarn_json_version_file)
if(NOT _tarn_json_version_file)
    set(PACKAGE_VERSION_UNSUITABLE TRUE)
endif()
unset(_tarn_json_version_file)
