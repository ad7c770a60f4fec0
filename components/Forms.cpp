#include "Forms.h"

#include <algorithm>

#include "Application.h"
#include "FormReader.h"
#include "Utf8.h"

namespace {
struct TNamedValue {
    const char* Name;
    int Value;
};
// The values are system colour indices, not RGB values. WM_ERASEBKGND turns FColor into a brush at
// each erase, so a changed colour scheme needs no update of the stored value.
const TNamedValue KColors[] = {{"clBtnFace", COLOR_BTNFACE}, {"clWindow", COLOR_WINDOW},
                               {"clWindowText", COLOR_WINDOWTEXT}, {"clBtnText", COLOR_BTNTEXT}};
const TNamedValue KCharsets[] = {{"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"ANSI_CHARSET", ANSI_CHARSET},
                                 {"SYMBOL_CHARSET", SYMBOL_CHARSET}, {"OEM_CHARSET", OEM_CHARSET}};

// The table size is deduced from the array. A name that is not in the table throws instead of
// falling back to a default, so a misspelt description fails while it is loaded.
template <size_t N>
int NamedValue(const TNamedValue (&table)[N], const std::string& name) {
    for (const TNamedValue& entry : table)
        if (name == entry.Name) return entry.Value;
    throw Exception("Unknown value " + name);
}

// GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the value
// negative. It reports the state as of the message being handled, so it matches the key message in
// PreviewKey.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// Lays out every level of controls, also those whose parent kept its size.
void AlignAll(TWinControl& parent) {
    // The parent goes first, because its alignment may change the size of the nested parents that
    // are laid out next.
    parent.AlignControls();
    for (TControl* control : parent.Controls())
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) AlignAll(*windowed);
}

bool AnyDialogChar(TWinControl& parent, wchar_t key) {
    for (TControl* control : parent.Controls()) {
        if (control->DialogChar(key)) return true;
        if (auto* windowed = dynamic_cast<TWinControl*>(control); windowed && AnyDialogChar(*windowed, key))
            return true;
    }
    return false;
}
}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) { FVisible = false; }

TForm::~TForm() {
    if (Application) Application->FormDestroyed(this);
    // Owned components go first, in reverse order, while the form's window still exists.
    DetachFromOwner();
    // Cleared before the controls are deleted, so that a focus message arriving during the
    // teardown cannot lead RestoreFocus to a deleted control through this pointer.
    FActiveControl = nullptr;
    DestroyComponents();
}

void TForm::LoadFromResource(const std::string& resourceName) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, Wide(resourceName).c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!resource) throw Exception("Resource " + resourceName + " not found");
    HGLOBAL loaded = LoadResource(module, resource);
    const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!data) throw Exception("Resource " + resourceName + " cannot be loaded");
    LoadFromText(std::string(data, SizeofResource(module, resource)));
}

// The order matters: fields are bound before Loaded and OnCreate, so both can use them, and a
// registered field without a component of that name throws before any Loaded call. Scaling comes
// before CreateHandle, so the window is created at its final size.
void TForm::LoadFromText(const std::string& description) {
    const std::vector<TComponent*> created = ReadDescription(description, *this, FHandlers);
    for (auto& [name, assign] : FFields) {
        TComponent* component = FindComponent(name);
        if (!component) throw Exception("Component " + name + " not found in the description of " + Name());
        assign(component);
    }
    // The children finish loading in stored order and the form last, when everything it owns is
    // complete.
    for (TComponent* component : created) component->Loaded();
    Loaded();
    ScaleToDisplay();
    CreateHandle();
    // An exception from OnCreate is reported through the application and the form stays loaded
    // with its window. Without an application it goes on to the caller.
    try {
        if (OnCreate) OnCreate(this);
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(this);
    }
}

void TForm::ScaleToDisplay() { ScaleTo(Screen->PixelsPerInch()); }

// From the designed sizes each time, so a form moved to another DPI is laid out exactly as one
// created there.
void TForm::ScaleTo(int pixelsPerInch) {
    // Captured on the first call, before anything is scaled. A width of 333 designed at 96 DPI
    // becomes 500 at 144 and is 333 again back at 96; scaling from the current value instead would
    // pile up rounding errors.
    if (!FDesign) FDesign = TFormDesign{FClientWidth, FClientHeight, FWidth, FHeight, FFontHeight};
    FPixelsPerInch = pixelsPerInch;
    // A description without PixelsPerInch gets d equal to m, a factor of one, so its sizes are
    // taken as they stand.
    const int m = pixelsPerInch, d = FDesignPixelsPerInch > 0 ? FDesignPixelsPerInch : pixelsPerInch;
    FClientWidth = MulDiv(FDesign->ClientWidth, m, d);
    FClientHeight = MulDiv(FDesign->ClientHeight, m, d);
    // The outer size is scaled here if no client size was given. Otherwise CreateHandle derives it
    // from the scaled client size, since the frame does not grow by the same factor.
    if (!FClientWidth) FWidth = MulDiv(FDesign->Width, m, d);
    if (!FClientHeight) FHeight = MulDiv(FDesign->Height, m, d);
    FFontHeight = MulDiv(FDesign->FontHeight, m, d);
    // The components read from a description are all owned by the form, however deeply they are
    // nested, so this flat loop also reaches controls inside other controls.
    for (TComponent* component : Components())
        if (auto* control = dynamic_cast<TControl*>(component)) control->ScaleBy(m, d);
}

// The window moved to a display of another DPI: fonts, positions and sizes are scaled anew,
// the anchors' distances with them, and the window takes the rectangle the system suggests.
void TForm::ChangePixelsPerInch(int pixelsPerInch, const RECT& suggested) {
    if (pixelsPerInch > 0 && pixelsPerInch != FPixelsPerInch) {
        ScaleTo(pixelsPerInch);
        TFontHandle previous = std::move(FFont);  // in use by the controls until they have the new one
        CreateFormFont();
        for (TComponent* component : Components()) {
            auto* control = dynamic_cast<TControl*>(component);
            if (!control || !control->HandleAllocated()) continue;
            SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(Font()), FALSE);
            control->FontChanged();
            if (TWinControl* parent = control->Parent()) {
                const SIZE design = parent->DesignClientSize();
                control->CaptureAnchors(design.cx, design.cy);
            }
        }
    }
    UpdateIcons();
    SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    AlignAll(*this);
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm::CreateFormFont() {
    FFont.Reset(::CreateFontW(FFontHeight, 0, 0, 0, FFontBold ? FW_BOLD : FW_NORMAL, FFontItalic, FFontUnderline,
                              FFontStrikeOut, static_cast<DWORD>(FFontCharset), OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                              Wide(FFontName).c_str()));
}

void TForm::CreateParams(TCreateParams& params) {
    params.WindowClass = RegisterControlClass(L"LirratoForm", CS_DBLCLKS, Application ? Application->Icon() : nullptr);
    params.Style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN | FBorderStyle | FBorderIcons;
}

void TForm::CreateHandle() {
    if (!HandleAllocated()) {
        CreateFormFont();
        if (FClientWidth || FClientHeight) {
            TCreateParams params;
            CreateParams(params);
            RECT frame{0, 0, FClientWidth, FClientHeight};
            AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
            FWidth = frame.right - frame.left;
            FHeight = frame.bottom - frame.top;
        }
        CreateWindowFromParams(Application ? Application->Handle() : nullptr, FLeft, FTop, FWidth, FHeight);
        UpdateIcons();
        CreateChildHandles();
        InitKeyboardCues();
    }
    CreateChildHandles();
    AlignControls();
}

// The icons drawn for the DPI the form is laid out for; the main form's are also those of the
// application window, which carries the taskbar button.
void TForm::UpdateIcons() {
    if (!Application) return;
    Application->SetWindowIcons(Handle(), FPixelsPerInch);
    if (!Application->MainForm() || Application->MainForm() == this)
        Application->SetWindowIcons(Application->Handle(), FPixelsPerInch);
}

// Without the keyboard cues setting, the underlines stay hidden until Alt is pressed.
void TForm::InitKeyboardCues() {
    SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(KeyboardCuesShown() ? UIS_CLEAR : UIS_SET, UISF_HIDEACCEL), 0);
}

// Gives the size the anchors are measured against. A client size from the description wins even
// after the window was resized; without one, the real client area is used once the window exists.
// GetClientRect puts left and top at zero, so right and bottom are the size.
SIZE TForm::DesignClientSize() const {
    if (FClientWidth || FClientHeight || !HandleAllocated()) return {FClientWidth, FClientHeight};
    RECT client;
    GetClientRect(Handle(), &client);
    return {client.right, client.bottom};
}

// Once the window exists this is the live width, which shrinks while a vertical scroll bar shows;
// before that it is the stored one.
int TForm::ClientWidth() const {
    if (!HandleAllocated()) return FClientWidth;
    RECT client;
    GetClientRect(Handle(), &client);
    return client.right;
}

int TForm::ClientHeight() const {
    if (!HandleAllocated()) return FClientHeight;
    RECT client;
    GetClientRect(Handle(), &client);
    return client.bottom;
}

void TForm::SetClientSize(int width, int height) {
    if (!HandleAllocated()) {
        FClientWidth = width;
        FClientHeight = height;
        return;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE)) & ~(WS_HSCROLL | WS_VSCROLL);
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE)));
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
    FVisible = true;
    CreateHandle();
    // FWindowState holds the state requested or last seen while visible, so a form hidden while
    // maximized comes back maximized.
    const int command = FWindowState == wsMaximized   ? SW_SHOWMAXIMIZED
                        : FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                                                      : SW_SHOWNORMAL;
    ShowWindow(Handle(), command);
    BringWindowToTop(Handle());
}

void TForm::Hide() {
    FVisible = false;
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
}

void TForm::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

// A hidden form answers with the remembered state, the one Show will apply, because its window may
// not have taken that state yet.
TWindowState TForm::WindowState() const {
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return FWindowState;
    if (IsIconic(Handle())) return wsMinimized;
    if (IsZoomed(Handle())) return wsMaximized;
    return wsNormal;
}

// On a hidden form the state is just remembered; ShowWindow here would make the form visible.
void TForm::SetWindowState(TWindowState state) {
    FWindowState = state;
    if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
    ShowWindow(Handle(), state == wsMaximized ? SW_MAXIMIZE : state == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
}

void TForm::Close() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    Hide();
}

// Picks the active control if it can take the focus, then the first control in tab order, then the
// form itself. In the last case nothing is done if the form already has the focus, as when this
// runs from WM_SETFOCUS.
void TForm::RestoreFocus() {
    if (!HandleAllocated()) return;
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (!target) {
        std::vector<TWinControl*> order;
        TabOrderList(order);
        if (!order.empty()) target = order.front();
    }
    if (target)
        target->SetFocus();
    else if (GetFocus() != Handle())
        ::SetFocus(Handle());
}

void TForm::SelectNext(bool forward) {
    std::vector<TWinControl*> order;
    TabOrderList(order);
    if (order.empty()) return;
    TControl* focused = FromHandle(GetFocus());
    auto current = std::find(order.begin(), order.end(), focused);
    size_t index = 0;
    if (current != order.end()) {
        const size_t at = static_cast<size_t>(current - order.begin());
        // Wraps at both ends. With three controls, going back from index 0 gives (0 + 3 - 1) % 3 =
        // 2; the size is added first because the index is unsigned and would wrap below zero.
        index = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
    } else if (!forward) {
        // If the focus is on none of the listed controls, going back starts at the last one and
        // going forward at the first.
        index = order.size() - 1;
    }
    order[index]->SetFocus();
}

bool TForm::IsShortCut(TShortCut shortCut) {
    // Zero means no shortcut. Without this test it would match the first action whose shortcut is
    // zero.
    if (!shortCut) return false;
    for (TComponent* component : Components())
        if (auto* action = dynamic_cast<TAction*>(component); action && action->ShortCut() == shortCut)
            return action->Execute();
    return false;
}

bool TForm::DialogChar(wchar_t key) { return AnyDialogChar(*this, key); }

bool TForm::PreviewKey(TControl* target, UINT message, WPARAM key) {
    auto* windowed = dynamic_cast<TWinControl*>(target);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Alt shows the mnemonics' underlines from then on, whatever the keyboard cues setting.
        if (key == VK_MENU) SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
        if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
        TShortCut shortCut = static_cast<TShortCut>(key & 0xFF);
        if (KeyDown(VK_SHIFT)) shortCut |= scShift;
        if (KeyDown(VK_CONTROL)) shortCut |= scCtrl;
        if (KeyDown(VK_MENU)) shortCut |= scAlt;
        if (IsShortCut(shortCut)) return true;
        if (message == WM_KEYDOWN && key == VK_TAB && !(shortCut & (scCtrl | scAlt)) &&
            !(windowed && windowed->WantsTab())) {
            SelectNext(!(shortCut & scShift));
            return true;
        }
        return false;
    }
    case WM_CHAR:
        // A tab or a line break (typed, or Ctrl+I, Ctrl+M) that the control does not take.
        if (windowed && windowed->WantsChars())
            return (key == '\t' && !windowed->WantsTab()) || (key == '\r' && !windowed->WantsReturns());
        return DialogChar(static_cast<wchar_t>(key));
    case WM_SYSCHAR:
        return DialogChar(static_cast<wchar_t>(key));
    }
    return false;
}

void TForm::AlignControls() {
    // Showing or hiding a bar changes the client area, which sends WM_SIZE and leads back here.
    // The flag stops that inner call from starting UpdateScrollBars again, while the alignment
    // below still runs for it.
    if (!FUpdatingScroll) UpdateScrollBars();
    TWinControl::AlignControls();
}

// Auto-scroll: a bar shows while the client area is smaller than the extent of the visible
// controls that keep their distance to that side's start edge and not to its end edge.
void TForm::UpdateScrollBars() {
    if (!HandleAllocated()) return;
    FUpdatingScroll = true;
    HWND window = Handle();
    int horzRange = 0, vertRange = 0;
    if (FAutoScroll) {
        for (TControl* control : Controls()) {
            if (!control->Visible()) continue;
            const TAnchors a = control->Anchors();
            if ((a & akLeft) && !(a & akRight)) horzRange = std::max(horzRange, control->Left() + control->Width());
            if ((a & akTop) && !(a & akBottom)) vertRange = std::max(vertRange, control->Top() + control->Height());
        }
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    RECT client;
    GetClientRect(window, &client);
    const int fullWidth = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    const int fullHeight = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    bool horz = false, vert = false;
    for (int pass = 0; pass < 3; ++pass) {  // one bar narrows the room for the other
        horz = fullWidth - (vert ? barWidth : 0) < horzRange;
        vert = fullHeight - (horz ? barHeight : 0) < vertRange;
    }
    const int width = fullWidth - (vert ? barWidth : 0), height = fullHeight - (horz ? barHeight : 0);
    FScrollPos.x = horz ? std::clamp<int>(FScrollPos.x, 0, horzRange - width) : 0;
    FScrollPos.y = vert ? std::clamp<int>(FScrollPos.y, 0, vertRange - height) : 0;
    ShowScrollBar(window, SB_HORZ, horz);
    ShowScrollBar(window, SB_VERT, vert);
    const auto setBar = [window](int bar, int range, int page, int position) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = range - 1;
        info.nPage = static_cast<UINT>(page);
        info.nPos = position;
        SetScrollInfo(window, bar, &info, TRUE);
    };
    if (horz) setBar(SB_HORZ, horzRange, width, FScrollPos.x);
    if (vert) setBar(SB_VERT, vertRange, height, FScrollPos.y);
    FUpdatingScroll = false;
}

void TForm::ScrollBy(int bar, WPARAM request) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(Handle(), bar, &info)) return;
    int position = info.nPos;
    const int page = static_cast<int>(info.nPage);
    switch (LOWORD(request)) {
    case SB_LINEUP: position -= 8; break;
    case SB_LINEDOWN: position += 8; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    // nTrackPos has the full 32 bits, while the position in the message is cut to 16.
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = info.nMin; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    // The inner max keeps the upper limit from falling below nMin when the page is larger than the
    // range, since clamp needs ordered limits.
    position = std::clamp(position, info.nMin, std::max(info.nMin, info.nMax - page + 1));
    (bar == SB_HORZ ? FScrollPos.x : FScrollPos.y) = position;
    SetScrollPos(Handle(), bar, position, TRUE);
    // Calls the base alignment directly: scrolling moves the controls but leaves the ranges alone,
    // so the bars need not be worked out again.
    TWinControl::AlignControls();
}

LRESULT TForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        Close();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == this) {
            Application->Minimize();
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(Handle(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(FColor));
        return 1;
    }
    case WM_SIZE:
        if (IsWindowVisible(Handle()))
            FWindowState = wParam == SIZE_MINIMIZED ? wsMinimized : wParam == SIZE_MAXIMIZED ? wsMaximized : wsNormal;
        AlignControls();
        return 0;
    case WM_CHANGEUISTATE:
        // A top-level window updates itself and its children, on Wine as on Windows.
        SendMessageW(Handle(), WM_UPDATEUISTATE, wParam, lParam);
        return 0;
    case WM_DPICHANGED:
        ChangePixelsPerInch(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // Colours are read when painting: everything is painted again with the new ones.
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        ScrollBy(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            RestoreFocus();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus();
        return 0;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// Called for one property of the description at a time, before the window exists. Most values are
// therefore just stored for ScaleTo, CreateFormFont and CreateParams, and a name not listed here
// goes to the base class.
bool TForm::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "ClientWidth") FClientWidth = value.AsInteger();
    else if (name == "ClientHeight") FClientHeight = value.AsInteger();
    else if (name == "PixelsPerInch") FDesignPixelsPerInch = value.AsInteger();
    else if (name == "TextHeight") value.AsInteger();  // implied by the font
    else if (name == "Color") FColor = NamedValue(KColors, value.AsIdent());
    else if (name == "Font.Name") FFontName = value.AsString();
    else if (name == "Font.Height") FFontHeight = value.AsInteger();
    else if (name == "Font.Charset") FFontCharset = NamedValue(KCharsets, value.AsIdent());
    else if (name == "Font.Color") NamedValue(KColors, value.AsIdent());
    else if (name == "Font.Style") {
        // The set replaces the whole style: [fsBold] after an earlier [fsItalic] leaves bold
        // alone, and an empty set gives a plain font.
        FFontBold = FFontItalic = FFontUnderline = FFontStrikeOut = false;
        for (const std::string& style : value.AsSet()) {
            if (style == "fsBold") FFontBold = true;
            else if (style == "fsItalic") FFontItalic = true;
            else if (style == "fsUnderline") FFontUnderline = true;
            else if (style == "fsStrikeOut") FFontStrikeOut = true;
            else throw Exception("Unknown font style " + style);
        }
    } else if (name == "BorderStyle") {
        const std::string& style = value.AsIdent();
        if (style == "bsSizeable") FBorderStyle = WS_THICKFRAME;
        else if (style == "bsSingle" || style == "bsDialog") FBorderStyle = WS_BORDER;
        else throw Exception("Unknown border style " + style);
    } else if (name == "BorderIcons") {
        // Starts from none, so the description must list every icon that the window is to have.
        FBorderIcons = 0;
        for (const std::string& icon : value.AsSet()) {
            if (icon == "biSystemMenu") FBorderIcons |= WS_SYSMENU;
            else if (icon == "biMinimize") FBorderIcons |= WS_MINIMIZEBOX;
            else if (icon == "biMaximize") FBorderIcons |= WS_MAXIMIZEBOX;
            else throw Exception("Unknown border icon " + icon);
        }
    } else if (name == "AutoScroll") FAutoScroll = value.AsBoolean();
    else if (name == "Visible") FVisible = value.AsBoolean();
    else if (name == "OnCreate") OnCreate = reader.Handler<TNotifyEvent>(value);
    else if (name == "OnClose") OnClose = reader.Handler<TCloseEvent>(value);
    else if (name == "OnCloseQuery") OnCloseQuery = reader.Handler<TCloseQueryEvent>(value);
    else return TWinControl::SetProperty(name, value, reader);
    return true;
}

// Every kind of component may sit on a form; controls among them get the form as parent.
bool TForm::ReadChild(TComponent* child) {
    // The base class's answer is dropped, so a child it turns down is still accepted by the form.
    TWinControl::ReadChild(child);
    return true;
}
