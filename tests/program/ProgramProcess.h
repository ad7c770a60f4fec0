// The built program as another process: started with a show command, its main window found,
// its end and exit code awaited. Paths come from the build (Unix paths, seen by Wine on Z:).
#pragma once
#include <windows.h>

#include <string>

#include "Wait.h"

namespace program_test {

inline std::string WindowsPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return "Z:" + unixPath;
}

inline std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

struct TProcessWindowSearch {
    DWORD ProcessId;
    const std::string* ClassName;
    const std::string* Title;
    HWND Found;
};

inline BOOL CALLBACK FindProcessWindowIn(HWND window, LPARAM data) {
    auto* s = reinterpret_cast<TProcessWindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s->ProcessId || ClassOf(window) != *s->ClassName) return TRUE;
    if (!s->Title->empty() && TextOf(window) != *s->Title) return TRUE;
    s->Found = window;
    return FALSE;
}

// The first top-level window of the process with that class (and title, when given).
inline HWND FindProcessWindow(DWORD processId, const std::string& className, const std::string& title = "") {
    TProcessWindowSearch search{processId, &className, &title, nullptr};
    EnumWindows(FindProcessWindowIn, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// A direct child of `parent` whose text is `text`.
inline HWND FindChild(HWND parent, const std::string& text) {
    return FindWindowExA(parent, nullptr, nullptr, text.c_str());
}

// Runs a command line and waits for its end; its exit code, or -1 when it could not start.
inline int RunAndWait(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    WaitForSingleObject(info.hProcess, 120000);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return static_cast<int>(code);
}

#ifdef LIRRATO_EXE
class TProgram {
public:
    explicit TProgram(int showCommand = SW_SHOWNORMAL) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(showCommand);
        std::string line = "\"" + WindowsPath(LIRRATO_EXE) + "\"";
        FStarted = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &FInfo);
        if (FStarted) CloseHandle(FInfo.hThread);
    }
    ~TProgram() {
        if (!FStarted) return;
        if (WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(FInfo.hProcess, 99);
        CloseHandle(FInfo.hProcess);
    }
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    bool Started() const { return FStarted != FALSE; }
    DWORD Id() const { return FInfo.dwProcessId; }

    // The main window once it is visible; null if it does not show within the limit.
    HWND MainWindow() const {
        HWND window = nullptr;
        testing_support::PumpUntil([&] {
            window = FindProcessWindow(Id(), "LirratoForm");
            return window && IsWindowVisible(window);
        });
        return window && IsWindowVisible(window) ? window : nullptr;
    }
    bool Running() const { return WaitForSingleObject(FInfo.hProcess, 0) == WAIT_TIMEOUT; }
    // The exit code once the process ended; -1 if it still runs after the limit.
    int ExitCode(DWORD limitMs = 60000) const {
        if (!testing_support::PumpUntil([&] { return !Running(); }, limitMs)) return -1;
        DWORD code = 0;
        GetExitCodeProcess(FInfo.hProcess, &code);
        return static_cast<int>(code);
    }

private:
    PROCESS_INFORMATION FInfo{};
    BOOL FStarted = FALSE;
};
#endif  // LIRRATO_EXE

}  // namespace program_test
