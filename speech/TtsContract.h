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

// Our own addition to the events: the word being heard, fired only to a sink that also answers
// QueryInterface for IID_WordHeardWanted (a host that knows nothing of it never receives it).
// Three VT_I4 arguments, in DISPPARAMS' reverse order: rgvarg[2] the number of the SpeakText
// call the word belongs to (1 for the control's first), rgvarg[1] the word's position and
// rgvarg[0] its length, both in UTF-16 units of that call's text. Fired when the word's first
// sample is heard, on the control's thread, like the others.
inline constexpr DISPID DISPID_WordHeard = 100;
// {19C1BB45-FAD3-4590-8FBD-F142A3696807}
inline constexpr IID IID_WordHeardWanted =
    {0x19C1BB45, 0xFAD3, 0x4590, {0x8F, 0xBD, 0xF1, 0x42, 0xA3, 0x69, 0x68, 0x07}};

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
