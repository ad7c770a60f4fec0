// Real keyboard input for tests: keys go through the system's input queue to the foreground
// window, as if typed.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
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

// Types `text` as an input method would, each UTF-16 code unit as a key of its own
// (KEYEVENTF_UNICODE), so any script reaches the focused window as WM_CHAR.
inline void PressCharacters(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t c : text)
        for (const DWORD flags : {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = flags;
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

// Makes the input `press` makes, then types a marker key, and pumps until the marker was taken
// from the queue: by then every earlier key and the characters made from it have been handled.
// False if the marker never came.
inline bool SettleAfter(const std::function<void()>& press) {
    key_input_detail::GMarkerSeen = false;
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &key_input_detail::WatchForMarker, nullptr, GetCurrentThreadId());
    press();
    PressKeys({VK_F24});
    const bool settled = PumpUntil([] { return key_input_detail::GMarkerSeen; });
    UnhookWindowsHookEx(hook);
    PumpMessages();
    return settled;
}

// Types the keys and waits until they have been handled.
inline bool TypeAndSettle(const std::vector<WORD>& keys) {
    return SettleAfter([&] { PressKeys(keys); });
}

// The same for characters typed by PressCharacters.
inline bool TypeCharactersAndSettle(const std::wstring& text) {
    return SettleAfter([&] { PressCharacters(text); });
}

// Waits until all input made so far, keys and mouse, and whatever it caused has been handled.
inline bool SettleInput() { return TypeAndSettle({}); }

}  // namespace testing_support
