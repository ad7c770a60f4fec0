// The text-to-speech control: the COM face of TSpeechEngine. Lives on the thread that
// created it (apartment-threaded) and tells its sinks "speaking started" and "speaking
// done" on that thread only, from its message loop or nested in StopSpeech; and, to the sinks
// that ask for it, each word as it is heard (from its message loop), with the number of the
// SpeakText call whose text holds it.
#pragma once
#include "../speech/TtsContract.h"
#include "ConnectionPoint.h"
#include "NotifyWindow.h"
#include "SpeechEngine.h"

#include <ocidl.h>

#include <deque>
#include <memory>
#include <mutex>

class TTextToSpeechControl final : public tts::ITextToSpeech,
                                   public IConnectionPointContainer,
                                   public IPersistStreamInit,
                                   public ISupportErrorInfo,
                                   private TSpeechEngine::TListener {
public:
    // Throws std::runtime_error (no audio device, no voice).
    TTextToSpeechControl();
    ~TTextToSpeechControl();

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excep, UINT* argErr) override;
    // ITextToSpeech
    HRESULT STDMETHODCALLTYPE Slot7() override;
    HRESULT STDMETHODCALLTYPE Slot8() override;
    HRESULT STDMETHODCALLTYPE SpeakText(BSTR text) override;
    HRESULT STDMETHODCALLTYPE StopSpeech() override;
    HRESULT STDMETHODCALLTYPE Slot11() override;
    HRESULT STDMETHODCALLTYPE PauseAudio() override;
    HRESULT STDMETHODCALLTYPE ResumeAudio() override;
    // IConnectionPointContainer
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** out) override;
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** out) override;
    // IPersistStreamInit
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;
    // ISupportErrorInfo
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    // TSpeechEngine::TListener, called on the worker thread: only posts.
    void SpeechStarted(unsigned generation) override;
    void SpeechDone(unsigned generation) override;
    void WordHeard(const THeardWord& word) override;
    void OnNews(UINT message, WPARAM generation);
    void TellWords();
    void Tell(DISPID dispid);
    bool SpeakingFlag() const;

    LONG FRefs = 1;
    BYTE FData[sizeof tts::ControlData];
    bool FSpeaking = false;  // between the started and the done told to the sinks
    unsigned FSpeakCalls = 0;
    std::mutex FWordsLock;  // guards FWords, filled by the engine's thread
    std::deque<THeardWord> FWords;
    TConnectionPoint FEvents;
    TNotifyWindow FWindow;
    std::unique_ptr<TSpeechEngine> FEngine;  // last: its worker stops before the window goes
};
