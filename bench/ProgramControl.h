// A control of the running program (another process), found by its class and caption, and
// waiting for what the program shows.
#pragma once
#include <windows.h>

#include <cwchar>

namespace program_control {

struct TFound {
    DWORD OwnProcess;
    const wchar_t* Class;
    const wchar_t* Caption;  // null: any caption
    HWND Control = nullptr;
};

inline BOOL CALLBACK FindInChild(HWND child, LPARAM param) {
    auto& found = *reinterpret_cast<TFound*>(param);
    wchar_t cls[64] = {}, text[64] = {};
    GetClassNameW(child, cls, 64);
    GetWindowTextW(child, text, 64);
    if (_wcsicmp(cls, found.Class) == 0 && (!found.Caption || wcscmp(text, found.Caption) == 0)) {
        found.Control = child;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK FindInTop(HWND top, LPARAM param) {
    auto& found = *reinterpret_cast<TFound*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    if (process != found.OwnProcess) EnumChildWindows(top, FindInChild, param);
    return found.Control == nullptr;
}

// Polls `condition` until it holds (true) or `limitMs` has passed (false).
template <class F>
bool WaitUntil(DWORD limitMs, F condition) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > limitMs) return false;
        Sleep(50);
    }
    return true;
}

// The control of another process's window, or null when there is none (yet).
inline HWND Find(const wchar_t* cls, const wchar_t* caption) {
    TFound found{GetCurrentProcessId(), cls, caption};
    EnumWindows(FindInTop, reinterpret_cast<LPARAM>(&found));
    return found.Control;
}

}  // namespace program_control
