#include "voice/vosk_library.h"

#include "voice/model_path.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include "support/windows_api.h"
#else
#include <dlfcn.h>
#endif

namespace tarn {
namespace {

namespace fs = std::filesystem;

// Errors and nothing else: the model loader's informational lines would drown the
// console, while its error lines say why a model folder was refused.
constexpr int LIBRARY_LOG_LEVEL = -2;

#ifdef _WIN32
constexpr const char* LIBRARY_FILE_NAME = "libvosk.dll";
using Handle = HMODULE;

// Why `what` did not load.
std::string load_error(const std::string& what) {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : std::string();
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return "cannot load " + what + ": " + message + " (error " + std::to_string(code) + ")";
}

// A full path also finds the compiler's runtime libraries that lie beside the library.
Handle open_file(const fs::path& file) {
    return LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
Handle open_on_search_path() {
    return LoadLibraryW(L"libvosk.dll");
}
void* symbol(Handle handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(handle, name));
}
#else
#ifdef __APPLE__
constexpr const char* LIBRARY_FILE_NAME = "libvosk.dylib";
#else
constexpr const char* LIBRARY_FILE_NAME = "libvosk.so";
#endif
using Handle = void*;

// Why `what` did not load; the loader's own text names the file.
std::string load_error(const std::string& what) {
    const char* text = dlerror();
    return text ? text : "cannot load " + what;
}
Handle open_file(const fs::path& file) {
    return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}
Handle open_on_search_path() {
    return dlopen(LIBRARY_FILE_NAME, RTLD_NOW | RTLD_LOCAL);
}
void* symbol(Handle handle, const char* name) {
    return dlsym(handle, name);
}
#endif

std::vector<fs::path> candidate_files() {
    std::vector<fs::path> files;
    if (const fs::path dir = executable_dir(); !dir.empty()) {
        files.push_back(dir / LIBRARY_FILE_NAME);
#ifndef _WIN32
        // Installed under a prefix: bin/tarnsim and the program's private library folder.
#ifdef TARNSIM_PRIVATE_LIBDIR
        files.push_back(dir.parent_path() / TARNSIM_PRIVATE_LIBDIR / LIBRARY_FILE_NAME);
#endif
        files.push_back(dir.parent_path() / "lib" / "tarnsim" / LIBRARY_FILE_NAME);
#endif
    }
#ifdef TARNSIM_VOSK_LIBRARY_DIR
    files.push_back(fs::path(TARNSIM_VOSK_LIBRARY_DIR) / LIBRARY_FILE_NAME);
#endif
    return files;
}

// A file that exists but does not load explains more than the search path's "not found".
Handle open_library() {
    std::optional<std::string> first_failure;
    for (const fs::path& file : candidate_files()) {
        std::error_code error;
        if (!fs::is_regular_file(file, error)) {
            continue;
        }
        if (Handle handle = open_file(file)) {
            return handle;
        }
        if (!first_failure) {
            first_failure = load_error(file.string());
        }
    }
    if (Handle handle = open_on_search_path()) {
        return handle;
    }
    if (first_failure) {
        throw std::runtime_error(*first_failure);
    }
    throw std::runtime_error(load_error(LIBRARY_FILE_NAME));
}

template <typename Function> void bind(Handle handle, Function*& target, const char* name) {
    target = reinterpret_cast<Function*>(symbol(handle, name));
    if (!target) {
        throw std::runtime_error(std::string(LIBRARY_FILE_NAME) + " has no function " + name);
    }
}

VoskApi bind_functions(Handle handle) {
    VoskApi api;
    bind(handle, api.model_new, "vosk_model_new");
    bind(handle, api.model_free, "vosk_model_free");
    bind(handle, api.recognizer_new, "vosk_recognizer_new");
    bind(handle, api.recognizer_free, "vosk_recognizer_free");
    bind(handle, api.recognizer_accept_waveform, "vosk_recognizer_accept_waveform");
    bind(handle, api.recognizer_final_result, "vosk_recognizer_final_result");
    void (*set_log_level)(int) = nullptr;
    bind(handle, set_log_level, "vosk_set_log_level");
    set_log_level(LIBRARY_LOG_LEVEL);
    return api;
}

} // namespace

// Never unloaded: the library's own static objects must outlive every model and
// recogniser, which live until the program ends.
const VoskApi& load_vosk_library() {
    static std::mutex mutex;
    static std::optional<VoskApi> loaded;
    std::lock_guard lock(mutex);
    if (!loaded) {
        loaded = bind_functions(open_library());
    }
    return *loaded;
}

} // namespace tarn
