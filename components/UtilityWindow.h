// Hidden utility windows: a never-shown window of a private class whose messages all go to
// one handler. Components that need a window of their own (e.g. to sit in a system chain)
// use these instead of a visible control.
#pragma once
#include <windows.h>

#include <functional>

// One window message and the result its handler sets.
struct TMessage {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    LRESULT Result;
};

using TWndMethod = std::function<void(TMessage& Message)>;

// Creates the hidden window on the calling thread. Messages that arrive while the window is
// still being created go to the default window procedure; every later one goes to `method`.
// Throws Exception when the window cannot be created.
HWND AllocateHWnd(TWndMethod method);

// Ends the routing to the handler, then destroys the window. Null is ignored.
void DeallocateHWnd(HWND wnd);
