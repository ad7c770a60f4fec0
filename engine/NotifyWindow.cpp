/*
 * Turns messages posted to a hidden window into calls of a handler on the window's own thread. The
 * constructor passes `this` through CreateWindowExW, and WndProc stores it with the window at
 * WM_NCCREATE to find the object again for later messages.
 */
#include "NotifyWindow.h"

#include <stdexcept>

extern HINSTANCE ModuleInstance();

namespace {
constexpr wchar_t ClassName[] = L"LirratoSpeechNotify";
}

TNotifyWindow::TNotifyWindow(THandler handler) : FHandler(std::move(handler)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = ModuleInstance();
    wc.lpszClassName = ClassName;
    // The class outlives the window that registered it, so a second TNotifyWindow finds it
    // present, which counts as success.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("Cannot register the speech engine's window class");
    FHandle = CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ModuleInstance(), this);
    if (!FHandle) throw std::runtime_error("Cannot create the speech engine's window");
}

TNotifyWindow::~TNotifyWindow() {
    // DestroyWindow works only on the thread that created the window, so the object must be
    // destroyed there too.
    DestroyWindow(FHandle);
}

void TNotifyWindow::UnregisterWindowClass() {
    UnregisterClassW(ClassName, ModuleInstance());
}

LRESULT CALLBACK TNotifyWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE; these go to DefWindowProcW.
    auto* self = reinterpret_cast<TNotifyWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && message >= WM_APP && message <= 0xBFFF) {
        try {
            self->FHandler(message, wParam);
        } catch (...) {
            // News that cannot be handed on is dropped; nothing may leave a window procedure.
        }
        return 0;
    }
    if (message == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
