// The speech-recognition library's Windows DLLs, loaded from beside the test program the way
// the packaged program loads them. No model is needed: only refusals are checked.
#ifdef _WIN32

#include "common/temp_folder.h"
#include "support/console.h"
#include "support/windows_api.h"
#include "voice/recognizer.h"
#include "voice/vosk_library.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string text_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class VoskWindowsTest : public ::testing::Test {
protected:
    test::TempFolder temp_;
    fs::path root_ = temp_.path();
    Lines console_;
    ConsoleSink sink_ = [this](const std::string& line) { console_.push_back(line); };
};

fs::path module_folder(HMODULE module) {
    wchar_t file[MAX_PATH] = {};
    GetModuleFileNameW(module, file, MAX_PATH);
    return fs::path(file).parent_path();
}

// Where the packaged program has it: the compiler runtime it needs comes from the same
// folder, unless the program already brings its own.
TEST_F(VoskWindowsTest, TheLibraryLoadsFromBesideTheProgram) {
    const VoskApi* api = nullptr;
    ASSERT_NO_THROW(api = &load_vosk_library());
    EXPECT_NE(api->model_new, nullptr);
    EXPECT_NE(api->recognizer_accept_waveform, nullptr);
    EXPECT_NE(api->recognizer_final_result, nullptr);
    const HMODULE library = GetModuleHandleW(L"libvosk.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(module_folder(library), module_folder(nullptr));
}

TEST_F(VoskWindowsTest, AMissingModelFolderIsReportedBeforeTheLibraryIsAsked) {
    const fs::path model = root_ / "models" / "vosk-model-small-en-us-0.15";
    EXPECT_EQ(init_vosk(model, sink_), nullptr);
    EXPECT_EQ(console_, (Lines{"Loading model from: " + text_of(model),
                               "No Vosk model installed at: " + text_of(model)}));
}

TEST_F(VoskWindowsTest, AFolderOfGarbageIsRefusedByTheLibrary) {
    const fs::path model = root_ / "vosk-model-small-en-us-0.15";
    for (const char* file :
         {"am/final.mdl", "conf/mfcc.conf", "conf/model.conf", "graph/HCLG.fst", "graph/words.txt",
          "graph/phones/word_boundary.int", "ivector/final.ie"}) {
        fs::create_directories((model / file).parent_path());
        std::ofstream(model / file, std::ios::binary) << "not a model \x01\x02\xff garbage\n";
    }
    ASSERT_NO_THROW(load_vosk_library()); // the refusal below is the model's, not the DLL's
    EXPECT_EQ(init_vosk(model, sink_), nullptr);
    ASSERT_EQ(console_.size(), 2u) << ::testing::PrintToString(console_);
    EXPECT_EQ(console_[0], "Loading model from: " + text_of(model));
    EXPECT_EQ(console_[1].rfind("Vosk initialization error: ", 0), 0u) << console_[1];
}

} // namespace
} // namespace tarn

#endif
