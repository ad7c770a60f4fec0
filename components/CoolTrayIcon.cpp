#include "CoolTrayIcon.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "Application.h"
#include "Dpi.h"
#include "Forms.h"
#include "Utf8.h"
#include "Menus.h"
#include "Properties.h"

namespace {
// Posted to the tray's own window: the owner's window was shown / may exist by now.
const UINT KBringToFrontMessage = WM_APP + 0x2C02;
const UINT KWatchOwnerMessage = WM_APP + 0x2C03;

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Reads two bytes, low byte first: 0x20 0x01 gives 0x0120, or 288. Nothing is checked here, so
// callers must make sure that at + 1 lies inside the data.
unsigned ReadWord(const std::vector<unsigned char>& data, size_t at) { return data[at] | (data[at + 1] << 8); }

unsigned long ReadLong(const std::vector<unsigned char>& data, size_t at) {
    return ReadWord(data, at) | (static_cast<unsigned long>(ReadWord(data, at + 2)) << 16);
}

struct TIconImage {
    int Width, Height, Bits;
    size_t Offset, Size;
};

// The directory of an icon file, each entry checked against the file's bounds.
std::vector<TIconImage> ReadIconDirectory(const std::vector<unsigned char>& file) {
    const auto invalid = [] { return Exception("Invalid icon file"); };
    // The six header bytes are a zero word, the type (1 for icons) and the number of images.
    if (file.size() < 6 || ReadWord(file, 0) != 0 || ReadWord(file, 2) != 1) throw invalid();
    const size_t count = ReadWord(file, 4);
    // Each directory entry takes 16 bytes, so two images need at least 6 + 32 = 38 bytes. This
    // check is what lets the loop read its entries without further tests.
    if (6 + 16 * count > file.size()) throw invalid();
    std::vector<TIconImage> images;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        TIconImage image{};
        // A size byte can't hold 256, so the format writes it as 0.
        image.Width = file[entry] ? file[entry] : 256;
        image.Height = file[entry + 1] ? file[entry + 1] : 256;
        image.Bits = static_cast<int>(ReadWord(file, entry + 6));
        image.Size = ReadLong(file, entry + 8);
        image.Offset = ReadLong(file, entry + 12);
        // The offset is tested before the subtraction, which therefore can't wrap below zero.
        // Comparing Offset + Size with the file size instead could overflow where size_t has 32
        // bits. The minimum of 8 bytes also covers the PNG test below.
        if (image.Size < 8 || image.Offset > file.size() || image.Size > file.size() - image.Offset) throw invalid();
        if (!image.Bits) {
            // Not in the directory: PNG images are 32-bit, others say it in their header.
            const bool png = file[image.Offset] == 0x89 && file[image.Offset + 1] == 'P';
            image.Bits = png ? 32 : image.Size >= 16 ? static_cast<int>(ReadWord(file, image.Offset + 14)) : 0;
        }
        images.push_back(image);
    }
    return images;
}
}  // namespace

// Distance is the sum of the width and height differences, and colour depth only decides between
// equal distances. For 16 x 16 and the entries 32 x 32 at 32 bits, 16 x 16 at 4 and 16 x 16 at 32,
// the distances are 32, 0 and 0, so index 2 wins. On a full tie the earlier entry stays.
int BestIconImage(const std::vector<unsigned char>& iconFile, int width, int height) {
    const std::vector<TIconImage> images = ReadIconDirectory(iconFile);
    int best = -1;
    int bestDistance = 0, bestBits = 0;
    for (size_t i = 0; i < images.size(); ++i) {
        const TIconImage& image = images[i];
        const int distance = std::abs(image.Width - width) + std::abs(image.Height - height);
        if (best < 0 || distance < bestDistance || (distance == bestDistance && image.Bits > bestBits)) {
            best = static_cast<int>(i);
            bestDistance = distance;
            bestBits = image.Bits;
        }
    }
    return best;
}

TCoolTrayIcon::TCoolTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    // The window is made first because ShellNotify names it to the shell and Loaded posts to it.
    FHandle = AllocateHWnd([this](TMessage& message) { WndMethod(message); });
}

TCoolTrayIcon::~TCoolTrayIcon() {
    // The shell knows the icon by this window and its id, so the icon goes while the window still
    // exists. The subclass is taken off as well because it holds a pointer to this object.
    RemoveIcon();
    UnwatchOwnerWindow();
    DeallocateHWnd(FHandle);
}

void TCoolTrayIcon::SetIconFile(const std::vector<unsigned char>& iconFile) {
    TIconHandle icon;
    if (!iconFile.empty()) {
        // The notification area shows small icons: the image drawn for the small size of the
        // display's DPI, not a big one that the shell would shrink.
        const int dpi = Screen->PixelsPerInch();
        const int width = MetricForDpi(SM_CXSMICON, dpi), height = MetricForDpi(SM_CYSMICON, dpi);
        const int index = BestIconImage(iconFile, width, height);
        if (index >= 0) {
            // The index counts entries in directory order, so it fits this second reading of the
            // same bytes.
            const TIconImage image = ReadIconDirectory(iconFile)[static_cast<size_t>(index)];
            icon.Reset(CreateIconFromResourceEx(const_cast<PBYTE>(iconFile.data() + image.Offset),
                                                static_cast<DWORD>(image.Size), TRUE, 0x00030000, width, height,
                                                LR_DEFAULTCOLOR));
            // Thrown before FIcon is assigned, so a failed load leaves the former picture in
            // place.
            if (!icon) throw Exception("Invalid icon image");
        }
    }
    FIcon = std::move(icon);
    UpdateIcon();
}

void TCoolTrayIcon::SetIconVisible(bool visible) {
    FIconVisible = visible;
    // While loading, only the wish is stored; Loaded adds the icon once the hint and picture have
    // been read too.
    if (Loading()) return;
    if (visible) AddIcon();
    else RemoveIcon();
}

void TCoolTrayIcon::SetHint(const std::string& hint) {
    FHint = hint;
    UpdateIcon();
}

void TCoolTrayIcon::SetShowHint(bool show) {
    FShowHint = show;
    UpdateIcon();
}

bool TCoolTrayIcon::ShellNotify(DWORD command) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = FHandle;
    data.uID = KIconId;
    if (command != NIM_DELETE) {
        data.uFlags = NIF_MESSAGE;
        data.uCallbackMessage = KCallbackMessage;
        if (FIcon) {
            data.uFlags |= NIF_ICON;
            data.hIcon = FIcon.Get();
        }
        // Without a hint the icon gets no tip at all; a tip given before is emptied.
        const bool tip = FShowHint && !FHint.empty();
        if (tip || (command == NIM_MODIFY && FTipGiven)) {
            data.uFlags |= NIF_TIP;
            if (tip) {
                const std::wstring hint = Wide(FHint);
                size_t length = std::min(hint.size(), std::size(data.szTip) - 1);
                if (length < hint.size() && IS_HIGH_SURROGATE(hint[length - 1])) --length;  // no half pair
                hint.copy(data.szTip, length);
            }
        }
        FTipGiven = tip;
    }
    return Shell_NotifyIconW(command, &data) != FALSE;
}

void TCoolTrayIcon::AddIcon() {
    if (FIconShown) {
        UpdateIcon();
        return;
    }
    // A refused add leaves the flag false, so a later SetIconVisible(true) or a restart of the
    // taskbar tries again.
    FIconShown = ShellNotify(NIM_ADD);
}

void TCoolTrayIcon::RemoveIcon() {
    if (FIconShown) ShellNotify(NIM_DELETE);
    FIconShown = false;
}

void TCoolTrayIcon::UpdateIcon() {
    if (FIconShown) ShellNotify(NIM_MODIFY);
}

void TCoolTrayIcon::Loaded() {
    TComponent::Loaded();
    if (FIconVisible) AddIcon();
    // A form loads its components before its own window exists: watch it once it does.
    WatchOwnerWindow();
    if (!FWatchedWindow) PostMessageW(FHandle, KWatchOwnerMessage, 0, 0);
}

void TCoolTrayIcon::WndMethod(TMessage& message) {
    if (message.Msg == KCallbackMessage) {
        if (message.WParam == KIconId) MouseMessage(LOWORD(message.LParam));
    } else if (message.Msg == TaskbarCreatedMessage()) {
        // The shell starts with an empty notification area.
        FIconShown = false;
        if (FIconVisible && !Loading()) AddIcon();
    } else if (message.Msg == KBringToFrontMessage) {
        BringMainWindowToFront();
    } else if (message.Msg == KWatchOwnerMessage) {
        WatchOwnerWindow();
        BringMainWindowToFront();  // it may have been shown before it was watched
    } else {
        message.Result = DefWindowProcW(FHandle, message.Msg, message.WParam, message.LParam);
    }
}

void TCoolTrayIcon::MouseMessage(UINT mouseMessage) {
    if (!FEnabled) return;
    switch (mouseMessage) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:  // a second press soon after the first is still a press
        PopupAtCursor();
        break;
    case WM_LBUTTONDOWN:
        if (FLeftPopup) PopupAtCursor();
        break;
    case WM_LBUTTONDBLCLK:
        if (OnDblClick) OnDblClick(this);
        break;
    }
}

void TCoolTrayIcon::PopupAtCursor() {
    if (!FPopupMenu || !FPopupMenu->AutoPopup()) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    FPopupMenu->Popup(cursor.x, cursor.y, FHandle);
}

void TCoolTrayIcon::WatchOwnerWindow() {
    auto* control = dynamic_cast<TWinControl*>(Owner());
    // An existing watch is kept, so calling this again from the posted message is harmless.
    if (FWatchedWindow || !control || !control->HandleAllocated()) return;
    // The object's address serves as the subclass id, so several tray icons can watch the same
    // window and each removes only its own entry.
    if (SetWindowSubclass(control->Handle(), &TCoolTrayIcon::OwnerSubclassProc, reinterpret_cast<UINT_PTR>(this),
                          reinterpret_cast<DWORD_PTR>(this)))
        FWatchedWindow = control->Handle();
}

void TCoolTrayIcon::UnwatchOwnerWindow() {
    if (FWatchedWindow)
        RemoveWindowSubclass(FWatchedWindow, &TCoolTrayIcon::OwnerSubclassProc, reinterpret_cast<UINT_PTR>(this));
    FWatchedWindow = nullptr;
}

LRESULT CALLBACK TCoolTrayIcon::OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  UINT_PTR id, DWORD_PTR data) {
    auto* self = reinterpret_cast<TCoolTrayIcon*>(data);
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) {
        // Once the showing is complete, not in the middle of it.
        PostMessageW(self->FHandle, KBringToFrontMessage, 0, 0);
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &TCoolTrayIcon::OwnerSubclassProc, id);
        self->FWatchedWindow = nullptr;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

TForm* TCoolTrayIcon::GuardedMainForm() const {
    if (!dynamic_cast<TWinControl*>(Owner()) || !Application) return nullptr;
    return Application->MainForm();
}

void TCoolTrayIcon::BringMainWindowToFront() {
    TForm* main = GuardedMainForm();
    // The message was posted, so the window may have been hidden again meanwhile. The owner's
    // window must also be the main form's; showing another form doesn't pull the main one forward.
    if (!main || !main->HandleAllocated() || main->Handle() != FWatchedWindow || !IsWindowVisible(main->Handle()))
        return;
    SetForegroundWindow(main->Handle());
}

void TCoolTrayIcon::ShowMainWindow() {
    TForm* main = GuardedMainForm();
    if (!main) return;
    // Restoring the application would show its hidden owned windows in the normal state, so a
    // window that was maximized is shown, maximized, first.
    if (main->WindowState() == wsMaximized) main->SetVisible(true);
    Application->Restore();
    // Runs after Restore, so it only affects a form that is still minimized then.
    if (main->WindowState() == wsMinimized) main->SetWindowState(wsNormal);
    main->SetVisible(true);
    if (main->HandleAllocated()) SetForegroundWindow(main->Handle());
}

void TCoolTrayIcon::HideMainWindow() {
    TForm* main = GuardedMainForm();
    if (!main) return;
    main->SetVisible(false);
    // A minimized window counts as visible; hidden, it keeps its minimized state.
    HWND application = Application->Handle();
    if (IsWindowVisible(application)) ShowWindow(application, SW_HIDE);
}

bool TCoolTrayIcon::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Icon.Data") SetIconFile(value.AsBinary());
    else if (name == "IconVisible") SetIconVisible(value.AsBoolean());
    // Read and dropped: the icon never changes and never minimizes the window by itself.
    else if (name == "IconIndex" || name == "CycleInterval") value.AsInteger();
    else if (name == "CycleIcons" || name == "MinimizeToTray" || name == "WantEnterExitEvents") value.AsBoolean();
    else if (name == "Hint") SetHint(value.AsString());
    else if (name == "ShowHint") SetShowHint(value.AsBoolean());
    else if (name == "Enabled") FEnabled = value.AsBoolean();
    else if (name == "LeftPopup") FLeftPopup = value.AsBoolean();
    else if (name == "PopupMenu") reader.ReferenceTo<TPopupMenu>(value, [this](TPopupMenu* menu) { FPopupMenu = menu; });
    else if (name == "OnDblClick") OnDblClick = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}
