#include "ExtCtrls.h"

#include <oleacc.h>

#include "Properties.h"
#include "Resample.h"

void TImage::CreateParams(TCreateParams& params) {
    TControl::CreateParams(params);
    params.WindowClass = RegisterControlClass(L"LirratoImage", CS_DBLCLKS);
}

void TImage::LoadJpeg(const std::vector<unsigned char>& data) {
    FPicture = DecodeJpeg(data.data(), data.size());
    // Shown compares only sizes, so a new picture shown at the old size would otherwise keep the
    // old pixels.
    FShown = {};
    AdjustSize();
    Invalidate();
}

long TImage::AccessibleRole() const { return OnClick ? ROLE_SYSTEM_LINK : ROLE_SYSTEM_GRAPHIC; }

// The picture's pixels are designed ones: with the form it scales from 96 pixels per inch.
void TImage::AdjustSize() {
    // A picture 200 pixels wide at a scale of 144/96 gets a width of 300.
    if (FAutoSize && FPicture.Width > 0)
        SetBounds(FLeft, FTop, MulDiv(FPicture.Width, FScaleM, FScaleD), MulDiv(FPicture.Height, FScaleM, FScaleD));
}

void TImage::ScaleBy(int m, int d) {
    // The base class sets the designed bounds first; AdjustSize then replaces the size but keeps
    // the scaled position.
    TControl::ScaleBy(m, d);
    FScaleM = m;
    FScaleD = d;
    AdjustSize();
}

const TDecodedImage& TImage::Shown(int width, int height) {
    if (width == FPicture.Width && height == FPicture.Height) return FPicture;
    if (FShown.Width != width || FShown.Height != height) FShown = Resized(FPicture, width, height);
    return FShown;
}

LRESULT TImage::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT area;
        GetClientRect(Handle(), &area);
        FillRect(dc, &area, GetSysColorBrush(BackgroundColor()));
        if (FPicture.Width > 0 && area.right > 0 && area.bottom > 0) {
            // Sized to the picture at the form's scale, or as the description placed it.
            const TDecodedImage& shown = FAutoSize ? Shown(area.right, area.bottom) : FPicture;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = shown.Width;
            info.bmiHeader.biHeight = -shown.Height;  // top-down rows
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(shown.Width), static_cast<DWORD>(shown.Height), 0, 0, 0,
                              static_cast<UINT>(shown.Height), shown.Pixels.data(), &info, DIB_RGB_COLORS);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDBLCLK:
        return 0;  // the second press of a double-click: its first press already makes the click
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(Handle());
        return 0;
    case WM_CAPTURECHANGED:
        FPressed = false;  // a press whose capture was taken away is over
        return 0;
    case WM_LBUTTONUP: {
        if (!FPressed) return 0;
        FPressed = false;
        ReleaseCapture();
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT area;
        GetClientRect(Handle(), &area);
        if (PtInRect(&area, at)) Click();
        return 0;
    }
    }
    return TControl::WndProc(message, wParam, lParam);
}

bool TImage::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Picture.Data") {
        FPicture = DecodeJpeg(value.AsBinary().data(), value.AsBinary().size());
        FShown = {};
        AdjustSize();
    } else if (name == "AutoSize") {
        FAutoSize = value.AsBoolean();
        // AutoSize and the picture may come in either sequence, so both branches adjust the size.
        AdjustSize();
    } else return TControl::SetProperty(name, value, reader);
    return true;
}
