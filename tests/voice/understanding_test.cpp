#include "support/console.h"
#include "voice/understanding.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<const Understanding> shipped() {
    static auto understanding = [] {
        std::ifstream in(fs::path(TARNSIM_RESOURCE_DIR) / UNDERSTANDING_FILE_NAME);
        std::stringstream text;
        text << in.rdbuf();
        UnderstandingLoad load = parse_understanding(text.str());
        EXPECT_EQ(load.error, "");
        return load.understanding;
    }();
    return understanding;
}

std::string joined(const std::vector<std::string_view>& items) {
    std::string out;
    for (std::string_view item : items) {
        out += " " + std::string(item);
    }
    return out;
}

// The reaction in the corpus's words: "answer onset", "exam chest", "vital bp", "nothing".
std::string reaction(const Interpretation& result) {
    switch (result.kind) {
    case ReactionKind::Nothing:
        return "nothing";
    case ReactionKind::VitalReading:
        return "vital" +
               (result.readings.empty() ? " " + std::string(result.key) : joined(result.readings));
    case ReactionKind::Assessment:
        return "answer " + std::string(result.key);
    case ReactionKind::ExamRegions:
        return result.key == "rapid_trauma_general" ? "exam all" : "exam" + joined(result.regions);
    }
    return "?";
}

std::string both_layers(std::string_view text) {
    return reaction(understand(text, shipped().get()).reaction);
}

struct CorpusLine {
    std::string expected;
    std::string utterance;
};

std::vector<CorpusLine> corpus(const char* name) {
    std::ifstream in(fs::path(TARNSIM_SOURCE_DIR) / "tests/voice/data" / name);
    std::vector<CorpusLine> lines;
    for (std::string line; std::getline(in, line);) {
        auto bar = line.find(" | ");
        if (line.empty() || line[0] == '#' || bar == std::string::npos) {
            continue;
        }
        lines.push_back({line.substr(0, bar), line.substr(bar + 3)});
    }
    return lines;
}

void check_corpus(const char* name) {
    auto lines = corpus(name);
    ASSERT_GT(lines.size(), 40u) << name;
    int table_right = 0;
    int both_right = 0;
    std::string wrong;
    for (const CorpusLine& line : lines) {
        table_right += reaction(interpret_text(line.utterance)) == line.expected;
        std::string got = both_layers(line.utterance);
        both_right += got == line.expected;
        if (got != line.expected) {
            wrong += line.expected + " | " + line.utterance + "\n    got " + got + "; " +
                     explain(understand(line.utterance, shipped().get())) + "\n";
        }
    }
    EXPECT_EQ(wrong, "");
    std::cout << name << ": " << lines.size() << " utterances; table alone " << table_right
              << " right (" << 100.0 * table_right / lines.size() << " %), both layers "
              << both_right << " right (" << 100.0 * both_right / lines.size() << " %)\n";
}

TEST(Understanding, OrdinaryPhrasingsOfEveryCategoryRegionAndVital) {
    check_corpus("understanding_corpus.txt");
}

} // namespace
} // namespace tarn
