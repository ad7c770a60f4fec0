// Controls: every control is a real child window whose window text is its caption. TControl
// holds bounds, anchors, states, the cursor and the binding to an action; TWinControl adds
// child controls, tab order and the focus.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "Accessible.h"
#include "ActnList.h"
#include "Classes.h"
#include "Screen.h"

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

class TWinControl;
class TForm;

struct TCreateParams {
    std::wstring WindowClass;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    // A system class (EDIT, BUTTON, STATIC) is subclassed after creation; our own classes
    // receive the object through lpCreateParams.
    bool SystemClass = false;
};

class TControl : public TComponent, public TActionClient {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int left, int top, int width, int height);
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors anchors);

    const std::string& Caption() const override { return FCaption; }
    void SetCaption(const std::string& caption) override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) override;
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible) override;
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint) override { FHint = hint; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor cursor) { FCursor = cursor; }

    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* parent);
    // The form this control lies on (itself for a form).
    TForm* ParentForm();
    // The system colour of the background: the form's.
    int BackgroundColor();

    // A click: OnClick when set, otherwise the bound action.
    virtual void Click();
    TNotifyEvent OnClick;

    // Clicks the control when `key` is its mnemonic and it can act; true when it did.
    virtual bool DialogChar(wchar_t) { return false; }
    // A click that runs from the message loop, if the control is still enabled then.
    bool PostClick();

    // The role of the control's own accessible object; 0 where the system's object serves.
    // A control with a role answers WM_GETOBJECT and raises the state and name events.
    virtual long AccessibleRole() const { return 0; }

    HWND Handle() const { return FHandle; }
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Creates the window (the parent's must exist); a control without a parent has none.
    virtual void CreateHandle();
    void Invalidate();
    static TControl* FromHandle(HWND window);

    // Sets position and size to the designed ones (as first read) scaled by m/d: display
    // pixels per inch over designed. The form does this at creation and when its DPI changes.
    virtual void ScaleBy(int m, int d);
    // The form's font was made anew (another DPI): the window has it already.
    virtual void FontChanged() {}
    // Keeps the distances to the anchored edges of a parent now `width` x `height`.
    void CaptureAnchors(int width, int height);
    void ApplyAnchors(int width, int height);
    // Moves the window to the bounds, less the parent's scroll position.
    void UpdateWindowPos();

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    virtual void CreateParams(TCreateParams& params);
    // After the window exists: font, text limits and such.
    virtual void HandleCreated();
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);
    // A notification code of WM_COMMAND, passed on by the parent window.
    virtual void CommandNotify(WORD) {}
    bool ClientLoading() const override { return Loading(); }
    HFONT FontHandle();
    // Creates the window from CreateParams under `parent` at the given place.
    void CreateWindowFromParams(HWND parent, int x, int y, int width, int height);

    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;

private:
    friend class TWinControl;
    friend const wchar_t* RegisterControlClass(const wchar_t* name, UINT style, HICON icon);
    static LRESULT CALLBACK OwnWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR data);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();
    void NotifyAccessible(DWORD event);

    struct TDesignBounds {
        int Left, Top, Width, Height;
    };
    std::optional<TDesignBounds> FDesign;
    TAnchors FAnchors = akLeft | akTop;
    int FMarginRight = 0, FMarginBottom = 0;
    std::string FCaption;
    bool FEnabled = true;
    std::string FHint;
    TCursor FCursor = crDefault;
    TWinControl* FParent = nullptr;
    HWND FHandle = nullptr;
    bool FSubclassed = false;
    TAccessibleRef FAccessible;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return FControls; }
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int order) { FTabOrder = order; }
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool stop) { FTabStop = stop; }

    // Visible and enabled along its parents, a tab stop, with a window.
    virtual bool CanFocus();
    void SetFocus();
    bool Focused() const;
    // Whether typed characters belong to this control, and among them tabs and line breaks.
    virtual bool WantsChars() const { return false; }
    virtual bool WantsTab() const { return false; }
    virtual bool WantsReturns() const { return false; }

    // This control's descendants that can take the focus, in tab order.
    void TabOrderList(std::vector<TWinControl*>& list);

    void CreateHandle() override;
    // Lays the children out by their anchors in the current client area.
    virtual void AlignControls();
    // The part of the children's area scrolled out of view.
    virtual POINT ScrollOffset() const { return {0, 0}; }
    // The client size the children's positions were designed in.
    virtual SIZE DesignClientSize() const { return {FWidth, FHeight}; }

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;
    bool ReadChild(TComponent* child) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CreateChildHandles();

private:
    friend class TControl;
    std::vector<TControl*> FControls;
    int FTabOrder = -1;
    bool FTabStop = false;
};

// Whether the system shows the mnemonics' underlines without Alt (keyboard cues).
bool KeyboardCuesShown();

// A window class of our own, registered once, using the controls' window procedure.
const wchar_t* RegisterControlClass(const wchar_t* name, UINT style, HICON icon = nullptr);

// Whether `key` is the mnemonic (the letter after a single ampersand) of `caption`.
bool IsAccel(wchar_t key, const std::string& caption);
// The mnemonic letter of `caption` (a character of the Basic Multilingual Plane), or 0.
wchar_t MnemonicOf(const std::string& caption);
// A letter in upper case, as the user's language has it.
wchar_t UpperCase(wchar_t c);
// The caption as read aloud: single ampersands dropped, "&&" made one.
std::string WithoutMnemonic(const std::string& caption);
