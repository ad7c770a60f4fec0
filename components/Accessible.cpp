/*
 * Answers accessibility calls for one control by reading the control when the call arrives; no
 * answer is stored. The methods that take a child run the same course: refuse null output
 * pointers, clear the outputs, let Self check the child and fetch the control, then read from it.
 * Those that build text do so inside Guarded, which turns a throw into an error code. FControl is
 * the only link to the control, and Disconnect must clear it before the control goes, because
 * every later call tests it.
 */
#include "Accessible.h"

#include <new>
#include <string>

#include "Controls.h"
#include "Utf8.h"

namespace {

// No exception leaves a COM method.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
    // The body's own HRESULT passes through unchanged; only a throw is translated, with lack of
    // memory told apart from the rest. Since the function is noexcept, an exception not caught
    // here would end the process.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The length is passed explicitly, so empty text still gives an allocated, empty BSTR and S_OK. A
// null result therefore means only that the allocation failed. The receiver of the BSTR frees it.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// S_FALSE is a success code: FAILED() is false for it, and the null string tells the client that
// there is no such text.
HRESULT ReturnNoText(BSTR* out) {
    *out = nullptr;
    return S_FALSE;
}

// Both get_accDefaultAction and accDoDefaultAction ask here, so a role has a named action exactly
// when it can be pressed. Adding a role makes it pressable too.
const wchar_t* DefaultActionOf(long role) {
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return L"Press";
    case ROLE_SYSTEM_LINK: return L"Jump";
    default: return nullptr;
    }
}

}  // namespace

TControlAccessible* TControlAccessible::Create(TControl& control) { return new TControlAccessible(control); }

void TControlAccessible::Disconnect() {
    if (!FControl) return;
    // Cleared before the clients are cut off, so a call that still gets in finds no control.
    // CoDisconnectObject cuts remote connections only; a client holding a direct pointer in this
    // process is turned away by the null FControl.
    FControl = nullptr;
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// The control is tested before the child, so a dead object reports RPC_E_DISCONNECTED even for a
// bad child. `control` may be set although the result is a failure; callers must test the result
// first. Methods that go on to use the window handle rely on the HandleAllocated test made here.
HRESULT TControlAccessible::Self(const VARIANT& child, TControl*& control) const {
    control = FControl;
    if (!control || !control->HandleAllocated()) return RPC_E_DISCONNECTED;
    // VT_I4 with 0 (CHILDID_SELF) passes; VT_I4 with 1, or an empty VARIANT, gives E_INVALIDARG,
    // as there are no child elements.
    if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return E_INVALIDARG;
    return S_OK;
}

// Clients call IAccessible directly; nothing is offered by name.
HRESULT TControlAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    // Success with a count of 0 is how IDispatch reports that there is no type information, in
    // line with the E_NOTIMPL answers below.
    return S_OK;
}
HRESULT TControlAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
HRESULT TControlAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT TControlAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT TControlAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!FControl || !FControl->HandleAllocated()) return RPC_E_DISCONNECTED;
    // The parent is the system's standard object for the control's own window; from it a client
    // climbs to the rest of the window tree.
    return CreateStdAccessibleObject(FControl->Handle(), OBJID_WINDOW, __uuidof(IAccessible),
                                     reinterpret_cast<void**>(parent));
}

HRESULT TControlAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return FControl ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT TControlAccessible::get_accChild(VARIANT, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    // With a child count of 0 no child id can be right, so a live object refuses all of them.
    return FControl ? E_INVALIDARG : RPC_E_DISCONNECTED;
}

HRESULT TControlAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    return Guarded([&] {
        TControl* control;
        const HRESULT self = Self(child, control);
        return FAILED(self) ? self : ReturnText(Wide(WithoutMnemonic(control->Caption())), name);
    });
}

// Description, help and help topic are answered through this method too, so a value returned here
// would appear in all of them.
HRESULT TControlAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    TControl* control;
    const HRESULT self = Self(child, control);
    return FAILED(self) ? self : DISP_E_MEMBERNOTFOUND;
}

HRESULT TControlAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return get_accValue(child, description);
}

HRESULT TControlAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    // VariantInit, not VariantClear: the caller's VARIANT may hold garbage, which must not be
    // freed. It also leaves VT_EMPTY behind if Self fails.
    VariantInit(role);
    TControl* control;
    const HRESULT self = Self(child, control);
    if (FAILED(self)) return self;
    role->vt = VT_I4;
    role->lVal = control->AccessibleRole();
    return S_OK;
}

HRESULT TControlAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    VariantInit(state);
    TControl* control;
    const HRESULT self = Self(child, control);
    if (FAILED(self)) return self;
    LONG flags = 0;
    if (!control->Enabled()) flags |= STATE_SYSTEM_UNAVAILABLE;
    // IsWindowVisible is also false when a parent window is hidden, so a control on a hidden form
    // reports itself invisible. Flags add up: a disabled, visible link gives UNAVAILABLE and
    // LINKED together.
    if (!IsWindowVisible(control->Handle())) flags |= STATE_SYSTEM_INVISIBLE;
    if (control->AccessibleRole() == ROLE_SYSTEM_LINK) flags |= STATE_SYSTEM_LINKED;
    state->vt = VT_I4;
    state->lVal = flags;
    return S_OK;
}

HRESULT TControlAccessible::get_accHelp(VARIANT child, BSTR* help) { return get_accValue(child, help); }

HRESULT TControlAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
    if (!file || !topic) return E_POINTER;
    *topic = 0;
    return get_accValue(child, file);
}

HRESULT TControlAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    return Guarded([&] {
        TControl* control;
        const HRESULT self = Self(child, control);
        if (FAILED(self)) return self;
        const wchar_t letter = MnemonicOf(control->Caption());
        // A caption without a mnemonic yields a zero letter and no text; a letter o yields
        // "Alt+O".
        if (!letter) return ReturnNoText(shortcut);
        return ReturnText(std::wstring(L"Alt+") + UpperCase(letter), shortcut);
    });
}

// The flat buttons never take the focus and select nothing.
HRESULT TControlAccessible::get_accFocus(VARIANT* focused) {
    if (!focused) return E_POINTER;
    VariantInit(focused);
    // S_FALSE with an empty VARIANT says that nothing here has the focus. The same answer serves
    // get_accSelection.
    return FControl ? S_FALSE : RPC_E_DISCONNECTED;
}

HRESULT TControlAccessible::get_accSelection(VARIANT* selected) { return get_accFocus(selected); }

HRESULT TControlAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (!action) return E_POINTER;
    *action = nullptr;
    return Guarded([&] {
        TControl* control;
        const HRESULT self = Self(child, control);
        if (FAILED(self)) return self;
        const wchar_t* name = DefaultActionOf(control->AccessibleRole());
        return name ? ReturnText(name, action) : ReturnNoText(action);
    });
}

HRESULT TControlAccessible::accSelect(LONG, VARIANT child) {
    TControl* control;
    const HRESULT self = Self(child, control);
    return FAILED(self) ? self : DISP_E_MEMBERNOTFOUND;
}

HRESULT TControlAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    TControl* control;
    const HRESULT self = Self(child, control);
    if (FAILED(self)) return self;
    RECT area;
    // The rectangle is in screen coordinates, as the interface demands. Edges become a size: left
    // 100 and right 180 give a width of 80.
    if (!GetWindowRect(control->Handle(), &area)) return HRESULT_FROM_WIN32(GetLastError());
    *left = area.left;
    *top = area.top;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
}

HRESULT TControlAccessible::accNavigate(LONG, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    TControl* control;
    const HRESULT self = Self(start, control);
    return FAILED(self) ? self : S_FALSE;
}

HRESULT TControlAccessible::accHitTest(LONG x, LONG y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    if (!FControl || !FControl->HandleAllocated()) return RPC_E_DISCONNECTED;
    RECT area;
    // PtInRect leaves out the right and bottom edges: in an area from 100 to 180, x = 179 hits and
    // x = 180 misses.
    if (!GetWindowRect(FControl->Handle(), &area) || !PtInRect(&area, POINT{x, y})) return S_FALSE;
    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    return S_OK;
}

// The click is posted, as a system button does: the caller, maybe another process, is not
// held while the command runs (it may open a dialog); the control checks again when it runs.
HRESULT TControlAccessible::accDoDefaultAction(VARIANT child) {
    TControl* control;
    const HRESULT self = Self(child, control);
    if (FAILED(self)) return self;
    if (!DefaultActionOf(control->AccessibleRole())) return DISP_E_MEMBERNOTFOUND;
    // A disabled control gets no click, and the client a success code other than S_OK. S_OK itself
    // means only that the click was queued, not that the command has run.
    if (!control->Enabled()) return S_FALSE;
    return control->PostClick() ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT TControlAccessible::put_accName(VARIANT, BSTR) { return FControl ? E_NOTIMPL : RPC_E_DISCONNECTED; }
HRESULT TControlAccessible::put_accValue(VARIANT, BSTR) { return FControl ? E_NOTIMPL : RPC_E_DISCONNECTED; }
