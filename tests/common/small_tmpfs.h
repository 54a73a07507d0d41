#pragma once

#ifndef _WIN32

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace tarn::test {

// A small file system of its own at `folder` (made when missing), for a full disk or a
// read-only folder; unmounted when the object goes. Mounting needs the right to (root in
// a container, say): `mounted()` says whether it worked, and a test without it skips.
class SmallTmpfs {
public:
    SmallTmpfs(std::filesystem::path folder, std::size_t bytes, bool read_only = false)
        : folder_(std::move(folder)) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        mounted_ =
            ::mount("tarnsim-test", folder_.c_str(), "tmpfs",
                    read_only ? static_cast<unsigned long>(MS_RDONLY) : 0UL, options.c_str()) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return folder_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const {
        return folder_ / relative;
    }

    // Takes every free byte but `left`, in a file of its own.
    void fill(std::size_t left = 0) const {
        const auto filler = folder_ / "filler";
        std::FILE* out = std::fopen(filler.c_str(), "wb");
        if (out == nullptr) {
            return;
        }
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), out) == block.size()) {
        }
        std::fclose(out);
        if (left > 0) {
            std::error_code ignored;
            const auto size = std::filesystem::file_size(filler, ignored);
            std::filesystem::resize_file(filler, size > left ? size - left : 0, ignored);
        }
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

} // namespace tarn::test

#endif
