// Waiting for conditions under Wine: pump this thread's messages until a predicate holds,
// with a generous limit. Tests never wait for fixed times.
#pragma once
#include <windows.h>

#include <functional>

namespace testing_support {

// How a pumped message is handled when set: a test that owns an application object hands
// each message to the application's own loop step (ApplicationLoop.h), as the program does.
inline void (*GMessageStep)(MSG&) = nullptr;

inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (GMessageStep) {
            GMessageStep(msg);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// True once `condition` holds; false if it still does not after `limitMs`.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD limitMs = 20000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > limitMs) return false;
        PumpMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

}  // namespace testing_support
