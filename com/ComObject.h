// The IUnknown part of a small COM object that serves one interface: an interlocked
// reference count, deletion at zero, and QueryInterface for IUnknown and the listed ids (the
// interface's own and those it derives from). Shared by the program, its components and the
// engine DLL, so it lives in neither's folder.
#pragma once
#include <windows.h>
#include <unknwn.h>

template <typename Interface, const IID&... Ids>
class TComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || ((iid == Ids) || ...)) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&FRefs); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG refs = InterlockedDecrement(&FRefs);
        if (refs == 0) delete this;
        return refs;
    }

protected:
    TComObject() = default;
    virtual ~TComObject() = default;

private:
    LONG FRefs = 1;
};
