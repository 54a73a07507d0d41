// The Windows speech backend, run against a stand-in powershell.exe that records how it
// was started and what it read (tests/voice/fake_powershell).
#if defined(_WIN32) && defined(TARNSIM_FAKE_POWERSHELL_DIR)

#include "common/temp_folder.h"
#include "support/environment_windows.h"
#include "support/windows_api.h"
#include "voice/speech.h"
#include "voice/speech_process.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <winternl.h>

namespace tarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls until `done` holds; the bound only keeps a broken build from hanging.
bool eventually(const std::function<bool()>& done, std::chrono::seconds bound = 120s) {
    const auto give_up = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The handles this process holds. Wine reports none through GetProcessHandleCount, so the
// system's handle list is asked instead when that count is zero.
long handle_count() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) {
        return static_cast<long>(count);
    }
    struct Entry {
        PVOID object;
        ULONG_PTR process_id;
        ULONG_PTR handle;
        ULONG access;
        USHORT creator_back_trace_index;
        USHORT type_index;
        ULONG attributes;
        ULONG reserved;
    };
    struct Table {
        ULONG_PTR count;
        ULONG_PTR reserved;
        Entry entries[1];
    };
    // The class is passed as a plain number: this one is not in the headers' enumeration.
    constexpr ULONG extended_handle_information = 64;
    constexpr auto length_mismatch = static_cast<NTSTATUS>(0xC0000004L);
    using Query = NTSTATUS(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
    const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) {
        return -1;
    }
    std::vector<ULONG_PTR> buffer(1 << 16);
    NTSTATUS status;
    ULONG needed = 0;
    while ((status = query(extended_handle_information, buffer.data(),
                           static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), &needed)) ==
           length_mismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (status != 0) {
        return -1;
    }
    const auto* table = reinterpret_cast<const Table*>(buffer.data());
    const ULONG_PTR self = GetCurrentProcessId();
    return static_cast<long>(
        std::count_if(table->entries, table->entries + table->count,
                      [self](const Entry& e) { return e.process_id == self; }));
}

std::string base64_decode(const std::string& text) {
    static const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned group = 0;
    int bits = 0;
    for (char c : text) {
        const auto value = digits.find(c);
        if (value == std::string::npos) {
            continue; // padding
        }
        group = (group << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((group >> bits) & 0xff);
        }
    }
    return out;
}

// What one speech child recorded.
struct Child {
    std::string command_line;
    std::string environment;
    std::string startup;
    std::string input;
};

class SpeechWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_path_ = environment_variable(L"PATH");
        const fs::path fake_dir = fs::absolute(fs::path(TARNSIM_FAKE_POWERSHELL_DIR));
        ASSERT_TRUE(fs::exists(fake_dir / "powershell.exe")) << fake_dir;
        SetEnvironmentVariableW(L"PATH", (fake_dir.wstring() + L";" + saved_path_).c_str());
        SetEnvironmentVariableW(L"TARNSIM_FAKE_POWERSHELL_RECORDS", records_.wstring().c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"PATH", saved_path_.c_str());
        SetEnvironmentVariableW(L"TARNSIM_FAKE_POWERSHELL_RECORDS", nullptr);
        SetEnvironmentVariableW(L"TARNSIM_FAKE_POWERSHELL_GATE", nullptr);
    }

    std::size_t count(const std::string& extension) const {
        std::error_code error;
        std::size_t n = 0;
        for (const auto& entry : fs::directory_iterator(records_, error)) {
            n += entry.path().extension() == extension ? 1u : 0u;
        }
        return n;
    }

    // Waits for `expected` children to finish and returns what they recorded.
    std::vector<Child> children(std::size_t expected) const {
        EXPECT_TRUE(eventually([&] { return count(".done") >= expected; }))
            << count(".done") << " of " << expected << " speech children finished";
        std::vector<Child> out;
        for (const auto& entry : fs::directory_iterator(records_)) {
            if (entry.path().extension() != ".done") {
                continue;
            }
            fs::path base = entry.path();
            auto part = [&base](const char* extension) {
                return read_file(fs::path(base).replace_extension(extension));
            };
            out.push_back(
                {part(".command_line"), part(".environment"), part(".startup"), part(".stdin")});
        }
        return out;
    }

    test::TempFolder temp_;
    fs::path records_ = temp_.path();
    std::wstring saved_path_;
};

// The child reads nothing until the gate opens, and the text is far larger than a pipe
// holds: a call that waited for the child, or for it to take the text, would not be back.
TEST_F(SpeechWindowsTest, ReturnsWhileTheChildIsStillWaitingToReadTheText) {
    const fs::path gate = records_ / "gate";
    SetEnvironmentVariableW(L"TARNSIM_FAKE_POWERSHELL_GATE", gate.wstring().c_str());
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i) {
        text += "Pulse is " + std::to_string(i) + ". ";
    }
    // The backend itself: speak() would hand it only the first SPEECH_TEXT_LIMIT bytes.
    system_speech_backend().say(text, "female");
    ASSERT_TRUE(eventually([&] { return count(".started") == 1; }));
    EXPECT_EQ(count(".reading"), 0u);
    std::ofstream(gate).put('x');
    const std::vector<Child> said = children(1);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].input, "Microsoft Zira Desktop\n" + text);
}

TEST_F(SpeechWindowsTest, TextAndVoiceReachTheChildAsDataOnly) {
    struct Case {
        std::string text;
        std::string role;
        std::string input; // what the child reads
    };
    const std::vector<Case> cases = {
        {"'; Remove-Item x; '", "male", "Microsoft David Desktop\n'; Remove-Item x; '"},
        {"$(calc) and ${env:PATH}", "female", "Microsoft Zira Desktop\n$(calc) and ${env:PATH}"},
        {"tick `n`$x` end", "", "Microsoft David Desktop\ntick `n`$x` end"},
        {"He said \"stop\"; \"& calc\"", "Female", "Microsoft David Desktop\nHe said stop; & calc"},
        {"I'm not sure.\r\nNext line | Out-File y", "monitor",
         "Microsoft David Desktop\nI'm not sure.\r\nNext line | Out-File y"},
        {"caf\xC3\xA9 \xE2\x98\x83 %PATH% ^& \\\\server", "female",
         "Microsoft Zira Desktop\ncaf\xC3\xA9 \xE2\x98\x83 %PATH% ^& \\\\server"},
        {"", "male", "Microsoft David Desktop\n"},
        // The patient's further voices: prosody from a fixed table, never from the text.
        {"<prosody pitch='x-low'>&amp;", "patient-female",
         "Microsoft Zira Desktop\thigh\tslow\n<prosody pitch='x-low'>&amp;"},
        {"Mummy?", "patient-child", "Microsoft Zira Desktop\tx-high\tmedium\nMummy?"},
        {"He went down.", "bystander-male", "Microsoft David Desktop\tlow\tfast\nHe went down."},
    };
    for (const Case& c : cases) {
        speak(c.text, c.role);
    }
    const std::vector<Child> said = children(cases.size());
    ASSERT_EQ(said.size(), cases.size());

    std::vector<std::string> inputs;
    for (const Child& child : said) {
        inputs.push_back(child.input);
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        expected.push_back(c.input);
    }
    std::sort(inputs.begin(), inputs.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inputs, expected);

    // Every child got the same fixed command line, and nothing of any text or voice name
    // appears in it or in the child's environment.
    for (const Child& child : said) {
        EXPECT_EQ(child.command_line, said[0].command_line);
        for (const char* fragment :
             {"Remove-Item", "calc", "tick", "Out-File", "caf", "Zira", "David", "%PATH%"}) {
            EXPECT_EQ(child.command_line.find(fragment), std::string::npos) << fragment;
            EXPECT_EQ(child.environment.find(fragment), std::string::npos) << fragment;
        }
    }
}

TEST_F(SpeechWindowsTest, ChildIsAHiddenPowerShellRunningTheFixedScript) {
    speak_patient("Chest pain.");
    const std::vector<Child> said = children(1);
    ASSERT_EQ(said.size(), 1u);

    // Shown hidden, with our pipe and NUL as its standard handles, and no console window.
    unsigned long flags = 0;
    unsigned show = 99;
    int console = -1;
    ASSERT_EQ(std::sscanf(said[0].startup.c_str(), "flags=%lx show=%u console=%d", &flags, &show,
                          &console),
              3)
        << said[0].startup;
    EXPECT_TRUE(flags & STARTF_USESHOWWINDOW);
    EXPECT_TRUE(flags & STARTF_USESTDHANDLES);
    EXPECT_EQ(show, static_cast<unsigned>(SW_HIDE));
    EXPECT_EQ(console, 0);

    const std::string& line = said[0].command_line;
    EXPECT_NE(line.find("powershell.exe\" -NoProfile -NonInteractive -WindowStyle Hidden "
                        "-ExecutionPolicy Bypass -EncodedCommand "),
              std::string::npos)
        << line;
    const std::string utf16 = base64_decode(line.substr(line.rfind(' ') + 1));
    std::string script;
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        ASSERT_EQ(utf16[i + 1], '\0') << "the script is ASCII in UTF-16LE";
        script += utf16[i];
    }
    for (const char* step :
         {"Add-Type -AssemblyName System.Speech", "OpenStandardInput()",
          "$reader.ReadLine().Split([char]9)", "$voice = $line[0]", "$text = $reader.ReadToEnd()",
          "System.Speech.Synthesis.SpeechSynthesizer", "SelectVoice($voice)", "Speak($text)",
          "$x::Escape($voice)", "$x::Escape($line[1])", "$x::Escape($line[2])",
          "SpeakSsml($ssml)"}) {
        EXPECT_NE(script.find(step), std::string::npos) << step << " in\n" << script;
    }
    EXPECT_EQ(script.find("Chest"), std::string::npos);
}

// A handle kept per call would show as twenty more. A few may appear once, when calls
// first meet at the same time (Wine makes a critical section's semaphore on first
// contention); the first burst of calls lets most of them appear before counting.
TEST_F(SpeechWindowsTest, ManyCallsLeaveNoHandleBehind) {
    constexpr std::size_t calls = 20;
    constexpr long created_once = 3;
    auto burst = [](const std::string& text) {
        for (std::size_t i = 0; i < calls; ++i) {
            speak(text + std::to_string(i), i % 2 == 0 ? "female" : "male");
        }
    };
    burst("warm up ");
    ASSERT_EQ(children(calls).size(), calls);
    const long before = handle_count();
    ASSERT_GT(before, 0);

    burst("call ");
    ASSERT_EQ(children(2 * calls).size(), 2 * calls);
    EXPECT_TRUE(eventually([&] { return handle_count() <= before + created_once; }, 30s))
        << handle_count() << " handles after the calls, " << before << " before";
}

} // namespace
} // namespace tarn

#endif
