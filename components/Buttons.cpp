/*
 * Draws a push button by itself and turns mouse messages or its mnemonic into Click. WndProc keeps
 * the flags FMouseIn and FPressed and asks for a repaint when they change; Paint only reads them,
 * so the look follows from the state. A press captures the mouse, and the click is made on release
 * if the pointer is then inside. Messages not finished here go on to TControl::WndProc.
 */
#include "Buttons.h"

#include <oleacc.h>

#include "Properties.h"
#include "StdActns.h"
#include "Utf8.h"

void TSpeedButton::CreateParams(TCreateParams& params) {
    TControl::CreateParams(params);
    // CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which WndProc swallows; without it a
    // double-click would arrive as two presses and click twice. The redraw styles repaint the
    // whole button on a resize, as the caption is centred.
    params.WindowClass = RegisterControlClass(L"LirratoSpeedButton", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
}

bool TSpeedButton::DialogChar(wchar_t key) {
    if (!IsAccel(key, Caption()) || !HandleAllocated() || !IsWindowVisible(Handle()) || !IsWindowEnabled(Handle()))
        return false;
    Click();
    return true;
}

long TSpeedButton::AccessibleRole() const {
    return dynamic_cast<TBrowseURL*>(Action()) ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_PUSHBUTTON;
}

void TSpeedButton::SetEnabled(bool enabled) {
    // Cleared before the base repaints, so a button disabled in mid-press neither clicks on
    // release nor comes back looking pressed.
    if (!enabled) FMouseIn = FPressed = false;
    TControl::SetEnabled(enabled);
}

void TSpeedButton::Paint(HDC dc) {
    RECT area;
    GetClientRect(Handle(), &area);
    FillRect(dc, &area, GetSysColorBrush(BackgroundColor()));
    // A flat button at rest has no frame. Pressed with the pointer dragged off, it shows raised:
    // letting go there does not click.
    if (Enabled() && (FPressed || FMouseIn || !FFlat))
        DrawEdge(dc, &area, FPressed && FMouseIn ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    HGDIOBJ previousFont = SelectObject(dc, FontHandle() ? FontHandle() : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (FHideMnemonic) format |= DT_HIDEPREFIX;
    if (FPressed && FMouseIn) OffsetRect(&area, 1, 1);
    const std::wstring caption = Wide(Caption());
    if (Enabled()) {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawTextW(dc, caption.c_str(), -1, &area, format);
    } else {
        // The embossed grey of a disabled caption.
        RECT light = area;
        OffsetRect(&light, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextW(dc, caption.c_str(), -1, &light, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, caption.c_str(), -1, &area, format);
    }
    SelectObject(dc, previousFont);
}

LRESULT TSpeedButton::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        Paint(dc);
        EndPaint(Handle(), &paint);
        return 0;
    }
    // Paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_UPDATEUISTATE:
        // Kept here too: Wine's windows do not answer WM_QUERYUISTATE.
        if (HIWORD(wParam) & UISF_HIDEACCEL) {
            const WORD action = LOWORD(wParam);
            const bool hide = action == UIS_SET || (action == UIS_INITIALIZE && !KeyboardCuesShown());
            if (hide != FHideMnemonic) {
                FHideMnemonic = hide;
                Invalidate();
            }
        }
        break;
    case WM_MOUSEMOVE: {
        // The halves are signed: under capture the pointer can be left of the button, and 0xFFFB
        // must read as -5, not 65531.
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT area;
        GetClientRect(Handle(), &area);
        const bool inside = PtInRect(&area, at);
        if (inside != FMouseIn) {
            FMouseIn = inside;
            if (inside) {
                // Tracking ends with each WM_MOUSELEAVE, so it is asked for anew on entry.
                TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Handle(), 0};
                TrackMouseEvent(&track);
            }
            Invalidate();
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        FMouseIn = false;
        Invalidate();
        return 0;
    case WM_LBUTTONDBLCLK:
        return 0;  // the second press of a double-click: its first press already makes the click
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(Handle());
        Invalidate();
        return 0;
    case WM_LBUTTONUP: {
        if (!FPressed) return 0;
        // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED at once, and that case
        // would otherwise treat this release as a lost press.
        FPressed = false;
        ReleaseCapture();
        Invalidate();
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT area;
        GetClientRect(Handle(), &area);
        if (PtInRect(&area, at)) Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (FPressed) {
            FPressed = false;
            Invalidate();
        }
        return 0;
    }
    return TControl::WndProc(message, wParam, lParam);
}

bool TSpeedButton::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Flat") FFlat = value.AsBoolean();
    else return TControl::SetProperty(name, value, reader);
    return true;
}
