// Another process in the clipboard viewer chain: runs one TestViewer until its window is
// gone or the test process that started it has ended.
// Usage: clipboard_spy_viewer <answer> <test process id>
#include <windows.h>

#include <cstdlib>

#include "TestViewer.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)));
    if (!parent) return 3;
    TestViewer viewer(static_cast<LRESULT>(std::strtoll(argv[1], nullptr, 10)));
    while (IsWindow(viewer.Hwnd())) {
        if (MsgWaitForMultipleObjects(1, &parent, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) break;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    CloseHandle(parent);
    return 0;
}
