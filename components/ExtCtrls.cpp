#include "ExtCtrls.h"

#include "Properties.h"

void TImage::CreateParams(TCreateParams& params) {
    TControl::CreateParams(params);
    params.WindowClass = RegisterControlClass("LirratoImage", 0);
}

void TImage::LoadJpeg(const std::vector<unsigned char>& data) {
    FPicture = DecodeJpeg(data.data(), data.size());
    AdjustSize();
    Invalidate();
}

void TImage::AdjustSize() {
    if (FAutoSize && FPicture.Width > 0) SetBounds(FLeft, FTop, FPicture.Width, FPicture.Height);
}

// The picture keeps its own size: only the place scales.
void TImage::ScaleBy(int m, int d) {
    TControl::ScaleBy(m, d);
    AdjustSize();
}

LRESULT TImage::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Handle(), &paint);
        RECT area;
        GetClientRect(Handle(), &area);
        FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
        if (FPicture.Width > 0) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = FPicture.Width;
            info.bmiHeader.biHeight = -FPicture.Height;  // top-down rows
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(FPicture.Width), static_cast<DWORD>(FPicture.Height), 0,
                              0, 0, static_cast<UINT>(FPicture.Height), FPicture.Pixels.data(), &info,
                              DIB_RGB_COLORS);
        }
        EndPaint(Handle(), &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        FPressed = true;
        SetCapture(Handle());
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
        AdjustSize();
    } else if (name == "AutoSize") {
        FAutoSize = value.AsBoolean();
        AdjustSize();
    } else return TControl::SetProperty(name, value, reader);
    return true;
}
