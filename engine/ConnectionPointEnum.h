// An enumerator of a container's connection points, which here is always the one.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

class TConnectionPointEnum final : public IEnumConnectionPoints {
public:
    // Holds a reference to `point` (and so to its container) while it lives.
    TConnectionPointEnum(IConnectionPoint& point, ULONG position = 0);
    ~TConnectionPointEnum();
    TConnectionPointEnum(const TConnectionPointEnum&) = delete;
    TConnectionPointEnum& operator=(const TConnectionPointEnum&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumConnectionPoints** out) override;

private:
    LONG FRefs = 1;
    IConnectionPoint& FPoint;
    ULONG FPosition;  // 0 before the point, 1 after it
};
