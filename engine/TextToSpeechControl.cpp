/*
 * Turns COM calls into calls on the speech engine, and the engine's news into events for the
 * connected sinks. A late-bound call goes through Invoke and ends in the same methods as a direct
 * one. News goes the other way: the listener methods post to the window, words through a locked
 * queue, and OnNews drops what belongs to an older generation and fires the rest. FSpeaking
 * changes only in OnNews and StopSpeech, so that started and done reach the sinks in turn.
 */
#include "TextToSpeechControl.h"

#include "ComError.h"
#include "ConnectionPointEnum.h"
#include "ModuleState.h"

#include <oleauto.h>
#include <olectl.h>

#include <cstring>
#include <new>
#include <string>

namespace {

// Each message carries the speech's generation as its WPARAM; a heard word itself waits in FWords.
constexpr UINT WM_SPEECH_STARTED = WM_APP + 1;
constexpr UINT WM_SPEECH_DONE = WM_APP + 2;
constexpr UINT WM_WORD_HEARD = WM_APP + 3;

// Dispatch ids of the methods for late-bound callers; the flag's is part of the contract.
constexpr DISPID DISPID_SpeakText = 100;
constexpr DISPID DISPID_StopSpeech = 101;
constexpr DISPID DISPID_PauseAudio = 102;
constexpr DISPID DISPID_ResumeAudio = 103;

struct TNamedDispid {
    const wchar_t* Name;
    DISPID Id;
};
// Searched without regard to case. A name added here needs its branch in Invoke too, else the call
// ends in DISP_E_MEMBERNOTFOUND.
constexpr TNamedDispid DispatchNames[] = {
    {L"SpeakingFlag", tts::DISPID_SpeakingFlag}, {L"SpeakText", DISPID_SpeakText},
    {L"StopSpeech", DISPID_StopSpeech},         {L"PauseAudio", DISPID_PauseAudio},
    {L"ResumeAudio", DISPID_ResumeAudio},
};

}  // namespace

TTextToSpeechControl::TTextToSpeechControl()
    : FEvents(*this, tts::DIID_TextToSpeechEvents),
      FWindow([this](UINT message, WPARAM generation) { OnNews(message, generation); }) {
    // The default data, so that Save has something valid to write even when neither Load nor
    // InitNew was called.
    std::memcpy(FData, tts::ControlData, sizeof FData);
    // Made once the events and the window exist, as the listener calls lead to them. If it throws,
    // the destructor does not run, so the module's count is raised only afterwards.
    FEngine = std::make_unique<TSpeechEngine>(static_cast<TSpeechEngine::TListener&>(*this));
    ModuleAddRef();
}

TTextToSpeechControl::~TTextToSpeechControl() {
    // The engine goes first: until its worker has stopped, it may still call the listener methods,
    // which use FWindow and FWords.
    FEngine.reset();
    ModuleRelease();
}

// --- IUnknown

HRESULT TTextToSpeechControl::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    // Several bases bring an IUnknown each. IID_IUnknown is answered with the same one every time,
    // because COM callers compare these pointers to tell whether two interfaces belong to one
    // object.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == tts::IID_ITextToSpeech)
        *out = static_cast<tts::ITextToSpeech*>(this);
    else if (iid == IID_IConnectionPointContainer)
        *out = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IPersistStreamInit || iid == IID_IPersist)
        *out = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_ISupportErrorInfo)
        *out = static_cast<ISupportErrorInfo*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG TTextToSpeechControl::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&FRefs)); }

ULONG TTextToSpeechControl::Release() {
    // The count is kept in a local, since no member may be read after the delete.
    const LONG refs = InterlockedDecrement(&FRefs);
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

// --- IDispatch

HRESULT TTextToSpeechControl::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT TTextToSpeechControl::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT TTextToSpeechControl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (!names || !ids) return E_POINTER;
    // Ids are filled in even when the call fails: for "SpeakText" with an argument name "text"
    // they are 100 and DISPID_UNKNOWN, and the result is DISP_E_UNKNOWNNAME.
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
        ids[i] = DISPID_UNKNOWN;
        // Only the member name (the first) is known; these members take no named arguments.
        if (i == 0 && names[0]) {
            for (const auto& n : DispatchNames)
                if (_wcsicmp(n.Name, names[0]) == 0) ids[0] = n.Id;
        }
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT TTextToSpeechControl::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT* argErr) {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // This refuses property puts as well, which pass their value as a named argument.
    if (params && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    return Guarded(tts::IID_ITextToSpeech, [&]() -> HRESULT {
        const UINT args = params ? params->cArgs : 0;
        if (id == tts::DISPID_SpeakingFlag) {
            // Tested as a bit, not for equality: callers that cannot tell a property from a method
            // send both flags, and pass here as well as at the method test below.
            if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
            if (args != 0) return DISP_E_BADPARAMCOUNT;
            if (!result) return E_POINTER;
            VariantInit(result);
            V_VT(result) = VT_I4;
            // A plain 1 or 0, not a VARIANT_BOOL, whose true is -1.
            V_I4(result) = SpeakingFlag() ? 1 : 0;
            return S_OK;
        }
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (result) VariantInit(result);
        switch (id) {
            case DISPID_SpeakText: {
                if (args != 1) return DISP_E_BADPARAMCOUNT;
                VARIANT text;
                VariantInit(&text);
                // Whatever converts to a string is accepted, so the number 42 is spoken as "42".
                // The converted copy belongs to this call and is cleared after SpeakText.
                if (FAILED(VariantChangeType(&text, &params->rgvarg[0], 0, VT_BSTR))) {
                    if (argErr) *argErr = 0;
                    return DISP_E_TYPEMISMATCH;
                }
                const HRESULT hr = SpeakText(V_BSTR(&text));
                VariantClear(&text);
                return hr;
            }
            case DISPID_StopSpeech: return args ? DISP_E_BADPARAMCOUNT : StopSpeech();
            case DISPID_PauseAudio: return args ? DISP_E_BADPARAMCOUNT : PauseAudio();
            case DISPID_ResumeAudio: return args ? DISP_E_BADPARAMCOUNT : ResumeAudio();
            default: return DISP_E_MEMBERNOTFOUND;
        }
    });
}

// --- ITextToSpeech

HRESULT TTextToSpeechControl::Slot7() { return E_NOTIMPL; }
HRESULT TTextToSpeechControl::Slot8() { return E_NOTIMPL; }
HRESULT TTextToSpeechControl::Slot11() { return E_NOTIMPL; }

HRESULT TTextToSpeechControl::SpeakText(BSTR text) {
    // Every call counts, as the host counts them, even one with nothing to say.
    const unsigned number = ++FSpeakCalls;
    return Guarded(tts::IID_ITextToSpeech, [&]() -> HRESULT {
        const UINT length = SysStringLen(text);  // a null BSTR is the empty text
        // An empty text has used up its number all the same: after "a", "" and "b", the words of
        // "b" are told with number 3.
        if (length == 0) return S_OK;
        // The length comes from the BSTR's own prefix, so a zero character inside the text does
        // not end it.
        FEngine->Speak(reinterpret_cast<const char16_t*>(text), length, number);
        return S_OK;
    });
}

HRESULT TTextToSpeechControl::StopSpeech() {
    return Guarded(tts::IID_ITextToSpeech, [&]() -> HRESULT {
        FEngine->Stop();
        // News of the stopped speech still in the message queue is now out of date (an older
        // generation) and will be dropped; "done" is told here, nested in the call.
        if (FSpeaking) {
            // Cleared before the event, so that a sink calling StopSpeech from inside it causes no
            // second "done".
            FSpeaking = false;
            Tell(tts::DISPID_SpeakingDone);
        }
        return S_OK;
    });
}

HRESULT TTextToSpeechControl::PauseAudio() {
    return Guarded(tts::IID_ITextToSpeech, [&]() -> HRESULT {
        FEngine->Pause();
        return S_OK;
    });
}

HRESULT TTextToSpeechControl::ResumeAudio() {
    return Guarded(tts::IID_ITextToSpeech, [&]() -> HRESULT {
        FEngine->Resume();
        return S_OK;
    });
}

// A pause makes this false while FSpeaking stays set; PauseAudio and ResumeAudio themselves fire
// no event here.
bool TTextToSpeechControl::SpeakingFlag() const { return FSpeaking && !FEngine->Paused(); }

// --- Notifications

void TTextToSpeechControl::SpeechStarted(unsigned generation) { FWindow.Post(WM_SPEECH_STARTED, generation); }
void TTextToSpeechControl::SpeechDone(unsigned generation) { FWindow.Post(WM_SPEECH_DONE, generation); }

void TTextToSpeechControl::WordHeard(const THeardWord& word) {
    {
        std::lock_guard<std::mutex> lock(FWordsLock);
        FWords.push_back(word);
    }
    // Posted after the push: a message handled earlier could find the queue empty, and the word
    // would then wait for the next message.
    FWindow.Post(WM_WORD_HEARD, word.Generation);
}

void TTextToSpeechControl::OnNews(UINT message, WPARAM generation) {
    // Word messages skip the generation test below, as TellWords tests every word by its own
    // generation and has to clear out the stale ones.
    if (message == WM_WORD_HEARD) return TellWords();
    // A "done" of generation 4 still queued when the engine is at 5 must not end the newer speech.
    if (static_cast<unsigned>(generation) != FEngine->Generation()) return;  // a stopped speech
    if (message == WM_SPEECH_STARTED && !FSpeaking) {
        // Set before the event, so that a sink which stops the speech from inside it gets its
        // "done".
        FSpeaking = true;
        Tell(tts::DISPID_SpeakingStarted);
    } else if (message == WM_SPEECH_DONE && FSpeaking) {
        FSpeaking = false;
        Tell(tts::DISPID_SpeakingDone);
    }
}

// Every word come in by now, those of a stopped speech left out; a sink told of one may stop
// the speech, and the words after it are then left out too.
void TTextToSpeechControl::TellWords() {
    // Held through the loop: a sink may drop the last outside reference, and the queue and its
    // lock are used again after it returns.
    AddRef();
    // One message may empty the queue of several words; the messages posted for the others then
    // find nothing and do no harm.
    for (;;) {
        THeardWord word;
        {
            // Held only to take one word. If it were held while sinks are told, the engine's
            // thread would wait in WordHeard for as long as they take.
            std::lock_guard<std::mutex> lock(FWordsLock);
            if (FWords.empty()) break;
            word = FWords.front();
            FWords.pop_front();
        }
        if (word.Generation != FEngine->Generation()) continue;
        VARIANTARG args[3];
        for (auto& a : args) {
            VariantInit(&a);
            V_VT(&a) = VT_I4;
        }
        // DISPPARAMS holds arguments last to first, so the sink receives text number, position,
        // length.
        V_I4(&args[2]) = static_cast<LONG>(word.TextNumber);
        V_I4(&args[1]) = static_cast<LONG>(word.Position);
        V_I4(&args[0]) = static_cast<LONG>(word.Length);
        DISPPARAMS params{args, nullptr, 3, 0};
        FEvents.FireToWordSinks(tts::DISPID_WordHeard, params);
    }
    Release();
}

void TTextToSpeechControl::Tell(DISPID dispid) {
    AddRef();  // a sink may let go of the control while it is told
    FEvents.Fire(dispid);
    Release();
}

// --- IConnectionPointContainer

HRESULT TTextToSpeechControl::EnumConnectionPoints(IEnumConnectionPoints** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) TConnectionPointEnum(FEvents);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT TTextToSpeechControl::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != tts::DIID_TextToSpeechEvents)
        return ReportError(CONNECT_E_NOCONNECTION, L"The control has no events of this interface",
                           IID_IConnectionPointContainer);
    *out = &FEvents;
    // The reference that goes with the pointer handed out; the caller releases it.
    FEvents.AddRef();
    return S_OK;
}

// --- IPersistStreamInit

HRESULT TTextToSpeechControl::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = tts::CLSID_TextToSpeech;
    return S_OK;
}

// S_FALSE means nothing to save: after construction only Load and InitNew write FData.
HRESULT TTextToSpeechControl::IsDirty() { return S_FALSE; }

HRESULT TTextToSpeechControl::Load(IStream* stream) {
    if (!stream) return E_POINTER;
    // Read into a local first, so that a failed or short read leaves FData as it was.
    BYTE data[sizeof FData];
    ULONG read = 0;
    const HRESULT hr = stream->Read(data, sizeof data, &read);
    if (FAILED(hr)) return ReportError(hr, L"The control's stored data cannot be read", IID_IPersistStreamInit);
    // A stream may report success with fewer bytes than asked for, at its end for instance, so the
    // count is tested too.
    if (read != sizeof data)
        return ReportError(STG_E_READFAULT, L"The control's stored data is incomplete", IID_IPersistStreamInit);
    std::memcpy(FData, data, sizeof FData);
    return S_OK;
}

HRESULT TTextToSpeechControl::Save(IStream* stream, BOOL) {
    if (!stream) return E_POINTER;
    ULONG written = 0;
    // Writes back what Load took in, so a host's stored data survives a round trip unchanged.
    const HRESULT hr = stream->Write(FData, sizeof FData, &written);
    if (FAILED(hr) || written != sizeof FData)
        return ReportError(FAILED(hr) ? hr : STG_E_WRITEFAULT, L"The control's data cannot be stored",
                           IID_IPersistStreamInit);
    return S_OK;
}

HRESULT TTextToSpeechControl::GetSizeMax(ULARGE_INTEGER* size) {
    if (!size) return E_POINTER;
    // The exact size, since Save writes this block and nothing else.
    size->QuadPart = sizeof FData;
    return S_OK;
}

HRESULT TTextToSpeechControl::InitNew() {
    std::memcpy(FData, tts::ControlData, sizeof FData);
    return S_OK;
}

// --- ISupportErrorInfo

HRESULT TTextToSpeechControl::InterfaceSupportsErrorInfo(REFIID iid) { return SupportsErrorInfo(iid); }
