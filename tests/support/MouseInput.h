// Real mouse input for tests: clicks go through the system's input queue to the window under
// the cursor, as if made with the mouse.
#pragma once
#include <windows.h>

#include <vector>

namespace testing_support {

// The input that moves the cursor to the middle of `window`.
inline INPUT MoveToMiddleOf(HWND window) {
    RECT area;
    GetWindowRect(window, &area);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = ((area.left + area.right) / 2) * 65535 / (width - 1);
    move.mi.dy = ((area.top + area.bottom) / 2) * 65535 / (height - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return move;
}

// Moves the cursor to the middle of `window` without pressing anything.
inline void MoveMouseOnto(HWND window) {
    INPUT move = MoveToMiddleOf(window);
    SendInput(1, &move, sizeof(INPUT));
}

// Moves the cursor to the middle of `window` and presses the left button `clicks` times in a
// row, quickly enough for two to make a double-click.
inline void ClickWithMouse(HWND window, int clicks = 1) {
    std::vector<INPUT> inputs(1 + 2 * static_cast<size_t>(clicks));
    for (INPUT& input : inputs) input.type = INPUT_MOUSE;
    inputs[0] = MoveToMiddleOf(window);
    for (size_t i = 1; i < inputs.size(); ++i)
        inputs[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace testing_support
