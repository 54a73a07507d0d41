// Runs every case in cases/: the commands go through the real console logic, against the
// real application object and windows offscreen, and the output must match line for line.
// Set TARNSIM_UPDATE_CASES=1 to rewrite the expected lines from what the console printed.
#include "common/temp_folder.h"
#include "rehearsal/qt_app.h"
#include "tools/rehearse/rehearsal.h"
#include "voice/speech.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

struct Case {
    std::string header;                // comment lines and the resources choice
    std::vector<std::string> commands; // in order
    std::vector<std::string> expected; // output lines
    std::string resources = "fixtures";
};

Case read_case(const fs::path& file) {
    Case c;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#! resources: ", 0) == 0) {
            c.resources = line.substr(14);
            c.header += line + "\n";
        } else if (line.empty() || line[0] == '#') {
            if (c.commands.empty()) {
                c.header += line + "\n";
            }
        } else if (line.rfind("> ", 0) == 0) {
            c.commands.push_back(line.substr(2));
        } else {
            c.expected.push_back(line);
        }
    }
    return c;
}

// Timestamps are the wall clock's; the rest of every line is the console's own.
std::string normalised(const std::string& line) {
    static const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\])");
    return std::regex_replace(line, stamp, "[TIME]");
}

// Runs the commands one at a time, so that each one's output can be written under it.
std::vector<std::vector<std::string>> run_case(const Case& c, const fs::path& app_dir) {
    fs::remove_all(app_dir);
    fs::create_directories(app_dir);
    RehearsalOptions options;
    // "shipped", the fixtures, or a folder of its own beside them.
    options.resources = c.resources == "shipped" ? fs::path(TARNSIM_RESOURCE_DIR)
                        : c.resources == "fixtures"
                            ? fs::path(TARNSIM_FIXTURES_DIR)
                            : fs::path(TARNSIM_FIXTURES_DIR).parent_path() / c.resources;
    options.app_dir = app_dir;
    // No recogniser, so that `listen` prints the same lines on every machine.
    options.listen_seams = [](AudioQueue& queue) {
        ListenSeams seams;
        seams.queue = &queue;
        seams.load_recognizer = [](const ConsoleSink&) { return std::unique_ptr<Recognizer>(); };
        return seams;
    };
    std::ostringstream out;
    std::vector<std::vector<std::string>> outputs;
    auto take = [&out] {
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) {
            lines.push_back(normalised(line));
        }
        out.str("");
        return lines;
    };
    {
        Rehearsal rehearsal(options, out);
        outputs.push_back(take());
        for (const auto& command : c.commands) {
            rehearsal.run_line(command);
            outputs.push_back(take());
        }
        std::istringstream nothing;
        rehearsal.run(nothing);
        outputs.push_back(take());
    }
    return outputs;
}

void rewrite(const fs::path& file, const Case& c,
             const std::vector<std::vector<std::string>>& outputs) {
    std::ofstream out(file);
    out << c.header;
    for (const auto& line : outputs[0]) {
        out << line << "\n";
    }
    for (std::size_t i = 0; i < c.commands.size(); ++i) {
        out << "> " << c.commands[i] << "\n";
        for (const auto& line : outputs[i + 1]) {
            out << line << "\n";
        }
    }
    for (const auto& line : outputs.back()) {
        out << line << "\n";
    }
}

class RehearsalCaseTest : public ::testing::TestWithParam<fs::path> {};

TEST_P(RehearsalCaseTest, PrintsExactlyTheExpectedLines) {
    test::make_qt_app();
    Case c = read_case(GetParam());
    const test::TempFolder app_dir("tarnsim-case");
    auto outputs = run_case(c, app_dir.path());
    std::vector<std::string> actual;
    for (const auto& lines : outputs) {
        actual.insert(actual.end(), lines.begin(), lines.end());
    }
    if (std::getenv("TARNSIM_UPDATE_CASES") != nullptr) {
        rewrite(GetParam(), c, outputs);
        GTEST_SKIP() << "rewrote " << GetParam();
    }
    EXPECT_EQ(actual, c.expected) << GetParam();
}

std::vector<fs::path> case_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(TARNSIM_CASES_DIR)) {
        if (entry.path().extension() == ".txt") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(Cases, RehearsalCaseTest, ::testing::ValuesIn(case_files()),
                         [](const auto& test_info) { return test_info.param.stem().string(); });

// The catalogue is what the drop-down list offers, which is fixed at start-up: a file
// removed afterwards stays listed, and starting it reports the missing file.
TEST(RehearsalCatalogueTest, ListsTheDropDownEntriesNotTheFolderReadAfresh) {
    test::make_qt_app();
    const test::TempFolder temp;
    const fs::path root = temp.path();
    fs::create_directories(root / "resources" / "scenarios");
    for (const char* name : {"first", "second"}) {
        std::ofstream(root / "resources" / "scenarios" / (std::string(name) + ".json")) << "{}";
    }
    RehearsalOptions options;
    options.resources = root / "resources";
    options.app_dir = root / "app";
    std::ostringstream out;
    {
        Rehearsal rehearsal(options, out);
        fs::remove(root / "resources" / "scenarios" / "second.json");
        std::ofstream(root / "resources" / "scenarios" / "third.json") << "{}";
        out.str("");
        rehearsal.run_line("catalogue");
        rehearsal.run_line("select second");
        rehearsal.run_line("start");
        rehearsal.run_line("select third");
    }
    EXPECT_NE(out.str().find("CATALOGUE [\"first\",\"second\"]\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("BOX Error \"Scenario file not found:\\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("second.json\"\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("ERROR \"no scenario entry \\\"third\\\"\""), std::string::npos)
        << out.str();
}

// A LOG line stands for a record in the file. Where the program's own log cannot be
// written (a file at the folder's path, a folder at the file's) the records go to the
// per-user data folder, and the LOG lines are what reached it; where that cannot be
// written either, the console shows none.
TEST(UnwritableLogRehearsalTest, ShowsOnlyTheRecordsThatReachedAFile) {
    test::make_qt_app();
    const test::TempFolder temp;
    const fs::path base = temp.path();
    const QByteArray saved_data_home = qgetenv("XDG_DATA_HOME");
    struct BlockedLog {
        std::string why;
        std::function<void(const fs::path&)> block;
        bool user_folder_writable;
    };
    std::vector<BlockedLog> cases = {
        {"usage_log.txt is a folder",
         [](const fs::path& dir) { fs::create_directories(dir / "logs" / "usage_log.txt"); },
         false},
    };
#ifndef _WIN32
    // Where the per-user folder is can be moved only on Linux (XDG_DATA_HOME).
    cases.push_back(
        {"logs is a file", [](const fs::path& dir) { std::ofstream(dir / "logs"); }, false});
    cases.push_back({"logs is a file, per-user folder writable",
                     [](const fs::path& dir) { std::ofstream(dir / "logs"); }, true});
#endif
    for (const auto& [why, block, user_folder_writable] : cases) {
        const fs::path app_dir = base / why;
        const fs::path data_home = base / (why + " data");
        fs::remove_all(app_dir);
        fs::remove_all(data_home);
        fs::create_directories(app_dir);
        block(app_dir);
        if (user_folder_writable) {
            fs::create_directories(data_home);
        } else {
            std::ofstream(data_home) << "a file where the per-user data folder would be";
        }
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home.string()));
        RehearsalOptions options;
        options.resources = fs::path(TARNSIM_FIXTURES_DIR);
        options.app_dir = app_dir;
        std::ostringstream out;
        std::istringstream in("select timeline\nstart\nend\nclose\n");
        {
            Rehearsal rehearsal(options, out);
            rehearsal.run(in);
        }
        const std::string text = out.str();
        EXPECT_NE(text.find("TRANSCRIPT \"\\n========== SCENARIO END"), std::string::npos) << why;
        if (!user_folder_writable) {
            EXPECT_FALSE(text.starts_with("LOG ") || text.find("\nLOG ") != std::string::npos)
                << why << "\n"
                << text;
            continue;
        }
        std::ifstream file(data_home / "tarnsim" / "logs" / "usage_log.txt");
        std::string record;
        int written = 0;
        while (std::getline(file, record)) {
            ++written;
            EXPECT_NE(text.find(record), std::string::npos) << record << "\n" << text;
        }
        EXPECT_EQ(written, 4) << text;
        EXPECT_NE(text.find("[USAGE LOG: "), std::string::npos) << text;
    }
    if (saved_data_home.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", saved_data_home);
    }
}

} // namespace
} // namespace tarn
