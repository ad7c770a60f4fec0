/*
 * Creates message windows whose window procedure hands messages to a stored callable. AllocateHWnd
 * puts the callable in a heap Routing and passes it through CreateWindowExW; the WM_NCCREATE
 * branch keeps the pointer in the window's user data, where later messages find it. The routing
 * turns active once creation has succeeded, and it is deleted by DeallocateHWnd or on
 * WM_NCDESTROY.
 */
#include "UtilityWindow.h"

#include <exception>

#include "Application.h"
#include "Classes.h"

namespace {

const wchar_t kClassName[] = L"LirratoUtilityWindow";

struct Routing {
    TWndMethod method;
    // Off while CreateWindowEx runs: the owner does not know its handle yet.
    bool active = false;
};

Routing* RoutingOf(HWND wnd) {
    return reinterpret_cast<Routing*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

void ForgetRouting(HWND wnd) {
    Routing* routing = RoutingOf(wnd);
    SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
    delete routing;
}

LRESULT CALLBACK UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Routing* routing = RoutingOf(wnd);
    if (msg == WM_NCDESTROY && routing) {
        // Destroyed without DeallocateHWnd (e.g. the thread ended): release the routing,
        // unless creation failed, where AllocateHWnd still owns it.
        if (routing->active) ForgetRouting(wnd);
        else SetWindowLongPtrW(wnd, GWLP_USERDATA, 0);
        // The routing may just have been deleted, so WM_NCDESTROY itself goes to the default
        // procedure.
        routing = nullptr;
    }
    if (!routing || !routing->active) return DefWindowProcW(wnd, msg, wParam, lParam);
    TMessage message{msg, wParam, lParam, 0};
    try {
        routing->method(message);
    } catch (...) {
        // No exception may cross into the system.
        if (Application) Application->HandleException(nullptr);
    }
    return message.Result;
}

ATOM RegisterUtilityClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = UtilityWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
}

}  // namespace

HWND AllocateHWnd(TWndMethod method) {
    // The class is registered on the first call; a failed registration is remembered, and later
    // calls throw too.
    static const ATOM atom = RegisterUtilityClass();
    if (!atom) throw Exception("Cannot register the utility window class");
    auto* routing = new Routing{std::move(method)};
    HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), routing);
    if (!wnd) {
        delete routing;
        throw Exception("Cannot create a utility window");
    }
    routing->active = true;
    return wnd;
}

void DeallocateHWnd(HWND wnd) {
    if (!wnd || !IsWindow(wnd)) return;
    // The routing goes first: the messages DestroyWindow sends then find null user data and reach
    // the default procedure, not the handler.
    ForgetRouting(wnd);
    DestroyWindow(wnd);
}
