// Move-only owning pointers for COM: an interface pointer and a BSTR.
// Copy is deleted so nothing is released twice.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <new>
#include <string>
#include <utility>

template <typename T>
class TComPtr {
public:
    TComPtr() = default;
    ~TComPtr() { Reset(); }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TComPtr(TComPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    TComPtr& operator=(TComPtr&& other) noexcept {
        // Without this test, moving a pointer onto itself would release the object and lose it.
        if (this != &other) {
            Reset();
            FPtr = std::exchange(other.FPtr, nullptr);
        }
        return *this;
    }

    // Takes a reference the caller already owns.
    static TComPtr Attach(T* p) {
        TComPtr r;
        r.FPtr = p;
        return r;
    }
    // Adds a reference of its own.
    static TComPtr Share(T* p) {
        if (p) p->AddRef();
        return Attach(p);
    }

    void Reset() {
        // The member is cleared before Release, so code that runs during the release and comes
        // back here finds null and cannot release twice.
        if (T* p = std::exchange(FPtr, nullptr)) p->Release();
    }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    // For out-parameters: releases what is held first.
    T** Receive() {
        Reset();
        return &FPtr;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    // With nothing held, the call fails and out keeps its contents; otherwise out gives up what it
    // held, even if the query then fails.
    template <typename U>
    HRESULT QueryInto(REFIID iid, TComPtr<U>& out) const {
        if (!FPtr) return E_POINTER;
        return FPtr->QueryInterface(iid, out.ReceiveVoid());
    }

private:
    T* FPtr = nullptr;
};

class TBstr {
public:
    TBstr() = default;
    // The length is passed explicitly, so embedded zero characters are kept. An empty text still
    // gives an allocated BSTR, so null here means that memory ran out.
    explicit TBstr(const std::wstring& text)
        : FBstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!FBstr) throw std::bad_alloc();
    }
    ~TBstr() { SysFreeString(FBstr); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    TBstr(TBstr&& other) noexcept : FBstr(std::exchange(other.FBstr, nullptr)) {}
    TBstr& operator=(TBstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(FBstr);
            FBstr = std::exchange(other.FBstr, nullptr);
        }
        return *this;
    }

    BSTR Get() const { return FBstr; }
    // The old string is freed first, since the callee overwrites the pointer without freeing it.
    BSTR* Receive() {
        SysFreeString(std::exchange(FBstr, nullptr));
        return &FBstr;
    }
    // A null BSTR counts as an empty string, and the stored length is used rather than a search
    // for a terminator.
    std::wstring Text() const { return FBstr ? std::wstring(FBstr, SysStringLen(FBstr)) : std::wstring(); }

private:
    BSTR FBstr = nullptr;
};
