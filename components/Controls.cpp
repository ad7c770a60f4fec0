/*
 * Ties each control object to a window and keeps the two in step. Setters store the value in the
 * object and, once a window exists, pass it on; CreateHandle later builds the window from the
 * stored values, so properties can be set before or after. Messages enter through OwnWndProc or
 * SubclassProc, meet in Dispatch, run through the virtual WndProc and end in DefaultHandler.
 * Parents create their own window first, then their children's, and lay them out again on WM_SIZE.
 * WM_NCDESTROY cuts the tie, leaving an object without a window.
 */
#include "Controls.h"

#include <commctrl.h>

#include <algorithm>

#include "Application.h"
#include "Forms.h"
#include "Properties.h"
#include "Utf8.h"

namespace {
const wchar_t* const KControlProperty = L"LirratoControl";
// Posted by PostClick.
const UINT KClickMessage = WM_APP + 0x3F01;

// Left and right together give 1 | 4 = 5. An empty set gives 0, with which ApplyAnchors leaves the
// bounds alone.
TAnchors AnchorsFromSet(const std::vector<std::string>& names) {
    TAnchors anchors = 0;
    for (const std::string& name : names) {
        if (name == "akLeft") anchors |= akLeft;
        else if (name == "akTop") anchors |= akTop;
        else if (name == "akRight") anchors |= akRight;
        else if (name == "akBottom") anchors |= akBottom;
        else throw Exception("Unknown anchor " + name);
    }
    return anchors;
}
}  // namespace

const wchar_t* RegisterControlClass(const wchar_t* name, UINT style, HICON icon) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    // A class already registered is used as it is: the style and icon of the first call hold, and
    // later ones are ignored.
    if (GetClassInfoW(instance, name, &windowClass)) return name;
    windowClass.style = style;
    windowClass.lpfnWndProc = &TControl::OwnWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name;
    if (!RegisterClassW(&windowClass)) throw Exception("Cannot register window class " + Utf8(name));
    return name;
}

wchar_t MnemonicOf(const std::string& caption) {
    const std::wstring text = Wide(caption);
    // Stopping one short of the end means a trailing ampersand has no letter and an empty caption
    // runs no step. In "Save && &Exit" the pair is skipped whole, and the result is E.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return text[i + 1];
    }
    return 0;
}

wchar_t UpperCase(wchar_t c) {
    CharUpperBuffW(&c, 1);
    return c;
}

bool IsAccel(wchar_t key, const std::string& caption) {
    const wchar_t letter = MnemonicOf(caption);
    // Without the test of letter, a key of 0 would match a caption that has no mnemonic.
    return letter && UpperCase(letter) == UpperCase(key);
}

bool KeyboardCuesShown() {
    // Starts as TRUE, so that the underlines are shown if the system call fails.
    BOOL shown = TRUE;
    SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &shown, 0);
    return shown != FALSE;
}

std::string WithoutMnemonic(const std::string& caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The increment steps over the ampersand and the next character is copied whatever it is:
        // "A && &B" becomes "A & B". An ampersand at the very end is dropped.
        if (caption[i] == '&' && ++i == caption.size()) break;
        text += caption[i];
    }
    return text;
}

// ---- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() {
    SetAction(nullptr);
    // Out of the parent, and so of its form's tab order and active control, before the window
    // goes: destroying a focused window moves the focus on, and nothing may then find this
    // half-destroyed control.
    if (FParent) SetParent(nullptr);
    // The derived parts are gone by now, so messages sent meanwhile reach TControl::WndProc and no
    // override. Detach clears FHandle on WM_NCDESTROY.
    if (FHandle) DestroyWindow(FHandle);
}

TControl* TControl::FromHandle(HWND window) {
    // The property must hold a TControl pointer, as it does in both places that set it: the class
    // has two bases, and the cast from void* adjusts nothing. A window without the property gives
    // null.
    return window ? static_cast<TControl*>(GetPropW(window, KControlProperty)) : nullptr;
}

TForm* TControl::ParentForm() {
    for (TControl* c = this; c; c = c->FParent)
        if (TForm* form = dynamic_cast<TForm*>(c)) return form;
    return nullptr;
}

int TControl::BackgroundColor() {
    const TForm* form = ParentForm();
    return form ? form->Color() : COLOR_BTNFACE;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == FParent) return;
    if (FParent) {
        // A control that leaves its form is no longer its active control, nor is anything in it.
        if (TForm* form = FParent->ParentForm())
            for (TControl* c = form->ActiveControl(); c; c = c->FParent)
                if (c == this) {
                    form->ControlFocused(nullptr);
                    break;
                }
        auto& list = FParent->FControls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FParent = parent;
    if (!parent) return;
    parent->FControls.push_back(this);
    // Two existing windows are joined by the system call. A control without a window gets one now,
    // unless it is still loading or the parent has none; then it waits for a later CreateHandle.
    if (FHandle && parent->HandleAllocated())
        ::SetParent(FHandle, parent->Handle());
    else if (!FHandle && parent->HandleAllocated() && !Loading())
        CreateHandle();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // The margins are measured anew, or the next AlignControls would pull an anchored control back
    // to its old place.
    if (FParent && FParent->HandleAllocated()) {
        RECT client;
        GetClientRect(FParent->Handle(), &client);
        CaptureAnchors(client.right, client.bottom);
    }
    UpdateWindowPos();
}

void TControl::SetAnchors(TAnchors anchors) { FAnchors = anchors; }

void TControl::CaptureAnchors(int width, int height) {
    // A control at 300, 80 wide, in a parent 400 wide has a right margin of 20.
    FMarginRight = width - (FLeft + FWidth);
    FMarginBottom = height - (FTop + FHeight);
}

void TControl::ApplyAnchors(int width, int height) {
    if (FAnchors & akRight) {
        // With both sides anchored the width gives way: left 10 and margin 10 in a parent of 500
        // make 480. With only the right one the control moves: 80 wide with margin 20, it goes to
        // 400. The margin itself stays unchanged, so a width cut to 0 in a narrow parent grows
        // back with it.
        if (FAnchors & akLeft) FWidth = std::max(0, width - FLeft - FMarginRight);
        else FLeft = width - FWidth - FMarginRight;
    }
    if (FAnchors & akBottom) {
        if (FAnchors & akTop) FHeight = std::max(0, height - FTop - FMarginBottom);
        else FTop = height - FHeight - FMarginBottom;
    }
}

void TControl::UpdateWindowPos() {
    if (!FHandle || !FParent) return;
    // Bounds are kept in unscrolled coordinates: a top of 120 in a parent scrolled by 50 puts the
    // window at 70.
    const POINT scroll = FParent->ScrollOffset();
    SetWindowPos(FHandle, nullptr, FLeft - scroll.x, FTop - scroll.y, FWidth, FHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Always from the designed bounds, so that scaling twice gives what scaling once would.
void TControl::ScaleBy(int m, int d) {
    // The first call records the design. A width of 100 scaled by 144/96 is 150, and then by
    // 192/96 is 200, not 300. Only the fields change here; the window follows at the next
    // UpdateWindowPos.
    if (!FDesign) FDesign = TDesignBounds{FLeft, FTop, FWidth, FHeight};
    FLeft = MulDiv(FDesign->Left, m, d);
    FTop = MulDiv(FDesign->Top, m, d);
    FWidth = MulDiv(FDesign->Width, m, d);
    FHeight = MulDiv(FDesign->Height, m, d);
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    if (FHandle) {
        SetWindowTextW(FHandle, Wide(FCaption).c_str());
        Invalidate();
        NotifyAccessible(EVENT_OBJECT_NAMECHANGE);
    }
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    if (FHandle) {
        // Before the window exists the stored flag is enough, since CreateParams turns it into
        // WS_DISABLED.
        EnableWindow(FHandle, enabled);
        Invalidate();
        NotifyAccessible(EVENT_OBJECT_STATECHANGE);
    }
}

// The system raises no events for a window's client object by itself.
void TControl::NotifyAccessible(DWORD event) {
    if (FHandle && AccessibleRole()) NotifyWinEvent(event, FHandle, OBJID_CLIENT, CHILDID_SELF);
}

bool TControl::PostClick() { return FHandle && PostMessageW(FHandle, KClickMessage, 0, 0); }

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    // SW_SHOWNA shows the window without activating it, so the focus stays where it was.
    if (FHandle) ShowWindow(FHandle, visible ? SW_SHOWNA : SW_HIDE);
    // What is visible decides the parent's scroll range.
    if (FParent && FParent->HandleAllocated()) FParent->AlignControls();
}

void TControl::Invalidate() {
    if (FHandle) InvalidateRect(FHandle, nullptr, TRUE);
}

void TControl::Click() {
    if (OnClick)
        OnClick(this);
    else if (Action())
        Action()->Execute();
}

HFONT TControl::FontHandle() {
    TForm* form = ParentForm();
    return form ? form->Font() : nullptr;
}

void TControl::CreateParams(TCreateParams& params) {
    // The window class is left empty here; an override has to name one before the window can be
    // created.
    params.Style = WS_CHILD | WS_CLIPSIBLINGS | (FVisible ? WS_VISIBLE : 0) | (FEnabled ? 0 : WS_DISABLED);
}

void TControl::CreateHandle() {
    // Calling this again, or before the parent has its window, does nothing.
    if (FHandle || !FParent || !FParent->HandleAllocated()) return;
    const POINT scroll = FParent->ScrollOffset();
    CreateWindowFromParams(FParent->Handle(), FLeft - scroll.x, FTop - scroll.y, FWidth, FHeight);
    // The margins come from the designed client size, not the present one. If the parent was
    // designed 400 wide but is now 500, the next AlignControls moves a right-anchored control by
    // the missing 100.
    const SIZE design = FParent->DesignClientSize();
    CaptureAnchors(design.cx, design.cy);
}

void TControl::CreateWindowFromParams(HWND parent, int x, int y, int width, int height) {
    TCreateParams params;
    CreateParams(params);
    HWND window = CreateWindowExW(params.ExStyle, params.WindowClass.c_str(), Wide(FCaption).c_str(), params.Style, x,
                                  y, width, height, parent, nullptr, GetModuleHandleW(nullptr),
                                  params.SystemClass ? nullptr : this);
    if (!window) throw Exception("Cannot create the window of " + Name());
    // A window of our own class has already set FHandle, in WM_NCCREATE, before CreateWindowExW
    // returned. A system class is hooked only now, so WndProc does not see its creation messages.
    if (params.SystemClass) {
        FHandle = window;
        SetPropW(window, KControlProperty, this);
        SetWindowSubclass(window, &TControl::SubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
        FSubclassed = true;
    }
    if (HFONT font = FontHandle()) SendMessageW(FHandle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    HandleCreated();
}

void TControl::HandleCreated() {}

LRESULT CALLBACK TControl::OwnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object arrives with this message and is stored for the later ones. Messages that come
    // earlier find no object and get the system's default handling.
    if (message == WM_NCCREATE) {
        auto* control = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        control->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(control));
        SetPropW(window, KControlProperty, control);
    }
    auto* control = reinterpret_cast<TControl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!control) return DefWindowProcW(window, message, wParam, lParam);
    return control->Dispatch(message, wParam, lParam);
}

LRESULT CALLBACK TControl::SubclassProc(HWND, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data) {
    return reinterpret_cast<TControl*>(data)->Dispatch(message, wParam, lParam);
}

LRESULT TControl::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // An exception must not pass through the system code that called the window procedure, so it
    // is reported here and the message answers 0.
    try {
        result = WndProc(message, wParam, lParam);
    } catch (...) {
        if (Application) Application->HandleException(this);
    }
    // Comes after WndProc, which still needs FHandle to handle this last message, and runs even if
    // WndProc threw.
    if (message == WM_NCDESTROY) Detach();
    return result;
}

void TControl::Detach() {
    // Clients may still hold references to the accessible object, so it is disconnected from the
    // control before ours is dropped.
    if (FAccessible) {
        FAccessible->Disconnect();
        FAccessible.reset();
    }
    if (!FHandle) return;
    RemovePropW(FHandle, KControlProperty);
    if (FSubclassed)
        RemoveWindowSubclass(FHandle, &TControl::SubclassProc, 1);
    else
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
    FSubclassed = false;
    // Keeps the destructor from destroying the window again, and lets CreateHandle make a new one.
    FHandle = nullptr;
}

LRESULT TControl::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // A subclassed window must go on to its system class's own procedure, or an edit or button
    // would lose its behaviour.
    if (FSubclassed) return DefSubclassProc(FHandle, message, wParam, lParam);
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT TControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        // Only the client area takes the control's cursor, so borders keep their sizing arrows.
        // TRUE ends the search for a cursor.
        if (FCursor != crDefault && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(Screen->Cursor(FCursor));
            return TRUE;
        }
        break;
    case WM_GETOBJECT:
        // The cast drops the upper half of a 64-bit lParam, where the negative OBJID_CLIENT may
        // come without its sign extended.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT && AccessibleRole()) {
            // Made at the first request and reused until the window goes.
            if (!FAccessible) FAccessible.reset(TControlAccessible::Create(*this));
            return LresultFromObject(__uuidof(IAccessible), wParam, FAccessible.get());
        }
        break;
    case KClickMessage:
        // Tested on arrival, because the control may have been disabled or hidden since PostClick.
        if (FEnabled && IsWindowVisible(FHandle)) Click();
        return 0;
    }
    return DefaultHandler(message, wParam, lParam);
}

bool TControl::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    // Bounds go straight into the fields, without SetBounds; CreateHandle takes the margins once
    // the window is made.
    if (name == "Left") FLeft = value.AsInteger();
    else if (name == "Top") FTop = value.AsInteger();
    else if (name == "Width") FWidth = value.AsInteger();
    else if (name == "Height") FHeight = value.AsInteger();
    else if (name == "Anchors") SetAnchors(AnchorsFromSet(value.AsSet()));
    else if (name == "Caption") SetCaption(value.AsString());
    else if (name == "Enabled") SetEnabled(value.AsBoolean());
    else if (name == "Visible") SetVisible(value.AsBoolean());
    else if (name == "Hint") SetHint(value.AsString());
    else if (name == "Cursor") SetCursor(CursorFromName(value.AsIdent()));
    else if (name == "Action") reader.ReferenceTo<TAction>(value, [this](TAction* a) { SetAction(a); });
    else if (name == "OnClick") OnClick = reader.Handler<TNotifyEvent>(value);
    else return TComponent::SetProperty(name, value, reader);
    return true;
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Children are let go, not deleted: their owner destroys them. SetParent removes each from
// FControls, which ends the loop, and it must happen here while that list still exists.
TWinControl::~TWinControl() {
    while (!FControls.empty()) FControls.back()->SetParent(nullptr);
}

bool TWinControl::CanFocus() {
    if (!HandleAllocated() || !FTabStop) return false;
    // The walk starts at the control itself, so one hidden or disabled parent is enough to refuse
    // the focus.
    for (TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus() {
    if (HandleAllocated()) ::SetFocus(Handle());
}

bool TWinControl::Focused() const { return HandleAllocated() && GetFocus() == Handle(); }

void TWinControl::TabOrderList(std::vector<TWinControl*>& list) {
    std::vector<TWinControl*> children;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c)) children.push_back(w);
    // Controls without a stored tab order follow the others in creation order.
    std::stable_sort(children.begin(), children.end(), [](TWinControl* a, TWinControl* b) {
        // As unsigned, the default -1 becomes the largest value and sorts last: orders 2, -1, 0
        // come out as 0, 2, -1.
        const unsigned ka = static_cast<unsigned>(a->FTabOrder), kb = static_cast<unsigned>(b->FTabOrder);
        return ka < kb;
    });
    for (TWinControl* child : children) {
        // A child that cannot take the focus is still searched, since a plain panel may hold
        // controls that can. Each child comes before its own descendants.
        if (child->CanFocus()) list.push_back(child);
        child->TabOrderList(list);
    }
}

void TWinControl::CreateHandle() {
    // Children are visited even when this window already exists, so those still without one get
    // theirs.
    if (!HandleAllocated()) TControl::CreateHandle();
    if (HandleAllocated()) CreateChildHandles();
}

void TWinControl::CreateChildHandles() {
    // A copy, because creating a window can run code that changes FControls during the loop.
    const std::vector<TControl*> children = FControls;
    for (TControl* child : children) child->CreateHandle();
}

void TWinControl::AlignControls() {
    if (!HandleAllocated()) return;
    RECT client;
    GetClientRect(Handle(), &client);
    const std::vector<TControl*> children = FControls;
    for (TControl* child : children) {
        child->ApplyAnchors(client.right, client.bottom);
        child->UpdateWindowPos();
    }
}

LRESULT TWinControl::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Menu commands carry no window in lParam; FromHandle then gives null and the default
        // handling follows.
        if (TControl* child = FromHandle(reinterpret_cast<HWND>(lParam))) {
            child->CommandNotify(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The text background matches the returned brush, so captions show no box of another
        // colour. The brush belongs to the system and must not be deleted.
        SetBkColor(dc, GetSysColor(BackgroundColor()));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(BackgroundColor()));
    }
    case WM_SIZE:
        AlignControls();
        break;
    case WM_UPDATEUISTATE: {
        // Passed on to every child here, since Wine does not pass it on itself.
        const LRESULT result = TControl::WndProc(message, wParam, lParam);
        for (TControl* child : FControls)
            if (child->HandleAllocated()) SendMessageW(child->Handle(), message, wParam, lParam);
        return result;
    }
    case WM_SETFOCUS:
        // A form that takes the focus itself is not recorded as its own active control.
        if (TForm* form = ParentForm(); form && form != this) form->ControlFocused(this);
        break;
    }
    return TControl::WndProc(message, wParam, lParam);
}

bool TWinControl::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "TabOrder") SetTabOrder(value.AsInteger());
    else if (name == "TabStop") SetTabStop(value.AsBoolean());
    else return TControl::SetProperty(name, value, reader);
    return true;
}

// Something that is not a control is refused and left unchanged. A control still loading gets a
// parent here but no window yet.
bool TWinControl::ReadChild(TComponent* child) {
    TControl* control = dynamic_cast<TControl*>(child);
    if (!control) return false;
    control->SetParent(this);
    return true;
}
