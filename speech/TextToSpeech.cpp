#include "TextToSpeech.h"

#include "Application.h"
#include "ComObject.h"
#include "OleError.h"

// The sink for the control's notifications. Lives as long as COM holds it; forgets its owner
// when the owner goes, so a late call finds nobody. Answering for IID_WordHeardWanted asks the
// control for the word events.
class TTextToSpeechEvents final
    : public TComObject<IDispatch, IID_IDispatch, tts::DIID_TextToSpeechEvents, tts::IID_WordHeardWanted> {
public:
    explicit TTextToSpeechEvents(TTextToSpeech* owner) : FOwner(owner) {}
    void Detach() { FOwner = nullptr; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        if (result) VariantInit(result);
        // A handler may destroy the owner, which releases this sink.
        TComPtr<TTextToSpeechEvents> keepAlive = TComPtr<TTextToSpeechEvents>::Share(this);
        if (TTextToSpeech* owner = FOwner) {
            try {
                owner->Notify(id, params);
            } catch (...) {
                try {
                    if (Application) Application->HandleException(owner);
                } catch (...) {
                }
            }
        }
        return S_OK;
    }

private:
    TTextToSpeech* FOwner;
};

namespace {

// Clears the value on every way out of a scope, exceptions included. Copying is barred because two
// copies would release the same contents.
class TVariant {
public:
    TVariant() { VariantInit(&FValue); }
    ~TVariant() { VariantClear(&FValue); }
    TVariant(const TVariant&) = delete;
    TVariant& operator=(const TVariant&) = delete;
    VARIANT* Get() { return &FValue; }

private:
    VARIANT FValue;
};

DWORD QueryMiscStatus(IOleObject* object, REFCLSID classId) {
    DWORD status = 0;
    if (object) {
        const HRESULT hr = object->GetMiscStatus(DVASPECT_CONTENT, &status);
        if (hr == S_OK) return status;
        // OLE_S_USEREG is a success code that sends the caller to the registry, so SUCCEEDED could
        // not tell it from a real answer. Other results count as no flags.
        if (hr != OLE_S_USEREG) return 0;
    }
    if (OleRegGetMiscStatus(classId, DVASPECT_CONTENT, &status) != S_OK) return 0;
    return status;
}

}  // namespace

TTextToSpeech::TTextToSpeech(TComponent* AOwner, REFCLSID classId) : TComponent(AOwner) {
    // A control that cannot be created may say why through the thread's error info; clear
    // what an earlier failure may have left there first.
    SetErrorInfo(0, nullptr);
    OleCheckCreation(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, tts::IID_ITextToSpeech,
                                      FControl.ReceiveVoid()));
    // IOleObject is optional: without it the status comes from the registry and OleObject()
    // returns null.
    if (FAILED(FControl.QueryInto(IID_IOleObject, FOleObject))) FOleObject.Reset();
    FMiscStatus = QueryMiscStatus(FOleObject.Get(), classId);

    TComPtr<IConnectionPointContainer> container;
    Check(FControl.QueryInto(IID_IConnectionPointContainer, container));
    TComPtr<IConnectionPoint> point;
    OleCheck(container->FindConnectionPoint(tts::DIID_TextToSpeechEvents, point.Receive()),
             container.Get(), IID_IConnectionPointContainer);
    FSink = TComPtr<TTextToSpeechEvents>::Attach(new TTextToSpeechEvents(this));
    DWORD cookie = 0;
    // The connection is recorded only after Advise succeeds, since the cookie is what Disconnect
    // needs later.
    OleCheck(point->Advise(FSink.Get(), &cookie), point.Get(), IID_IConnectionPoint);
    FConnection = TAdviseConnection(std::move(point), cookie);
}

TTextToSpeech::~TTextToSpeech() {
    // Events stop first, then the control goes.
    FConnection.Disconnect();
    if (FSink) FSink->Detach();
    FSink.Reset();
    FOleObject.Reset();
    FControl.Reset();
}

void TTextToSpeech::Check(HRESULT code) {
    OleCheck(code, FControl.Get(), tts::IID_ITextToSpeech);
}

// The flag is set last, so a load that throws is tried again by the next operation. A control
// without IPersistStreamInit is marked as loaded too.
void TTextToSpeech::LoadControlData() {
    if (FDataLoaded) return;
    TComPtr<IPersistStreamInit> persist;
    if (SUCCEEDED(FControl.QueryInto(IID_IPersistStreamInit, persist)) && persist) {
        TComPtr<IStream> stream;
        OleCheck(CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()), nullptr, IID_NULL);
        OleCheck(stream->Write(tts::ControlData, sizeof tts::ControlData, nullptr), nullptr, IID_NULL);
        // Writing left the position at byte 12, the end, where Load would find nothing to read.
        OleCheck(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr), nullptr, IID_NULL);
        OleCheck(persist->Load(stream.Get()), persist.Get(), IID_IPersistStreamInit);
    }
    FDataLoaded = true;
}

int TTextToSpeech::SpeakText(const std::wstring& text) {
    LoadControlData();
    TBstr bstr(text);
    const int number = ++FSpeakTextCalls;
    Check(FControl->SpeakText(bstr.Get()));
    return number;
}

void TTextToSpeech::StopSpeech() {
    LoadControlData();
    Check(FControl->StopSpeech());
}

void TTextToSpeech::PauseAudio() {
    LoadControlData();
    Check(FControl->PauseAudio());
}

void TTextToSpeech::ResumeAudio() {
    LoadControlData();
    Check(FControl->ResumeAudio());
}

LONG TTextToSpeech::SpeakingFlag() {
    LoadControlData();
    DISPPARAMS noArguments{};
    TVariant result;
    EXCEPINFO info{};
    UINT argumentError = 0;
    const HRESULT hr = FControl->Invoke(tts::DISPID_SpeakingFlag, IID_NULL, LOCALE_USER_DEFAULT,
                                        DISPATCH_PROPERTYGET, &noArguments, result.Get(), &info,
                                        &argumentError);
    OleCheckInvoke(hr, info, FControl.Get(), tts::IID_ITextToSpeech);
    // The control may answer in another type, so the value is converted in place. A VT_BOOL true
    // becomes -1, which callers testing for nonzero still read as set.
    OleCheck(VariantChangeType(result.Get(), result.Get(), 0, VT_I4), nullptr, IID_NULL);
    return V_I4(result.Get());
}

namespace {

// The word event's three numbers, last first in the parameters; false when they are not three
// numbers.
bool ReadWordArguments(const DISPPARAMS* params, int (&values)[3]) {
    if (!params || params->cArgs != 3 || !params->rgvarg) return false;
    for (UINT i = 0; i < 3; ++i) {
        TVariant value;
        if (FAILED(VariantChangeType(value.Get(), &params->rgvarg[2 - i], 0, VT_I4))) return false;
        values[i] = V_I4(value.Get());
    }
    return true;
}

}  // namespace

void TTextToSpeech::Notify(DISPID id, const DISPPARAMS* params) {
    // Copies: the handler may destroy this object, and with it the event.
    if (id == tts::DISPID_WordHeard) {
        int values[3];
        TWordHeardEvent handler = OnWordHeard;
        if (handler && ReadWordArguments(params, values)) handler(this, values[0], values[1], values[2]);
        return;
    }
    TNotifyEvent handler;
    if (id == tts::DISPID_SpeakingStarted) handler = OnSpeakingStarted;
    else if (id == tts::DISPID_SpeakingDone) handler = OnSpeakingDone;
    if (handler) handler(this);
}
