/*
 * Enumerates a sequence of exactly one connection point, with FPosition as the cursor that Next
 * and Skip move to 1 and Reset puts back to 0.
 */
#include "ConnectionPointEnum.h"

#include <new>

TConnectionPointEnum::TConnectionPointEnum(IConnectionPoint& point, ULONG position)
    : FPoint(point), FPosition(position) {
    FPoint.AddRef();
}

TConnectionPointEnum::~TConnectionPointEnum() { FPoint.Release(); }

HRESULT TConnectionPointEnum::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IEnumConnectionPoints) {
        *out = static_cast<IEnumConnectionPoints*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG TConnectionPointEnum::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }

ULONG TConnectionPointEnum::Release() {
    // Kept in a local, since FRefs is gone once the object deletes itself.
    const LONG refs = InterlockedDecrement(&FRefs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

HRESULT TConnectionPointEnum::Next(ULONG count, IConnectionPoint** points, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (!points) return E_POINTER;
    // By COM's rule the caller may leave out the fetched count only when it asks for no more than
    // one item.
    if (count > 1 && !fetched) return E_INVALIDARG;
    ULONG given = 0;
    if (count > 0 && FPosition == 0) {
        FPoint.AddRef();
        points[0] = &FPoint;
        FPosition = 1;
        given = 1;
    }
    if (fetched) *fetched = given;
    // From the start, Next(3) gives one point and S_FALSE, and Next(1) gives it with S_OK; a
    // second Next(1) gives none and S_FALSE.
    return given == count ? S_OK : S_FALSE;
}

HRESULT TConnectionPointEnum::Skip(ULONG count) {
    if (count == 0) return S_OK;
    // Skip(2) from the start still moves to the end but returns S_FALSE, as only one could be
    // skipped.
    const bool all = FPosition == 0 && count == 1;
    FPosition = 1;
    return all ? S_OK : S_FALSE;
}

HRESULT TConnectionPointEnum::Reset() {
    FPosition = 0;
    return S_OK;
}

HRESULT TConnectionPointEnum::Clone(IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) TConnectionPointEnum(FPoint, FPosition);
    // The copy starts with a count of 1, which belongs to the caller.
    return *out ? S_OK : E_OUTOFMEMORY;
}
