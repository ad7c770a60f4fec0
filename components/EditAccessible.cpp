#include "EditAccessible.h"

#include <new>

TEditAccessible* TEditAccessible::Create(HWND edit, std::function<std::wstring()> spokenWord) {
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(edit, OBJID_CLIENT, __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&standard))) ||
        !standard)
        return nullptr;
    return new TEditAccessible(standard, std::move(spokenWord));
}

TEditAccessible::~TEditAccessible() {
    if (FStandard) FStandard->Release();
}

void TEditAccessible::Disconnect() {
    if (!FStandard) return;
    FStandard->Release();
    FStandard = nullptr;
    FSpokenWord = nullptr;
    CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

HRESULT TEditAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (!description) return E_POINTER;
    *description = nullptr;
    if (!FStandard) return RPC_E_DISCONNECTED;
    if (child.vt == VT_I4 && child.lVal == CHILDID_SELF && FSpokenWord) {
        try {
            const std::wstring word = FSpokenWord();
            if (!word.empty()) {
                const std::wstring text = L"Reading aloud: " + word;
                *description = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                return *description ? S_OK : E_OUTOFMEMORY;
            }
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    return FStandard->get_accDescription(child, description);
}
