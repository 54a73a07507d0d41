// Stands in for powershell.exe in the speech backend's tests. When the environment names a
// folder in TARNSIM_FAKE_POWERSHELL_RECORDS, it writes there, under its process id:
//   <pid>.started      at once;
//   <pid>.command_line its command line (UTF-8);
//   <pid>.environment  its environment, one variable a line (UTF-8);
//   <pid>.startup      how it was started: "flags=<hex> show=<n> console=<0|1>";
//   <pid>.reading      when it starts to read its standard input;
//   <pid>.stdin        everything it read on standard input, byte for byte;
//   <pid>.done         last, once everything above is complete.
// When TARNSIM_FAKE_POWERSHELL_GATE names a file, it waits for that file to exist before it
// reads its standard input, so that a test can hold it while the caller goes on.
#include "support/environment_windows.h"
#include "support/windows_api.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using tarn::environment_variable;

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
    return out;
}

void write_file(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::string environment_lines() {
    std::string lines;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; entry != nullptr && *entry != L'\0';) {
        const std::wstring variable(entry);
        lines += utf8(variable) + "\n";
        entry += variable.size() + 1;
    }
    FreeEnvironmentStringsW(block);
    return lines;
}

std::string startup_description() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    char text[96];
    wsprintfA(text, "flags=%lx show=%u console=%d", startup.dwFlags,
              static_cast<unsigned>(startup.wShowWindow), GetConsoleWindow() != nullptr ? 1 : 0);
    return text;
}

void wait_for_gate() {
    const std::wstring gate = environment_variable(L"TARNSIM_FAKE_POWERSHELL_GATE");
    if (gate.empty()) {
        return;
    }
    // No time limit, which a loaded machine could overrun: a test that goes away without
    // opening the gate takes the gate's folder along, and then we stop waiting.
    const fs::path folder = fs::path(gate).parent_path();
    std::error_code error;
    while (!fs::exists(gate, error) && fs::exists(folder, error)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string standard_input() {
    std::string input;
    const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        input.append(buffer, read);
    }
    return input;
}

} // namespace

int main() {
    const std::wstring folder = environment_variable(L"TARNSIM_FAKE_POWERSHELL_RECORDS");
    if (folder.empty()) {
        return 0;
    }
    const fs::path base = fs::path(folder) / std::to_wstring(GetCurrentProcessId());
    write_file(base.wstring() + L".started", "");
    write_file(base.wstring() + L".command_line", utf8(GetCommandLineW()));
    write_file(base.wstring() + L".environment", environment_lines());
    write_file(base.wstring() + L".startup", startup_description());
    wait_for_gate();
    write_file(base.wstring() + L".reading", "");
    write_file(base.wstring() + L".stdin", standard_input());
    write_file(base.wstring() + L".done", "");
    return 0;
}
