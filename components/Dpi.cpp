#include "Dpi.h"

int MetricForDpi(int index, int dpi) {
    // Systems before Windows 10 know only the metrics of their own DPI: those are scaled.
    using TForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<TForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi")));
    if (forDpi) return forDpi(index, static_cast<UINT>(dpi));
    HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return MulDiv(GetSystemMetrics(index), dpi, systemDpi);
}
