// The model folder's name as the recogniser's library receives it on Windows: narrow text in
// the system code page, which the C runtime's narrow file functions open.
#ifdef _WIN32

#include "common/temp_folder.h"
#include "support/windows_api.h"
#include "voice/model_path.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace tarn {
namespace {

namespace fs = std::filesystem;

class ModelPathWindowsTest : public ::testing::Test {
protected:
    // What a narrow open of `argument` reaches, as the library's C runtime would open it.
    static bool narrow_open_finds_folder(const std::string& argument) {
        const DWORD attributes = GetFileAttributesA(argument.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    test::TempFolder temp_;
    fs::path root_ = temp_.path();
};

TEST_F(ModelPathWindowsTest, ANameTheCodePageHoldsIsGivenInThatCodePage) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "written for code page 1252; the active code page is " << GetACP();
    }
    const fs::path folder = root_ / L"Zo\u00eb" / "vosk-model-small-en-us-0.15";
    fs::create_directories(folder);
    const std::string argument = model_path_argument(folder);
    EXPECT_NE(argument.find("\\Zo\xeb\\vosk-model-small-en-us-0.15"), std::string::npos)
        << argument;
    EXPECT_TRUE(narrow_open_finds_folder(argument)) << argument;
}

TEST_F(ModelPathWindowsTest, ANameOutsideTheCodePageIsGivenByAShortNameThatOpens) {
    const fs::path folder = root_ / L"\u6a21\u578b" / "vosk-model-small-en-us-0.15";
    fs::create_directories(folder);
    const std::string argument = model_path_argument(folder);
    EXPECT_TRUE(narrow_open_finds_folder(argument)) << argument;
}

TEST_F(ModelPathWindowsTest, AMissingFolderOutsideTheCodePageIsGivenInUtf8) {
    const fs::path folder = root_ / L"\u6a21\u578b";
    EXPECT_EQ(model_path_argument(folder),
              model_path_argument(root_) + "\\\xe6\xa8\xa1\xe5\x9e\x8b");
}

} // namespace
} // namespace tarn

#endif
