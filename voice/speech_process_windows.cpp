#include "support/environment_windows.h"
#include "support/windows_api.h"
#include "voice/speech_outcome.h"
#include "voice/speech_process.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tarn {

namespace {

// The speech child's fixed script. The voice name (first line) and the text (the rest)
// arrive as UTF-8 on its standard input, so nothing in them is ever read as script. A
// voice line "name<TAB>pitch<TAB>rate" speaks through SSML prosody; every part of the
// SSML is escaped as XML, and should the synthesizer refuse it the text is said plainly.
constexpr std::string_view speech_script =
    "$ErrorActionPreference = 'Stop'\n"
    "Add-Type -AssemblyName System.Speech\n"
    "$utf8 = New-Object System.Text.UTF8Encoding -ArgumentList $false\n"
    "$reader = New-Object System.IO.StreamReader -ArgumentList "
    "([Console]::OpenStandardInput()), $utf8\n"
    "$line = $reader.ReadLine().Split([char]9)\n"
    "$voice = $line[0]\n"
    "$text = $reader.ReadToEnd()\n"
    "$synth = New-Object System.Speech.Synthesis.SpeechSynthesizer\n"
    "try { $synth.SelectVoice($voice) } catch { }\n"
    "$synth.SetOutputToDefaultAudioDevice()\n"
    "if ($line.Count -eq 3) {\n"
    "  $x = [System.Security.SecurityElement]\n"
    "  $said = $x::Escape(($text -replace '[\\x00-\\x08\\x0B\\x0C\\x0E-\\x1F]', ' '))\n"
    "  $ssml = \"<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' \" +\n"
    "    \"xml:lang='en-US'><voice name='\" + $x::Escape($voice) + \"'><prosody pitch='\" +\n"
    "    $x::Escape($line[1]) + \"' rate='\" + $x::Escape($line[2]) + \"'>\" + $said +\n"
    "    '</prosody></voice></speak>'\n"
    "  try { $synth.SpeakSsml($ssml) } catch { $synth.Speak($text) }\n"
    "} else {\n"
    "  $synth.Speak($text)\n"
    "}\n"
    "$synth.Dispose()\n";

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned group = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= n ? digits[(group >> (18 - 6 * k)) & 0x3f] : '=';
        }
    }
    return out;
}

// -EncodedCommand takes the script as base64 of its UTF-16LE form; the script is ASCII.
std::string encoded_script() {
    std::string utf16;
    for (char c : speech_script) {
        utf16 += c;
        utf16 += '\0';
    }
    return base64(utf16);
}

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A bare name is looked up on the search path only, never in the current folder; should
// the path not name it, PowerShell's usual home is tried.
std::wstring find_program(const std::wstring& program) {
    if (program.find_first_of(L"\\/:") != std::wstring::npos) {
        return program;
    }
    const std::wstring search_path = environment_variable(L"PATH");
    std::size_t start = 0;
    while (start < search_path.size()) {
        std::size_t end = search_path.find(L';', start);
        end = end == std::wstring::npos ? search_path.size() : end;
        std::wstring folder = search_path.substr(start, end - start);
        std::erase(folder, L'"');
        start = end + 1;
        if (folder.empty()) {
            continue;
        }
        if (folder.back() != L'\\' && folder.back() != L'/') {
            folder += L'\\';
        }
        if (is_file(folder + program)) {
            return folder + program;
        }
    }
    const std::wstring usual =
        environment_variable(L"SystemRoot") + L"\\System32\\WindowsPowerShell\\v1.0\\" + program;
    return is_file(usual) ? usual : std::wstring{};
}

// Quotes one argument so that the child's runtime splits it back unchanged.
void append_argument(std::wstring& command_line, const std::wstring& argument) {
    command_line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        command_line += argument;
        return;
    }
    command_line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        command_line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        command_line += c;
        backslashes = 0;
    }
    command_line.append(backslashes * 2, L'\\');
    command_line += L'"';
}

struct Handle {
    HANDLE value = nullptr;
    Handle() = default;
    explicit Handle(HANDLE h) : value(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    bool valid() const { return value != nullptr && value != INVALID_HANDLE_VALUE; }
    void reset() {
        if (valid()) {
            CloseHandle(value);
        }
        value = nullptr;
    }
    HANDLE release() { return std::exchange(value, nullptr); }
};

// Limits what the child inherits to the given handles, so that speech children started
// at the same time never hold on to each other's pipes.
class InheritOnly {
public:
    InheritOnly(HANDLE* handles, std::size_t count) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (size == 0 || !InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            return;
        }
        if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                       count * sizeof(HANDLE), nullptr, nullptr)) {
            DeleteProcThreadAttributeList(list);
            return;
        }
        list_ = list;
    }
    InheritOnly(const InheritOnly&) = delete;
    InheritOnly& operator=(const InheritOnly&) = delete;
    ~InheritOnly() {
        if (list_ != nullptr) {
            DeleteProcThreadAttributeList(list_);
        }
    }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<char> buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Writes the input on a short-lived thread of its own, so the caller never waits for the
// child to read it; the write ends once the child has read everything or has gone.
void feed(HANDLE pipe, std::string input) {
    try {
        std::thread([pipe, input = std::move(input)] {
            std::size_t done = 0;
            while (done < input.size()) {
                const DWORD chunk =
                    static_cast<DWORD>(std::min<std::size_t>(input.size() - done, 1u << 16));
                DWORD written = 0;
                if (!WriteFile(pipe, input.data() + done, chunk, &written, nullptr)) {
                    break;
                }
                done += written;
            }
            CloseHandle(pipe);
        }).detach();
    } catch (...) {
        CloseHandle(pipe);
    }
}

// Waits for the child on a short-lived thread of its own and tells `failed` when it ends
// with an error or far too soon for `text`, then `ended`; closes the process handle either
// way.
void watch(HANDLE process, std::string text, SpeechFailed failed, SpeechEnded ended) {
    if (!failed && !ended) {
        CloseHandle(process);
        return;
    }
    try {
        std::thread([process, text = std::move(text), failed = std::move(failed),
                     ended = std::move(ended), started = std::chrono::steady_clock::now()] {
            DWORD code = 0;
            const bool exited = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                                GetExitCodeProcess(process, &code);
            CloseHandle(process);
            SpeechChildEnd end;
            end.code = static_cast<int>(code);
            end.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            const std::string why = exited && failed ? speech_failure(end, text) : std::string();
            try {
                if (!why.empty()) {
                    failed(why);
                }
            } catch (...) {
            }
            try {
                if (ended) {
                    ended();
                }
            } catch (...) {
            }
        }).detach();
    } catch (...) {
        CloseHandle(process);
        if (ended) {
            ended();
        }
    }
}

// Starts the child; the reason when it cannot be started.
std::string start_child(const SynthesizerVoice& voice, std::string input, const std::string& text,
                        SpeechFailed failed, SpeechEnded& ended) {
    const std::wstring program = find_program(widen(voice.program));
    if (program.empty()) {
        return "the synthesizer \"" + voice.program + "\" was not found";
    }
    std::wstring command_line = L"\"" + program + L"\"";
    for (const std::string& argument : voice.arguments) {
        append_argument(command_line, widen(argument));
    }

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle read_end;
    Handle write_end;
    if (!CreatePipe(&read_end.value, &write_end.value, &inheritable, 0)) {
        return "no pipe for the synthesizer's input";
    }
    SetHandleInformation(write_end.value, HANDLE_FLAG_INHERIT, 0);
    Handle null_output(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!null_output.valid()) {
        return "no output for the synthesizer";
    }

    HANDLE inherited[] = {read_end.value, null_output.value};
    const InheritOnly inherit_only(inherited, 2);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof(STARTUPINFOW);
    startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = read_end.value;
    startup.StartupInfo.hStdOutput = null_output.value;
    startup.StartupInfo.hStdError = null_output.value;
    DWORD flags = CREATE_NO_WINDOW;
    if (inherit_only.get() != nullptr) {
        startup.StartupInfo.cb = sizeof(STARTUPINFOEXW);
        startup.lpAttributeList = inherit_only.get();
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                        nullptr, nullptr, &startup.StartupInfo, &process)) {
        return "the synthesizer \"" + voice.program + "\" could not be started (error " +
               std::to_string(GetLastError()) + ")";
    }
    CloseHandle(process.hThread);
    std::string watched_text = failed ? text : std::string();
    watch(process.hProcess, std::move(watched_text), std::move(failed), std::move(ended));
    // Only the child may hold the read end, so that a child that goes early fails our write.
    read_end.reset();
    null_output.reset();
    feed(write_end.release(), std::move(input));
    return {};
}

} // namespace

SynthesizerCommand default_synthesizer_command() {
    const std::vector<std::string> arguments = {
        "-NoProfile",       "-NonInteractive", "-WindowStyle",    "Hidden",
        "-ExecutionPolicy", "Bypass",          "-EncodedCommand", encoded_script()};
    return {.male = {.program = "powershell.exe",
                     .arguments = arguments,
                     .input_prefix = "Microsoft David Desktop\n"},
            .female = {.program = "powershell.exe",
                       .arguments = arguments,
                       .input_prefix = "Microsoft Zira Desktop\n"},
            // Zira is the only female voice installed everywhere: the patient as a woman
            // speaks higher and slower than the monitor, a child higher still.
            .patient_female = {.program = "powershell.exe",
                               .arguments = arguments,
                               .input_prefix = "Microsoft Zira Desktop\thigh\tslow\n"},
            .patient_child = {.program = "powershell.exe",
                              .arguments = arguments,
                              .input_prefix = "Microsoft Zira Desktop\tx-high\tmedium\n"},
            // David is the only male voice installed everywhere: a man at the scene speaks
            // lower and faster than the patient.
            .bystander_male = {.program = "powershell.exe",
                               .arguments = arguments,
                               .input_prefix = "Microsoft David Desktop\tlow\tfast\n"}};
}

void ProcessSpeechBackend::say_until_ended(const std::string& text, const std::string& role,
                                           SpeechFailed failed, SpeechEnded ended) {
    try {
        const SynthesizerVoice& voice = voice_for_role(command_, role);
        SpeechFailed reporter = failed;
        const std::string problem =
            start_child(voice, synthesizer_input(voice, text), text, std::move(failed), ended);
        if (!problem.empty()) {
            if (reporter) {
                reporter(problem);
            }
            if (ended) {
                ended();
            }
        }
    } catch (...) {
        // Speech is best effort: the caller goes on as if the text had been spoken.
    }
}

} // namespace tarn
