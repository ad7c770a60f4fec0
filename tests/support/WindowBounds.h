// Where a window lies in its parent's client area, as the layout tests compare it.
#pragma once
#include <windows.h>

namespace testing_support {

inline RECT BoundsInParent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace testing_support
