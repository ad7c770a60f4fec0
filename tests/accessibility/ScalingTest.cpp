// The main window on dense displays: laid out by the display's DPI at creation, logo and icons
// included, and laid out anew when it moves to a display of another DPI; and repainted in the system's
// new colours when they change while it is open.
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MainFormFixture.h"
#include "SystemColours.h"
#include "WindowBounds.h"

namespace {

using testing_support::BoundsInParent;
using testing_support::PumpUntil;

// Where everything is: each control's rectangle in its parent, the client size, the font.
struct TLayout {
    std::map<std::string, std::vector<LONG>> Controls;
    LONG ClientWidth = 0, ClientHeight = 0, FontHeight = 0;
    bool operator==(const TLayout&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TLayout& layout) {
    out << "client " << layout.ClientWidth << "x" << layout.ClientHeight << ", font " << layout.FontHeight;
    for (const auto& [name, r] : layout.Controls)
        out << "\n  " << name << " " << r[0] << "," << r[1] << " " << r[2] - r[0] << "x" << r[3] - r[1];
    return out;
}

TLayout LayoutOf(TformMain& form) {
    TLayout layout;
    for (TComponent* component : form.Components()) {
        auto* control = dynamic_cast<TControl*>(component);
        if (!control || !control->HandleAllocated()) continue;
        const RECT r = BoundsInParent(control->Handle());
        layout.Controls[control->Name()] = {r.left, r.top, r.right, r.bottom};
    }
    RECT client;
    GetClientRect(form.Handle(), &client);
    layout.ClientWidth = client.right;
    layout.ClientHeight = client.bottom;
    LOGFONTA font{};
    GetObjectA(form.Font(), sizeof font, &font);
    layout.FontHeight = font.lfHeight;
    return layout;
}

COLORREF PixelAt(HWND window, int x, int y) {
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The size of a window's big or small icon (0 x 0 when it has none of its own).
SIZE IconSize(HWND window, WPARAM which) {
    const auto icon = reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP colour{};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {colour.bmWidth, colour.bmHeight};
}

// The title bar's and the taskbar button's icons are the images for the DPI's icon sizes
// (the test runs on a display of 96 pixels per inch).
void ExpectIconsFor(TformMain& form, HWND taskbarWindow, int dpi) {
    const SIZE bigSize{MulDiv(GetSystemMetrics(SM_CXICON), dpi, 96), MulDiv(GetSystemMetrics(SM_CYICON), dpi, 96)};
    const SIZE smallSize{MulDiv(GetSystemMetrics(SM_CXSMICON), dpi, 96), MulDiv(GetSystemMetrics(SM_CYSMICON), dpi, 96)};
    for (HWND window : {form.Handle(), taskbarWindow}) {
        const SIZE bigShown = IconSize(window, ICON_BIG), smallShown = IconSize(window, ICON_SMALL);
        EXPECT_EQ(std::pair(bigShown.cx, bigShown.cy), std::pair(bigSize.cx, bigSize.cy));
        EXPECT_EQ(std::pair(smallShown.cx, smallShown.cy), std::pair(smallSize.cx, smallSize.cy));
    }
}

class ScalingTest : public MainFormFixture {
protected:
    TformMain& OpenAt(int pixelsPerInch) {
        Screen->SetPixelsPerInch(pixelsPerInch);
        return OpenMainForm();
    }
    // A fresh application and engine double, for a second window in the same test.
    void Restart() {
        TearDown();
        SetUp();
    }
};

TEST_F(ScalingTest, LaidOutByTheDisplaysDpiLogoIncluded) {
    // The designed rectangles (left, top, width, height) at 96 pixels per inch.
    const std::map<std::string, std::vector<int>> designed = {
        {"imgQuorvel", {0, 0, 250, 60}},     {"gbAbout", {256, 0, 233, 57}},   {"btHomePage", {16, 32, 201, 17}},
        {"memoContent", {8, 64, 401, 297}},  {"btOpen", {416, 64, 73, 25}},    {"btClear", {416, 96, 73, 25}},
        {"btSpeak", {416, 136, 73, 25}},     {"btPause", {416, 168, 73, 25}},  {"btStop", {416, 200, 73, 25}},
        {"cbClipboard", {416, 240, 73, 17}}, {"btExit", {416, 272, 73, 25}},
    };
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(dpi);
        if (dpi != 96) Restart();
        TformMain& form = OpenAt(dpi);
        const TLayout layout = LayoutOf(form);
        const auto scaled = [dpi](int value) { return static_cast<LONG>(MulDiv(value, dpi, 96)); };
        EXPECT_EQ(layout.ClientWidth, scaled(500));
        EXPECT_EQ(layout.ClientHeight, scaled(367));
        EXPECT_EQ(layout.FontHeight, scaled(-11));
        for (const auto& [name, r] : designed) {
            SCOPED_TRACE(name);
            const std::vector<LONG> expected = {scaled(r[0]), scaled(r[1]), scaled(r[0]) + scaled(r[2]),
                                                scaled(r[1]) + scaled(r[3])};
            EXPECT_EQ(layout.Controls.at(name), expected);
        }
        // The logo is drawn over all of its scaled size: its last pixels are the picture's
        // blue, not the window's colour around it.
        const COLORREF corner = PixelAt(form.imgQuorvel->Handle(), scaled(250) - 2, scaled(60) - 2);
        EXPECT_NE(corner, GetSysColor(COLOR_BTNFACE));
        EXPECT_GT(GetBValue(corner), GetRValue(corner));
        ExpectIconsFor(form, App().Handle(), dpi);
    }
}

TEST_F(ScalingTest, MovedFrom96To144DpiItIsLaidOutAsIfCreatedThere) {
    TformMain& at144 = OpenAt(144);
    const TLayout expected = LayoutOf(at144);
    RECT suggested;
    GetWindowRect(at144.Handle(), &suggested);
    OffsetRect(&suggested, 40, 30);

    Restart();
    TformMain& moved = OpenAt(96);
    ASSERT_NE(LayoutOf(moved), expected);
    SendMessageA(moved.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(LayoutOf(moved), expected);
    RECT now;
    GetWindowRect(moved.Handle(), &now);
    EXPECT_TRUE(EqualRect(&now, &suggested));
    EXPECT_EQ(moved.PixelsPerInch(), 144);
    ExpectIconsFor(moved, App().Handle(), 144);

    // And back: the layout of a window created at 96.
    Restart();
    const TLayout at96 = LayoutOf(OpenAt(96));
    GetWindowRect(Form().Handle(), &suggested);
    Restart();
    TformMain& back = OpenAt(144);
    SendMessageA(back.Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(LayoutOf(back), at96);
}

using testing_support::TSystemColours;

int PixelsOf(HWND window, COLORREF colour) {
    UpdateWindow(window);
    RECT area;
    GetClientRect(window, &area);
    HDC dc = GetDC(window);
    int count = 0;
    for (int y = 0; y < area.bottom; ++y)
        for (int x = 0; x < area.right; ++x) count += GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return count;
}

TEST_F(ScalingTest, SystemColoursChangedWhileOpenRepaintTheWindowAndTheButtons) {
    TformMain& form = OpenAt(96);
    const COLORREF face = RGB(0, 0, 0), text = RGB(255, 255, 0);  // as a high contrast scheme
    ASSERT_NE(GetSysColor(COLOR_BTNFACE), face);
    ASSERT_EQ(PixelsOf(form.btSpeak->Handle(), text), 0);
    {
        TSystemColours contrast({COLOR_BTNFACE, COLOR_BTNTEXT}, {face, text});
        // The window's background beside the logo, and the caption of a button.
        EXPECT_TRUE(PumpUntil([&] { return PixelAt(form.Handle(), 252, 30) == face; }));
        EXPECT_TRUE(PumpUntil([&] { return PixelsOf(form.btSpeak->Handle(), text) > 20; }));
        EXPECT_GT(PixelsOf(form.btSpeak->Handle(), face), PixelsOf(form.btSpeak->Handle(), text));
    }
    EXPECT_TRUE(PumpUntil([&] { return PixelAt(form.Handle(), 252, 30) == GetSysColor(COLOR_BTNFACE); }));
    EXPECT_TRUE(PumpUntil([&] { return PixelsOf(form.btSpeak->Handle(), text) == 0; }));
}

}  // namespace
