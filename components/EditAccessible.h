// The editor's accessible object: the system's own object for the edit, answering everything
// as it does, with one addition: while a word is being read aloud its description says which
// ("Reading aloud: word"). Nothing is announced (no event is raised), so a screen reader does not
// talk over the voice; it reads the description when the user asks what the editor is.
// Disconnected when the edit's window goes: a reference a client kept then fails with
// RPC_E_DISCONNECTED.
#pragma once
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <memory>
#include <string>

#include "ComObject.h"

class TEditAccessible final : public TComObject<IAccessible, IID_IDispatch, __uuidof(IAccessible)> {
public:
    // The system's object for `edit` wrapped, with one reference owned by the caller; null
    // when the system gives none. `spokenWord` tells the word being read (empty: none).
    static TEditAccessible* Create(HWND edit, std::function<std::wstring()> spokenWord);
    void Disconnect();

    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return FStandard ? FStandard->get_accParent(parent) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return FStandard ? FStandard->get_accChildCount(count) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return FStandard ? FStandard->get_accChild(child, object) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return FStandard ? FStandard->get_accName(child, name) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return FStandard ? FStandard->get_accValue(child, value) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return FStandard ? FStandard->get_accRole(child, role) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return FStandard ? FStandard->get_accState(child, state) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return FStandard ? FStandard->get_accHelp(child, help) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return FStandard ? FStandard->get_accHelpTopic(file, child, topic) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return FStandard ? FStandard->get_accKeyboardShortcut(child, shortcut) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override {
        return FStandard ? FStandard->get_accFocus(focused) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override {
        return FStandard ? FStandard->get_accSelection(selected) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return FStandard ? FStandard->get_accDefaultAction(child, action) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
        return FStandard ? FStandard->accSelect(flags, child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return FStandard ? FStandard->accLocation(left, top, width, height, child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return FStandard ? FStandard->accNavigate(direction, start, end) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
        return FStandard ? FStandard->accHitTest(x, y, child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return FStandard ? FStandard->accDoDefaultAction(child) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return FStandard ? FStandard->put_accName(child, name) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return FStandard ? FStandard->put_accValue(child, value) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return FStandard ? FStandard->GetTypeInfoCount(count) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return FStandard ? FStandard->GetTypeInfo(index, locale, info) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return FStandard ? FStandard->GetIDsOfNames(iid, names, count, locale, ids) : RPC_E_DISCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argument) override {
        return FStandard ? FStandard->Invoke(id, iid, locale, flags, params, result, exception, argument) : RPC_E_DISCONNECTED;
    }

private:
    TEditAccessible(IAccessible* standard, std::function<std::wstring()> spokenWord)
        : FStandard(standard), FSpokenWord(std::move(spokenWord)) {}
    ~TEditAccessible() override;

    IAccessible* FStandard;
    std::function<std::wstring()> FSpokenWord;
};

struct TEditAccessibleRelease {
    void operator()(TEditAccessible* object) const { object->Release(); }
};
using TEditAccessibleRef = std::unique_ptr<TEditAccessible, TEditAccessibleRelease>;
