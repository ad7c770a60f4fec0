// A hidden message-only window of the thread that creates it: the worker thread posts its
// news here, and the creating thread's message loop delivers it.
#pragma once
#include <windows.h>

#include <functional>

class TNotifyWindow {
public:
    using THandler = std::function<void(UINT message, WPARAM wParam)>;

    explicit TNotifyWindow(THandler handler);  // throws std::runtime_error
    ~TNotifyWindow();
    TNotifyWindow(const TNotifyWindow&) = delete;
    TNotifyWindow& operator=(const TNotifyWindow&) = delete;

    // Safe from any thread.
    void Post(UINT message, WPARAM wParam) const { PostMessageW(FHandle, message, wParam, 0); }

    static void UnregisterWindowClass();

private:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    THandler FHandler;
    HWND FHandle = nullptr;
};
