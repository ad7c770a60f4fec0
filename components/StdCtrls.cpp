/*
 * Wraps the system's edit, button and static window classes as the memo, check box, group box and
 * label. CreateParams picks the class and turns stored properties into window styles; afterwards
 * WndProc and CommandNotify follow what the system control does. The memo also carries a word mark
 * drawn over the edit's own output: a change of text drops it, and recent user activity keeps it
 * from scrolling the view. Several methods work without a window, so they test HandleAllocated
 * first.
 */
#include "StdCtrls.h"

#include "Properties.h"
#include "Utf8.h"

// ---- TMemo

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

// Clients that keep the accessible object must not reach this control once it is gone.
TMemo::~TMemo() {
    if (FAccessible) FAccessible->Disconnect();
}

// SetProperty only stores these fields; they reach the edit control here, as the window is
// created. Word wrap has no style of its own: a multiline edit wraps when ES_AUTOHSCROLL is
// absent.
void TMemo::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"EDIT";
    params.SystemClass = true;
    params.ExStyle |= WS_EX_CLIENTEDGE;
    params.Style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL;
    if (FWantReturns) params.Style |= ES_WANTRETURN;
    if (!FWordWrap) params.Style |= ES_AUTOHSCROLL;
    if (!FHideSelection) params.Style |= ES_NOHIDESEL;
    if (FReadOnly) params.Style |= ES_READONLY;
    if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
    if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

void TMemo::HandleCreated() {
    // 0 lifts the edit control's own limit.
    SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
}

// Before the window exists the text waits in the caption, which keeps any UTF-16 exactly.
std::wstring TMemo::Text() const {
    if (!HandleAllocated()) return Wide(Caption());
    // One extra character makes room for the terminating null, and the resize then cuts the text
    // to the count really copied. For "abc" the buffer is 4 long and the result 3.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

// With a window, the WM_SETTEXT sent from here passes through WndProc, which counts the change and
// clears the mark.
void TMemo::SetText(const std::wstring& text) {
    if (!HandleAllocated()) {
        TControl::SetCaption(Utf8(text));
        return;
    }
    if (!SetWindowTextW(Handle(), text.c_str())) throw Exception("Text exceeds memo capacity");
}

void TMemo::PasteFromClipboard() {
    if (HandleAllocated()) SendMessageW(Handle(), WM_PASTE, 0, 0);
}

namespace {
// How long after the user's last key, click or scroll in the editor the view stays where the
// user put it.
constexpr ULONGLONG KUserWorkHoldMs = 3000;

// What the user does in the editor: typing, selecting, moving the caret, scrolling.
bool IsUserWork(UINT message, WPARAM wParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
        return true;
    case WM_MOUSEMOVE:
        // Moving the mouse counts only with the left button down, as when dragging a selection;
        // otherwise a pointer merely passing over would hold the view.
        return (wParam & MK_LBUTTON) != 0;
    default:
        return false;
    }
}

// Messages after which the edit may have drawn over the mark outside its painting.
bool MayDrawOverMark(UINT message) {
    // There is no wParam to look at here, so MK_LBUTTON is passed to make every mouse move count.
    return message == WM_SETFOCUS || message == WM_KILLFOCUS || message == EM_SETSEL || IsUserWork(message, MK_LBUTTON);
}
}  // namespace

void TMemo::MarkWord(int position, int length) {
    if (!HandleAllocated()) return;
    FWordMark.Mark(Handle(), position, length);
    // The mark itself is always set; only the scrolling is held back while the user is busy.
    if (!UserWorkedLately()) FWordMark.ScrollIntoView(Handle());
}

void TMemo::ClearWordMark() {
    if (HandleAllocated()) FWordMark.Clear(Handle());
}

std::vector<RECT> TMemo::MarkedWordRectangles() const {
    return HandleAllocated() ? FWordMark.Rectangles(Handle()) : std::vector<RECT>{};
}

// Reads the window's current text and cuts the marked range out of it; the result is empty without
// a mark or a window.
std::wstring TMemo::MarkedWordText() const {
    const std::optional<TWordRange>& word = FWordMark.Word();
    if (!word || !HandleAllocated()) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
    // substr throws for a start beyond the end, so that is ruled out first. A length that runs
    // over is merely clipped: position 8 and length 5 in 10 characters give 2.
    if (static_cast<size_t>(word->Position) >= text.size()) return {};
    return text.substr(static_cast<size_t>(word->Position), static_cast<size_t>(word->Length));
}

// Zero means the user has done nothing yet. With the last key at tick 10000, a mark at 12999
// leaves the view alone and one at 13000 scrolls.
bool TMemo::UserWorkedLately() const { return FLastUserWork && GetTickCount64() - FLastUserWork < KUserWorkHoldMs; }

// The mark is a position and length in the old text, so it cannot survive a change.
void TMemo::TextChanged() {
    ++FChangeCount;
    ClearWordMark();
}

void TMemo::CommandNotify(WORD code) {
    if (code == EN_CHANGE) TextChanged();
}

LRESULT TMemo::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsUserWork(message, wParam)) FLastUserWork = GetTickCount64();
    switch (message) {
    case WM_PAINT:
        // A context already in wParam means the caller runs the painting, so BeginPaint is not
        // called and the default path handles it.
        if (FWordMark.Word() && !wParam) {
            // The edit paints into our context, so the mark is drawn within the same painting.
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Handle(), &paint);
            // Calls the base directly, so the second WM_PAINT does not come back into this case.
            TWinControl::WndProc(message, reinterpret_cast<WPARAM>(dc), 0);
            FWordMark.Paint(Handle(), dc);
            EndPaint(Handle(), &paint);
            return 0;
        }
        break;
    case WM_PRINTCLIENT: {
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        // Drawn after the edit's own output, which would otherwise cover the mark.
        FWordMark.Paint(Handle(), reinterpret_cast<HDC>(wParam));
        return result;
    }
    // A multiline edit sends no EN_CHANGE for WM_SETTEXT, so the change is reported here; typing
    // and pasting arrive through CommandNotify.
    case WM_SETTEXT: {
        const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
        TextChanged();
        return result;
    }
    case WM_GETOBJECT:
        // OBJID_CLIENT is a negative 32-bit value; the cast makes the comparison hold however the
        // upper half of a 64-bit lParam was filled.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
            // Made at the first request and reused for later ones. If none can be created, the
            // message falls through to the default handling.
            if (!FAccessible) FAccessible.reset(TEditAccessible::Create(Handle(), [this] { return MarkedWordText(); }));
            if (FAccessible) return LresultFromObject(__uuidof(IAccessible), wParam, FAccessible.get());
        }
        break;
    // The accessible object was created for this window handle, so it is cut off and dropped with
    // it; a window created later gets a new one.
    case WM_NCDESTROY:
        if (FAccessible) FAccessible->Disconnect();
        FAccessible.reset();
        break;
    }
    const LRESULT result = TWinControl::WndProc(message, wParam, lParam);
    // Comes after the edit has handled the message, so the repaint restores the mark over whatever
    // was just drawn.
    if (FWordMark.Word() && MayDrawOverMark(message)) FWordMark.Invalidate(Handle());
    return result;
}

bool TMemo::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "WordWrap") FWordWrap = value.AsBoolean();
    else if (name == "WantReturns") FWantReturns = value.AsBoolean();
    else if (name == "WantTabs") FWantTabs = value.AsBoolean();
    else if (name == "HideSelection") FHideSelection = value.AsBoolean();
    else if (name == "ReadOnly") FReadOnly = value.AsBoolean();
    else if (name == "MaxLength") FMaxLength = value.AsInteger();
    else if (name == "ScrollBars") {
        const std::string& style = value.AsIdent();
        if (style == "ssNone") FScrollBars = ssNone;
        else if (style == "ssHorizontal") FScrollBars = ssHorizontal;
        else if (style == "ssVertical") FScrollBars = ssVertical;
        else if (style == "ssBoth") FScrollBars = ssBoth;
        else throw Exception("Unknown scroll bars " + style);
    } else if (name == "Lines.Strings") {
        std::string text;
        for (const std::string& line : value.AsList()) text += (text.empty() ? "" : "\r\n") + line;
        SetText(Wide(text));
    } else return TWinControl::SetProperty(name, value, reader);
    return true;
}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) { SetTabStop(true); }

void TCheckBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.WindowClass = L"BUTTON";
    params.SystemClass = true;
    // BS_CHECKBOX, unlike the automatic style, leaves the mark alone on a click, so SetChecked
    // alone decides what is shown.
    params.Style |= WS_TABSTOP | BS_CHECKBOX;
}

void TCheckBox::SetChecked(bool checked) {
    FChecked = checked;
    if (HandleAllocated()) SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::Click() {
    // Without an action the box flips itself before the inherited Click, so a handler run from
    // there sees the new state. With one, the mark is left to the action.
    if (!Action()) SetChecked(!FChecked);
    TWinControl::Click();
}

void TCheckBox::CommandNotify(WORD code) {
    if (code == BN_CLICKED) Click();
}

// A mnemonic acts like a mouse click, with the focus moved first. False means the key was not
// used, because it does not match or the box cannot take the focus.
bool TCheckBox::DialogChar(wchar_t key) {
    if (!IsAccel(key, Caption()) || !CanFocus()) return false;
    SetFocus();
    Click();
    return true;
}

bool TCheckBox::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "Checked") SetChecked(value.AsBoolean());
    else return TWinControl::SetProperty(name, value, reader);
    return true;
}

// ---- TGroupBox

void TGroupBox::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    // A group box is a style of the system's button class, not a class of its own.
    params.WindowClass = L"BUTTON";
    params.SystemClass = true;
    params.Style |= BS_GROUPBOX;
}

LRESULT TGroupBox::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The system's group box never erases its inside, and the form clips its children, so
    // without this the box shows whatever was on the screen before.
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(Handle(), &client);
        // BackgroundColor() is a system colour index, and the brush belongs to the system, so it
        // is not deleted.
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(BackgroundColor()));
        // A nonzero result tells Windows that the background is already erased.
        return 1;
    }
    return TWinControl::WndProc(message, wParam, lParam);
}

// ---- TLabel

void TLabel::CreateParams(TCreateParams& params) {
    TControl::CreateParams(params);
    params.WindowClass = L"STATIC";
    params.SystemClass = true;
    params.Style |= SS_LEFT;
}

// Measuring needs the window's device context, so a caption set earlier gets its size only now.
void TLabel::HandleCreated() { AdjustSize(); }

void TLabel::SetCaption(const std::string& caption) {
    TControl::SetCaption(caption);
    AdjustSize();
}

// Fits the label to its caption on one line, keeping the top left corner. A caption measuring 28
// by 13 at (10, 20) gives the bounds 10, 20, 28, 13.
void TLabel::AdjustSize() {
    if (!FAutoSize || !HandleAllocated()) return;
    HDC dc = GetDC(Handle());
    HGDIOBJ previous = SelectObject(dc, FontHandle() ? FontHandle() : GetStockObject(DEFAULT_GUI_FONT));
    RECT extent{0, 0, 0, 0};
    // An empty caption is measured as a space, so the label keeps the height of a line.
    const std::wstring caption = Wide(Caption().empty() ? " " : Caption());
    // DT_CALCRECT fills in the extent and draws nothing. Prefix handling stays on, so "&Open" is
    // as wide as "Open".
    DrawTextW(dc, caption.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    // The earlier font goes back before the context is released, so the label's font does not stay
    // selected in it.
    SelectObject(dc, previous);
    ReleaseDC(Handle(), dc);
    SetBounds(FLeft, FTop, extent.right, extent.bottom);
}

bool TLabel::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    // Only stores the flag; the size follows at the next caption change or when the window is
    // created.
    if (name == "AutoSize") FAutoSize = value.AsBoolean();
    else return TControl::SetProperty(name, value, reader);
    return true;
}
