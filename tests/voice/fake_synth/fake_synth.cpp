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
    std::ofstream(path, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Waits for the gate without a time limit, which a busy machine could overrun. A test that
// goes away without opening it (it failed, or it was killed) takes its folder or itself
// along, and then we stop waiting.
void wait_for(const std::string& gate, const std::string& folder) {
    const pid_t parent = getppid();
    while (!std::filesystem::exists(gate) && std::filesystem::exists(folder) &&
           getppid() == parent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Plain reads and one write: a stream that takes a character at a time needs a minute for
// a megabyte under the sanitizers on a loaded machine.
std::string standard_input() {
    std::string text;
    char buffer[1 << 16];
    ssize_t n = 0;
    while ((n = read(STDIN_FILENO, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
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
        wait_for(gate, argv[1]);
    }
    write_file(stem + ".stdin", standard_input());
    write_file(stem + ".done", "");
    return 0;
}
