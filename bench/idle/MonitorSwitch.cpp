// Ticks the running program's "Clipboard" check box and returns once it shows checked, so a
// script can watch the program while it monitors the clipboard.
#include "../ClipboardBox.h"

#include <windows.h>

#include <cstdio>

int main() {
    using program_control::WaitUntil;
    HWND box = nullptr;
    if (!WaitUntil(120000, [&] { return (box = clipboard_box::Find()) != nullptr; })) {
        std::fprintf(stderr, "the program's \"Clipboard\" check box did not appear\n");
        return 1;
    }
    if (SendMessageW(box, BM_GETCHECK, 0, 0) != BST_CHECKED) SendMessageW(box, BM_CLICK, 0, 0);
    if (!WaitUntil(20000, [&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; })) {
        std::fprintf(stderr, "\"Clipboard\" could not be checked\n");
        return 1;
    }
    return 0;
}
