#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace tarn::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in
// it when the object goes. The name holds the running test's name, for finding what a
// failed test left behind while it ran, and a random part, so that tests run in parallel
// or repeated never share one.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "tarnsim") {
        const auto base = std::filesystem::temp_directory_path();
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto candidate =
                base / (prefix + "-" + test_name() + "-" + std::to_string(random() % 1000000000U));
            std::error_code error;
            if (std::filesystem::create_directories(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        ADD_FAILURE() << "cannot make a temporary folder under " << base;
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return path_ / relative;
    }

private:
    static std::string test_name() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? info->name() : "suite";
        for (char& c : name) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '_';
            if (!plain) {
                c = '_';
            }
        }
        // Short enough for a socket path inside the folder (at most 108 bytes on Linux).
        return name.substr(0, 40);
    }

    std::filesystem::path path_;
};

// The whole content of `file`, byte for byte; empty when it cannot be read.
inline std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace tarn::test
