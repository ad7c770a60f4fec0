#include "TtsDouble.h"

#include "ComObject.h"

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace tts_double {

class Control;

struct Failure {
    HRESULT Code;
    std::wstring Description;
};

struct Trigger {
    std::string Method;
    DISPID Id;
    Delivery How;
};

// What the registration and every control it created share: the record and the script.
class State {
public:
    State();
    ~State();
    // The message window keeps a raw pointer to this object, so it must not be copied.
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Records a call and acts out the script for it: scripted notifications, then the
    // scripted result (with its error info). `failure` receives the scripted failure.
    HRESULT Enter(const std::string& method, const std::wstring& text = L"",
                  const Failure** failure = nullptr);
    void Fire(DISPID id);
    // Fires the word event to the sinks that asked for it.
    void FireWordHeard(LONG textNumber, LONG position, LONG length);

    std::vector<Call> Calls;
    std::vector<std::vector<BYTE>> Loads;
    // A map keeps its elements in place, so the pointer that Enter hands out survives the adding
    // of other failures, but not ClearScript.
    std::map<std::string, Failure> Failures;
    // Kept until the script is cleared, so a trigger acts on each call of its method, not just the
    // next one.
    std::vector<Trigger> Triggers;
    LONG Flag = 0;
    // Without a value, the controls deny having IOleObject at all.
    std::optional<DWORD> MiscStatus;
    std::vector<Control*> Controls;

private:
    static LRESULT CALLBACK PosterProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static constexpr UINT WM_FIRE = WM_APP + 1;
    HWND FPoster = nullptr;
};

// Leaves the reason for a failure in the thread's error info, where COM clients look for it. An
// empty text clears that slot, so that an older error is not taken for this one.
void SayWhy(const std::wstring& description) {
    if (description.empty()) {
        SetErrorInfo(0, nullptr);
        return;
    }
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) return;
    create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
    create->SetGUID(tts::IID_ITextToSpeech);
    create->SetSource(const_cast<LPOLESTR>(L"TtsDouble"));
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
    }
    create->Release();
}

// The interfaces whose failures come with error info, for the control and its connection point.
static HRESULT SupportsErrorInfo(REFIID iid) {
    return iid == tts::IID_ITextToSpeech || iid == IID_IPersistStreamInit || iid == IID_IConnectionPoint ||
                   iid == IID_IConnectionPointContainer
               ? S_OK
               : S_FALSE;
}

// The connection point for the event interface; lives inside its control.
class EventPoint : public IConnectionPoint, public ISupportErrorInfo {
public:
    explicit EventPoint(Control& owner) : FOwner(owner) {}
    ~EventPoint() {
        for (auto& [cookie, sink] : FSinks) sink->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
        if (!iid) return E_POINTER;
        *iid = tts::DIID_TextToSpeechEvents;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override { return SupportsErrorInfo(iid); }

    // The connected sinks, each with a reference the caller releases.
    std::vector<IDispatch*> Sinks() const {
        std::vector<IDispatch*> sinks;
        for (auto& [cookie, sink] : FSinks) {
            sink->AddRef();
            sinks.push_back(sink);
        }
        return sinks;
    }
    int Count() const { return static_cast<int>(FSinks.size()); }
    int WordCount() const { return static_cast<int>(FWantWords.size()); }
    // The connected sinks that answered for IID_WordHeardWanted when they were advised.
    std::vector<IDispatch*> WordSinks() const {
        std::vector<IDispatch*> sinks;
        for (auto& [cookie, sink] : FSinks) {
            if (!FWantWords.count(cookie)) continue;
            sink->AddRef();
            sinks.push_back(sink);
        }
        return sinks;
    }

private:
    Control& FOwner;
    std::map<DWORD, IDispatch*> FSinks;
    std::map<DWORD, bool> FWantWords;
    // Starts at 1, so 0 can mean that there is no connection.
    DWORD FNextCookie = 1;
};

// The default interface is laid out here by slot number, apart from the contract header's
// declaration, so a slot that is wrong in that header shows up as a wrong call in a test.
struct DefaultInterface {
    using Slot = void (*)();
    // Must stay the first member: a COM client expects the function table pointer at the very
    // address of the interface.
    const Slot* Vtbl;
    Control* Owner;
};

class Control final : public IPersistStreamInit,
                public IConnectionPointContainer,
                public ISupportErrorInfo,
                public IOleObject {
public:
    explicit Control(std::shared_ptr<State> state);

    State& Shared() { return *FState; }
    EventPoint& Point() { return FPoint; }

    // IUnknown; the identity is the default interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // IUnknown yields the same address as the default interface, because COM compares IUnknown
        // pointers to tell whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == tts::IID_ITextToSpeech)
            *out = &FDefault;
        else if (iid == IID_IPersistStreamInit || iid == IID_IPersist)
            *out = static_cast<IPersistStreamInit*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_ISupportErrorInfo)
            *out = static_cast<ISupportErrorInfo*>(this);
        else if (iid == IID_IOleObject && FState->MiscStatus)
            *out = static_cast<IOleObject*>(this);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FRefs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG refs = --FRefs;
        if (refs == 0) delete this;
        return refs;
    }

    // The default interface's own methods (IDispatch and the operations).
    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception) {
        const bool isFlagRead = id == tts::DISPID_SpeakingFlag && (flags & DISPATCH_PROPERTYGET) &&
                                params && params->cArgs == 0;
        if (!isFlagRead) {
            FState->Calls.push_back({"Invoke", std::to_wstring(id)});
            return DISP_E_MEMBERNOTFOUND;
        }
        const Failure* failure = nullptr;
        const HRESULT hr = FState->Enter("SpeakingFlag", L"", &failure);
        if (FAILED(hr)) {
            if (!failure->Description.empty() && exception) {
                // As a type-library dispatch reports a failing property: in EXCEPINFO.
                SetErrorInfo(0, nullptr);
                *exception = EXCEPINFO{};
                exception->scode = hr;
                exception->bstrSource = SysAllocString(L"TtsDouble");
                exception->bstrDescription = SysAllocString(failure->Description.c_str());
                return DISP_E_EXCEPTION;
            }
            return hr;
        }
        if (!result) return E_POINTER;
        VariantInit(result);
        V_VT(result) = VT_I4;
        V_I4(result) = FState->Flag;
        return S_OK;
    }
    HRESULT Operation(const char* name, BSTR text = nullptr) {
        return FState->Enter(name, text ? std::wstring(text, SysStringLen(text)) : L"");
    }
    // Every call counts, as the word event numbers them (1 for the first).
    HRESULT Speak(BSTR text) {
        ++FSpeakCount;
        return Operation("SpeakText", text);
    }
    LONG SpeakCount() const { return FSpeakCount; }

    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        if (!id) return E_POINTER;
        *id = tts::CLSID_TextToSpeech;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        std::vector<BYTE> bytes;
        BYTE chunk[256];
        ULONG read = 0;
        // Reads until the stream gives nothing more: 600 bytes come as 256, 256 and 88. A null
        // stream leaves an empty entry. The bytes are stored before Enter, so they are kept even
        // if Load is scripted to fail.
        while (stream && SUCCEEDED(stream->Read(chunk, sizeof chunk, &read)) && read > 0)
            bytes.insert(bytes.end(), chunk, chunk + read);
        FState->Loads.push_back(std::move(bytes));
        return FState->Enter("Load");
    }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitNew() override { return FState->Enter("InitNew"); }

    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != tts::DIID_TextToSpeechEvents) return CONNECT_E_NOCONNECTION;
        *out = &FPoint;
        FPoint.AddRef();
        return S_OK;
    }

    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override { return SupportsErrorInfo(iid); }

    // IOleObject: only the miscellaneous status means something here.
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = aspect == DVASPECT_CONTENT && FState->MiscStatus ? *FState->MiscStatus : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
        if (site) *site = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* id) override { return GetClassID(id); }
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

private:
    // Private, so that outside code can end a control only through Release. The control has to
    // leave the shared list here, or Fire would call a dead object.
    ~Control() {
        auto& list = FState->Controls;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    std::shared_ptr<State> FState;
    DefaultInterface FDefault;
    EventPoint FPoint;
    ULONG FRefs = 1;
    LONG FSpeakCount = 0;
};

namespace slots {

// The client's interface pointer is the address of FDefault, and its Owner leads to the control.
Control& Of(void* self) { return *static_cast<DefaultInterface*>(self)->Owner; }

HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID iid, void** out) {
    return Of(self).QueryInterface(iid, out);
}
ULONG STDMETHODCALLTYPE AddRef(void* self) { return Of(self).AddRef(); }
ULONG STDMETHODCALLTYPE Release(void* self) { return Of(self).Release(); }
HRESULT STDMETHODCALLTYPE GetTypeInfoCount(void*, UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE GetTypeInfo(void*, UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE GetIDsOfNames(void*, REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE Invoke(void* self, DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                 VARIANT* result, EXCEPINFO* exception, UINT*) {
    return Of(self).Invoke(id, flags, params, result, exception);
}
template <int N>
HRESULT STDMETHODCALLTYPE Unused(void* self) {
    Of(self).Shared().Calls.push_back({"Slot" + std::to_string(N), L""});
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE SpeakText(void* self, BSTR text) { return Of(self).Speak(text); }
HRESULT STDMETHODCALLTYPE StopSpeech(void* self) { return Of(self).Operation("StopSpeech"); }
HRESULT STDMETHODCALLTYPE PauseAudio(void* self) { return Of(self).Operation("PauseAudio"); }
HRESULT STDMETHODCALLTYPE ResumeAudio(void* self) { return Of(self).Operation("ResumeAudio"); }

template <typename F>
DefaultInterface::Slot S(F f) {
    return reinterpret_cast<DefaultInterface::Slot>(f);
}

// The position is the contract: 0 to 2 are IUnknown, 3 to 6 IDispatch, and the interface's own
// methods start at 7, with SpeakText at 9, StopSpeech at 10, PauseAudio at 12 and ResumeAudio at
// 13. Reordering would break clients without any compile error.
const DefaultInterface::Slot Table[14] = {
    S(QueryInterface), S(AddRef),      S(Release),     S(GetTypeInfoCount), S(GetTypeInfo),
    S(GetIDsOfNames),  S(Invoke),      S(Unused<7>),   S(Unused<8>),        S(SpeakText),
    S(StopSpeech),     S(Unused<11>),  S(PauseAudio),  S(ResumeAudio),
};

}  // namespace slots

Control::Control(std::shared_ptr<State> state)
    : FState(std::move(state)), FDefault{slots::Table, this}, FPoint(*this) {
    FState->Controls.push_back(this);
}

HRESULT EventPoint::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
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
ULONG EventPoint::AddRef() { return FOwner.AddRef(); }
ULONG EventPoint::Release() { return FOwner.Release(); }

HRESULT EventPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out) return E_POINTER;
    *out = &FOwner;
    FOwner.AddRef();
    return S_OK;
}

HRESULT EventPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    *cookie = 0;
    const HRESULT hr = FOwner.Shared().Enter("Advise");
    if (FAILED(hr)) return hr;
    IDispatch* events = nullptr;
    if (FAILED(sink->QueryInterface(tts::DIID_TextToSpeechEvents, reinterpret_cast<void**>(&events))) ||
        !events)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = FNextCookie++;
    FSinks[*cookie] = events;
    IUnknown* wanted = nullptr;
    if (SUCCEEDED(sink->QueryInterface(tts::IID_WordHeardWanted, reinterpret_cast<void**>(&wanted))) && wanted) {
        wanted->Release();
        FWantWords[*cookie] = true;
    }
    return S_OK;
}

HRESULT EventPoint::Unadvise(DWORD cookie) {
    const HRESULT hr = FOwner.Shared().Enter("Unadvise");
    if (FAILED(hr)) return hr;
    auto found = FSinks.find(cookie);
    if (found == FSinks.end()) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = found->second;
    FSinks.erase(found);
    FWantWords.erase(cookie);
    sink->Release();
    return S_OK;
}

State::State() {
    static const wchar_t* const className = L"TtsDoublePoster";
    WNDCLASSW wc{};
    wc.lpfnWndProc = PosterProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);  // fails harmlessly when already registered
    FPoster = CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, this);
    if (!FPoster) throw std::runtime_error("TtsDouble: cannot create its message window");
}

State::~State() {
    // Cuts the link first, so messages sent while the window is being destroyed find no State.
    SetWindowLongPtrW(FPoster, GWLP_USERDATA, 0);
    DestroyWindow(FPoster);
}

LRESULT CALLBACK State::PosterProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* state = reinterpret_cast<State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Without a State, before WM_NCCREATE or after the link is cut, messages go to the default
    // handling. An exception must not leave a window procedure, so those from Fire end here.
    if (message == WM_FIRE && state) {
        try {
            state->Fire(static_cast<DISPID>(w));
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

HRESULT State::Enter(const std::string& method, const std::wstring& text, const Failure** failure) {
    Calls.push_back({method, text});
    // Copied: a nested notification's handler may change the script.
    const std::vector<Trigger> triggers = Triggers;
    for (const Trigger& t : triggers) {
        if (t.Method != method) continue;
        // Nested events run now, before the caller has its result; posted ones wait until this
        // thread pumps messages.
        if (t.How == Delivery::Nested)
            Fire(t.Id);
        else
            PostMessageW(FPoster, WM_FIRE, static_cast<WPARAM>(t.Id), 0);
    }
    // Looked up after the nested events, so a handler that changes the script affects this very
    // call. The error info is also set last, so that COM calls made by the handlers cannot
    // overwrite it.
    auto found = Failures.find(method);
    if (found == Failures.end()) return S_OK;
    if (failure) *failure = &found->second;
    SayWhy(found->second.Description);
    return found->second.Code;
}

namespace {

// Calls each sink, then releases it.
void InvokeEach(const std::vector<IDispatch*>& sinks, DISPID id, DISPPARAMS& params) {
    for (IDispatch* sink : sinks) {
        VARIANT result;
        VariantInit(&result);
        EXCEPINFO exception{};
        UINT argumentError = 0;
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &exception,
                     &argumentError);
        VariantClear(&result);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrHelpFile);
        sink->Release();
    }
}

}  // namespace

void State::Fire(DISPID id) {
    std::vector<IDispatch*> sinks;
    for (Control* c : Controls) {
        std::vector<IDispatch*> more = c->Point().Sinks();
        sinks.insert(sinks.end(), more.begin(), more.end());
    }
    DISPPARAMS none{};
    InvokeEach(sinks, id, none);
}

void State::FireWordHeard(LONG textNumber, LONG position, LONG length) {
    std::vector<IDispatch*> sinks;
    for (Control* c : Controls) {
        std::vector<IDispatch*> more = c->Point().WordSinks();
        sinks.insert(sinks.end(), more.begin(), more.end());
    }
    // DISPPARAMS holds the arguments last first.
    VARIANT arguments[3];
    const LONG values[3] = {length, position, textNumber};
    for (int i = 0; i < 3; ++i) {
        VariantInit(&arguments[i]);
        V_VT(&arguments[i]) = VT_I4;
        V_I4(&arguments[i]) = values[i];
    }
    DISPPARAMS params{arguments, nullptr, 3, 0};
    InvokeEach(sinks, tts::DISPID_WordHeard, params);
}

namespace {

class Factory final : public TComObject<IClassFactory, IID_IClassFactory> {
public:
    explicit Factory(std::shared_ptr<State> state) : FState(std::move(state)) {}

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        const HRESULT hr = FState->Enter("Create");
        if (FAILED(hr)) return hr;
        auto* control = new (std::nothrow) Control(FState);
        if (!control) return E_OUTOFMEMORY;
        // The control starts with one reference and QueryInterface adds the client's. The Release
        // then leaves just that one, or deletes the control if the interface was refused.
        const HRESULT result = control->QueryInterface(iid, out);
        control->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    std::shared_ptr<State> FState;
};

}  // namespace

TtsDouble::TtsDouble(REFCLSID classId) : FState(std::make_shared<State>()) {
    auto* factory = new Factory(FState);
    // COM must already be initialised on this thread. REGCLS_MULTIPLEUSE lets one registration
    // serve many creations; COM keeps its own reference to the factory, so the one held here is
    // dropped whether or not this succeeds.
    const HRESULT hr = CoRegisterClassObject(classId, factory, CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, &FCookie);
    factory->Release();
    if (FAILED(hr)) throw std::runtime_error("TtsDouble: CoRegisterClassObject failed");
}

TtsDouble::~TtsDouble() { Revoke(); }

void TtsDouble::Revoke() {
    // The cookie is set to 0 in the same step, so the destructor does nothing after an explicit
    // Revoke. Controls already created live on.
    if (FCookie) CoRevokeClassObject(std::exchange(FCookie, 0));
}

std::vector<Call> TtsDouble::Calls() const { return FState->Calls; }

std::vector<std::wstring> TtsDouble::SpokenTexts() const {
    std::vector<std::wstring> texts;
    for (const Call& c : FState->Calls)
        if (c.Method == "SpeakText") texts.push_back(c.Text);
    return texts;
}

void TtsDouble::ClearCalls() {
    FState->Calls.clear();
    FState->Loads.clear();
}
std::vector<std::vector<BYTE>> TtsDouble::LoadedData() const { return FState->Loads; }
int TtsDouble::LiveControls() const { return static_cast<int>(FState->Controls.size()); }

LONG TtsDouble::SpeakTextCount() const {
    return FState->Controls.empty() ? 0 : FState->Controls.back()->SpeakCount();
}

int TtsDouble::WordSinks() const {
    int n = 0;
    for (Control* c : FState->Controls) n += c->Point().WordCount();
    return n;
}

int TtsDouble::ConnectedSinks() const {
    int n = 0;
    for (Control* c : FState->Controls) n += c->Point().Count();
    return n;
}

void TtsDouble::Fail(const std::string& method, HRESULT code, const std::wstring& description) {
    // One failure per method: a second one replaces the first, and it lasts until ClearScript. The
    // name has to be the one passed to Enter, such as Create, Advise or SpeakText.
    FState->Failures[method] = Failure{code, description};
}

void TtsDouble::FireOn(const std::string& method, DISPID id, Delivery delivery) {
    // Adds to the list, so the same pair given twice fires twice.
    FState->Triggers.push_back({method, id, delivery});
}

void TtsDouble::SetSpeakingFlag(LONG value) { FState->Flag = value; }
void TtsDouble::SetMiscStatus(std::optional<DWORD> status) { FState->MiscStatus = status; }

void TtsDouble::ClearScript() {
    // Afterwards scripted calls succeed again, the flag reads 0 and IOleObject is denied; recorded
    // calls are kept.
    FState->Failures.clear();
    FState->Triggers.clear();
    FState->Flag = 0;
    FState->MiscStatus.reset();
}

void TtsDouble::Fire(DISPID id) { FState->Fire(id); }

void TtsDouble::FireWordHeard(LONG textNumber, LONG position, LONG length) {
    FState->FireWordHeard(textNumber, position, length);
}

void TtsDouble::FireWordHeard(LONG position, LONG length) { FireWordHeard(SpeakTextCount(), position, length); }

}  // namespace tts_double
