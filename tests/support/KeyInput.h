// Real keyboard input for tests: keys go through the system's input queue to the foreground
// window, as if typed.
#pragma once
#include <windows.h>

#include <vector>

#include "Wait.h"

namespace testing_support {

// Presses the keys in order and releases them in reverse order.
inline void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

namespace key_input_detail {
inline bool GMarkerSeen = false;
inline LRESULT CALLBACK WatchForMarker(int code, WPARAM removed, LPARAM message) {
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_KEYUP && msg->wParam == VK_F24)
        GMarkerSeen = true;
    return CallNextHookEx(nullptr, code, removed, message);
}
}  // namespace key_input_detail

// Types the keys, then a marker key, and pumps until the marker was taken from the queue: by
// then every earlier key and the characters made from it have been handled. False if the
// marker never came.
inline bool TypeAndSettle(const std::vector<WORD>& keys) {
    key_input_detail::GMarkerSeen = false;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &key_input_detail::WatchForMarker, nullptr, GetCurrentThreadId());
    PressKeys(keys);
    PressKeys({VK_F24});
    const bool settled = PumpUntil([] { return key_input_detail::GMarkerSeen; });
    UnhookWindowsHookEx(hook);
    PumpMessages();
    return settled;
}

// Waits until all input made so far, keys and mouse, and whatever it caused has been handled.
inline bool SettleInput() { return TypeAndSettle({}); }

}  // namespace testing_support
