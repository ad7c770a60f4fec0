/*
 * Keeps the list of connected event sinks and calls them through IDispatch::Invoke. Advise adds an
 * entry that owns one reference to its sink, and Unadvise or the destructor gives that reference
 * back. Fire and FireToWordSinks both go through FireTo, which calls a snapshot of the list.
 */
#include "ConnectionPoint.h"

#include "ComError.h"
#include "../speech/TtsContract.h"

#include <olectl.h>

TConnectionPoint::TConnectionPoint(IConnectionPointContainer& container, REFIID eventIid)
    : FContainer(container), FEventIid(eventIid) {}

TConnectionPoint::~TConnectionPoint() {
    for (auto& s : FSinks) s.Sink->Release();
}

void TConnectionPoint::Fire(DISPID dispid) {
    DISPPARAMS none{};
    FireTo(false, dispid, none);
}

void TConnectionPoint::FireToWordSinks(DISPID dispid, DISPPARAMS& params) { FireTo(true, dispid, params); }

void TConnectionPoint::FireTo(bool wordSinksOnly, DISPID dispid, DISPPARAMS& params) {
    // A sink may connect or disconnect others (or itself) while it is called: work on a copy.
    std::vector<IDispatch*> sinks;
    // Room is made before the first AddRef, so push_back cannot throw halfway and leak the
    // references already taken.
    sinks.reserve(FSinks.size());
    for (auto& s : FSinks) {
        if (wordSinksOnly && !s.WantsWords) continue;
        // The extra reference keeps a sink alive if an earlier one disconnects it during this
        // round; it is still called this time. A sink added meanwhile first hears the next event.
        s.Sink->AddRef();
        sinks.push_back(s.Sink);
    }
    for (IDispatch* sink : sinks) {
        // A sink must not change what the next one is told (the arguments are plain values).
        std::vector<VARIANTARG> args(params.rgvarg, params.rgvarg + params.cArgs);
        DISPPARAMS copy{args.data(), nullptr, params.cArgs, 0};
        // The result is dropped, so a sink that fails does not keep the later ones from being
        // called.
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &copy, nullptr, nullptr, nullptr);
        sink->Release();
    }
}

HRESULT TConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // Both base interfaces derive from IUnknown, so the cast must go through the same one each
    // time: COM compares IUnknown pointers to tell whether two objects are one.
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint)
        *out = static_cast<IConnectionPoint*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *out = static_cast<ISupportErrorInfo*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// There is no count of its own: a client holding this point keeps the container alive. The
// constructor takes no reference to the container, as that would be a cycle that never ends.
ULONG TConnectionPoint::AddRef() { return FContainer.AddRef(); }
ULONG TConnectionPoint::Release() { return FContainer.Release(); }

HRESULT TConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid) return E_POINTER;
    *iid = FEventIid;
    return S_OK;
}

HRESULT TConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    FContainer.AddRef();
    *out = &FContainer;
    return S_OK;
}

HRESULT TConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    return Guarded(IID_IConnectionPoint, [&]() -> HRESULT {
        if (!cookie) return E_POINTER;
        *cookie = 0;
        if (!sink) return E_POINTER;
        IDispatch* dispatch = nullptr;
        // Sinks that answer for the event interface itself, or at least for IDispatch, are taken.
        if (FAILED(sink->QueryInterface(FEventIid, reinterpret_cast<void**>(&dispatch))) &&
            FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return ReportError(CONNECT_E_CANNOTCONNECT, L"The event sink does not implement IDispatch",
                               IID_IConnectionPoint);
        // Asked once, here: a sink that wants words says so by answering for this interface.
        IUnknown* wants = nullptr;
        // Only the yes or no is kept, so the interface pointer is given back at once.
        const bool wantsWords = SUCCEEDED(sink->QueryInterface(tts::IID_WordHeardWanted, reinterpret_cast<void**>(&wants))) && wants;
        if (wants) wants->Release();
        try {
            // The entry takes over the reference QueryInterface returned. The number moves on only
            // after this succeeds: the first sink gets 1, the next 2, and a number freed by
            // Unadvise is not handed out again at once.
            FSinks.push_back({FNextCookie, dispatch, wantsWords});
        } catch (...) {
            // No entry owns the reference when push_back throws.
            dispatch->Release();
            throw;
        }
        *cookie = FNextCookie++;
        return S_OK;
    });
}

HRESULT TConnectionPoint::Unadvise(DWORD cookie) {
    for (auto it = FSinks.begin(); it != FSinks.end(); ++it) {
        if (it->Cookie == cookie) {
            IDispatch* sink = it->Sink;
            // Erased before the release, because Release may run the sink's own code, which can
            // call back in here and must find the list already without it.
            FSinks.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return ReportError(CONNECT_E_NOCONNECTION, L"No event sink is connected with this cookie", IID_IConnectionPoint);
}

HRESULT TConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT TConnectionPoint::InterfaceSupportsErrorInfo(REFIID iid) { return SupportsErrorInfo(iid); }
