// The control's one connection point, for its event dispinterface. It lives inside the
// control and shares its reference count; sinks are IDispatch and are told events by dispid.
// It says, as the control does, that its failures come with error info.
// Word events go only to sinks that asked for them when they connected (IID_WordHeardWanted):
// a host that knows nothing of them is never called with their dispid.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <vector>

class TConnectionPoint : public IConnectionPoint, public ISupportErrorInfo {
public:
    TConnectionPoint(IConnectionPointContainer& container, REFIID eventIid);
    ~TConnectionPoint();
    TConnectionPoint(const TConnectionPoint&) = delete;
    TConnectionPoint& operator=(const TConnectionPoint&) = delete;

    // Calls every sink connected now, in the order they connected; failures of a sink are its own.
    void Fire(DISPID dispid);
    // The same with plain-valued arguments (in DISPPARAMS' order, the last first), to the sinks
    // that want words.
    void FireToWordSinks(DISPID dispid, DISPPARAMS& params);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    struct TSink {
        DWORD Cookie;
        IDispatch* Sink;
        bool WantsWords;
    };
    void FireTo(bool wordSinksOnly, DISPID dispid, DISPPARAMS& params);
    IConnectionPointContainer& FContainer;
    IID FEventIid;
    std::vector<TSink> FSinks;
    DWORD FNextCookie = 1;
};
