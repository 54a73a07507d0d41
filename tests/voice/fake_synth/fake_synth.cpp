// A stand-in synthesizer for the speech tests. Usage: fake_synth DIR [--gate FILE] [ARG...]
// It records, under DIR and named after its pid, the descriptors it was started with
// (<pid>.fds), its arguments after the program name, each ended by a NUL (<pid>.args),
// then, once FILE exists when a gate is given, its standard input (<pid>.stdin), and
// finally an empty <pid>.done marker.
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::string open_descriptors() {
    std::ostringstream out;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return "unreadable\n";
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || std::stoi(name) == dirfd(dir)) {
            continue;
        }
        std::error_code error;
        out << name << ' ' << std::filesystem::read_symlink("/proc/self/fd/" + name, error).string()
            << '\n';
    }
    closedir(dir);
    return out.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Bounded, so that a caller that wrongly waits for us is caught instead of hanging.
void wait_for(const std::string& gate) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(gate) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fake_synth DIR [--gate FILE] [ARG...]\n";
        return 2;
    }
    const std::string stem = std::string(argv[1]) + "/" + std::to_string(getpid());
    write_file(stem + ".fds", open_descriptors());

    std::string arguments;
    std::string gate;
    for (int i = 1; i < argc; ++i) {
        arguments += argv[i];
        arguments += '\0';
        if (std::string(argv[i]) == "--gate" && i + 1 < argc) {
            gate = argv[i + 1];
        }
    }
    write_file(stem + ".args", arguments);

    if (!gate.empty()) {
        wait_for(gate);
    }
    write_file(stem + ".stdin", std::string(std::istreambuf_iterator<char>(std::cin), {}));
    write_file(stem + ".done", "");
    return 0;
}
