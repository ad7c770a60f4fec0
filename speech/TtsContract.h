// The binary contract of the text-to-speech control: identifiers, interface slots,
// dispatch ids. Shared by the host (speech/) and our engine (engine/).
#pragma once
#include <windows.h>
#include <ole2.h>

namespace tts {

// {2398E32F-5C6E-11D1-8C65-0060081841DE}
inline constexpr CLSID CLSID_TextToSpeech =
    {0x2398E32F, 0x5C6E, 0x11D1, {0x8C, 0x65, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};
// {2398E32E-5C6E-11D1-8C65-0060081841DE}: the default, IDispatch-based interface.
inline constexpr IID IID_ITextToSpeech =
    {0x2398E32E, 0x5C6E, 0x11D1, {0x8C, 0x65, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};
// {2398E331-5C6E-11D1-8C65-0060081841DE}: the event (source) dispinterface.
inline constexpr IID DIID_TextToSpeechEvents =
    {0x2398E331, 0x5C6E, 0x11D1, {0x8C, 0x65, 0x00, 0x60, 0x08, 0x18, 0x41, 0xDE}};

inline constexpr DISPID DISPID_SpeakingFlag = 10;
inline constexpr DISPID DISPID_SpeakingStarted = 4;
inline constexpr DISPID DISPID_SpeakingDone = 5;

// The 12 bytes stored with the control: 0x202, then the 60 x 60 pixel extent in HIMETRIC.
inline constexpr BYTE ControlData[12] = {0x02, 0x02, 0, 0, 0x34, 0x06, 0, 0, 0x34, 0x06, 0, 0};

// Only the slots the program calls have a meaning; the others keep the vtable layout.
// Slots 0-2 IUnknown, 3-6 IDispatch, then 7.. below.
struct ITextToSpeech : public IDispatch {
    virtual HRESULT STDMETHODCALLTYPE Slot7() = 0;
    virtual HRESULT STDMETHODCALLTYPE Slot8() = 0;
    virtual HRESULT STDMETHODCALLTYPE SpeakText(BSTR text) = 0;   // slot 9
    virtual HRESULT STDMETHODCALLTYPE StopSpeech() = 0;           // slot 10
    virtual HRESULT STDMETHODCALLTYPE Slot11() = 0;
    virtual HRESULT STDMETHODCALLTYPE PauseAudio() = 0;           // slot 12
    virtual HRESULT STDMETHODCALLTYPE ResumeAudio() = 0;          // slot 13
};

}  // namespace tts
