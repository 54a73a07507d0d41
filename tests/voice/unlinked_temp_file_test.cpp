// The recogniser's temporary files: none keeps its name (on Windows: past its use), so a
// kill while the library loads leaves nothing; what an earlier version left is removed.
#include "common/temp_folder.h"
#include "voice/unlinked_temp_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tarn {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(UnlinkedTempFile, ReadsWholeEachTimeAndLeavesNoName) {
    test::TempFolder folder;
    {
        const UnlinkedTempFile file(folder.path(), "tarnsim-sphinx-", "word W ER D\n");
#ifndef _WIN32
        EXPECT_TRUE(fs::is_empty(folder.path())); // not even while it is read
#endif
        EXPECT_EQ(read_whole(file.path()), "word W ER D\n");
        EXPECT_EQ(read_whole(file.path()), "word W ER D\n"); // a second reader starts at 0
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
    EXPECT_THROW(UnlinkedTempFile(folder / "missing", "x-", "text"), std::runtime_error);
}

TEST(UnlinkedTempFile, StaleFilesOfOurOwnAreRemovedAndNothingElse) {
    test::TempFolder folder;
    const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* name : {"tarnsim-sphinx-old1", "tarnsim-sphinx-new1", "other-old"}) {
        std::ofstream(folder / name) << "x";
    }
    fs::last_write_time(folder / "tarnsim-sphinx-old1", hour_ago);
    fs::last_write_time(folder / "other-old", hour_ago);
    fs::create_directory(folder / "tarnsim-sphinx-folder");
#ifndef _WIN32 // MinGW's library cannot set a folder's time
    fs::last_write_time(folder / "tarnsim-sphinx-folder", hour_ago);
#endif

    remove_stale_temp_files(folder.path(), "tarnsim-sphinx-", std::chrono::minutes(10));
    EXPECT_FALSE(fs::exists(folder / "tarnsim-sphinx-old1"));
    EXPECT_TRUE(fs::exists(folder / "tarnsim-sphinx-new1")); // perhaps another one loading
    EXPECT_TRUE(fs::exists(folder / "other-old"));
    EXPECT_TRUE(fs::exists(folder / "tarnsim-sphinx-folder"));
    remove_stale_temp_files(folder / "missing", "tarnsim-sphinx-", std::chrono::minutes(10));
}

} // namespace
} // namespace tarn
