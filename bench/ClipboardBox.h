// The running program's "Clipboard" check box, found from another process by its class and
// caption.
#pragma once
#include <windows.h>

#include <cwchar>

namespace clipboard_box {

struct TFound {
    DWORD OwnProcess;
    HWND Box = nullptr;
};

inline BOOL CALLBACK FindInChild(HWND child, LPARAM param) {
    wchar_t cls[64] = {}, text[64] = {};
    GetClassNameW(child, cls, 64);
    GetWindowTextW(child, text, 64);
    if (_wcsicmp(cls, L"Button") == 0 && wcscmp(text, L"Clipboard") == 0) {
        reinterpret_cast<TFound*>(param)->Box = child;
        return FALSE;
    }
    return TRUE;
}

inline BOOL CALLBACK FindInTop(HWND top, LPARAM param) {
    auto& found = *reinterpret_cast<TFound*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(top, &process);
    if (process != found.OwnProcess) EnumChildWindows(top, FindInChild, param);
    return found.Box == nullptr;
}

// The box of another process's window, or null when there is none (yet).
inline HWND Find() {
    TFound found{GetCurrentProcessId()};
    EnumWindows(FindInTop, reinterpret_cast<LPARAM>(&found));
    return found.Box;
}

}  // namespace clipboard_box
