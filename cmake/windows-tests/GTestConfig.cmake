# GoogleTest for the Windows test build: the targets that CMakeLists.txt beside this file
# builds from source.
if(NOT TARGET GTest::gtest OR NOT TARGET GTest::gmock OR NOT TARGET GTest::gtest_main)
    set(GTest_FOUND FALSE)
    set(GTest_NOT_FOUND_MESSAGE "GoogleTest is built only by cmake/windows-tests/CMakeLists.txt")
endif()
