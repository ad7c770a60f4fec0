// What a window shows: its client area copied from the screen into a bitmap of our own, and
// the colours in it, so that a test sees the painting itself.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace follow_along {

// The constructor does the window and GDI work once and leaves a plain array of COLORREFs, row by
// row from the top. Lookup, counting and saving read only that array, so an object keeps showing
// the moment it was made, and a test builds a new one after each change it wants to see.
class TClientPixels {
public:
    // Paints what is pending, then copies the client area as shown.
    explicit TClientPixels(HWND window) {
        // Without RDW_INVALIDATE this paints only regions already marked invalid, children
        // included, so a change still waiting for its WM_PAINT is in the copy.
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT client;
        GetClientRect(window, &client);
        FWidth = client.right;
        FHeight = client.bottom;
        FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), 0);
        HDC screen = GetDC(window);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = FWidth;
        // The negative height puts the top row first in memory, the order in which At() indexes
        // FPixels.
        info.bmiHeader.biHeight = -FHeight;  // top-down
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, FWidth, FHeight, screen, 0, 0, SRCCOPY);
        // GDI may batch drawing calls, so the blit must be finished before the bits are read
        // directly.
        GdiFlush();
        const auto* source = static_cast<const std::uint32_t*>(bits);
        for (size_t i = 0; i < FPixels.size(); ++i) {
            const std::uint32_t bgra = source[i];
            // The bitmap holds 0x00RRGGBB but a COLORREF is 0x00BBGGRR: 0x001AEBFF becomes
            // 0x00FFEB1A, which is RGB(26, 235, 255). Unswapped, comparisons with GetSysColor
            // would miss.
            FPixels[i] = RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
        }
        // The bits belong to the bitmap, so this comes after the loop, and the bitmap leaves the
        // DC before it is deleted.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, screen);
    }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    COLORREF At(int x, int y) const { return FPixels[static_cast<size_t>(y) * FWidth + x]; }

    // How many pixels of `area` (clipped to the client area) have `colour`.
    int Count(COLORREF colour, RECT area) const {
        int n = 0;
        // Right and bottom are exclusive: left -5 and right 10 count columns 0 to 9. An area
        // wholly outside gives 0.
        for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, FHeight); ++y)
            for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, FWidth); ++x)
                n += At(x, y) == colour;
        return n;
    }
    int Count(COLORREF colour) const { return Count(colour, RECT{0, 0, FWidth, FHeight}); }

    // Saves the pixels as a 24-bit BMP file.
    bool SaveBmp(const std::string& path) const {
        // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
        const int stride = (FWidth * 3 + 3) & ~3;
        BITMAPFILEHEADER file{};
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = FWidth;
        header.biHeight = FHeight;
        header.biPlanes = 1;
        header.biBitCount = 24;
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof header;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(stride * FHeight);
        std::vector<BYTE> rows(static_cast<size_t>(stride) * FHeight, 0);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                // The positive height in the header means bottom-up rows, so with 10 rows y = 0 is
                // stored as row 9.
                BYTE* p = &rows[static_cast<size_t>(FHeight - 1 - y) * stride + static_cast<size_t>(x) * 3];
                const COLORREF c = At(x, y);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
            }
        HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        // The first failed write skips the rest, and the handle is closed either way.
        bool ok = WriteFile(out, &file, sizeof file, &written, nullptr) &&
                  WriteFile(out, &header, sizeof header, &written, nullptr) &&
                  WriteFile(out, rows.data(), static_cast<DWORD>(rows.size()), &written, nullptr);
        CloseHandle(out);
        return ok;
    }

private:
    int FWidth = 0, FHeight = 0;
    std::vector<COLORREF> FPixels;
};


}  // namespace follow_along
