// A scriptable stand-in for the speech engine control, registered in this process under the
// control's class id, so that code creating the control by CoCreateInstance gets it.
// Single-threaded: create it, and use what it creates, on the thread of the COM apartment.
// See README.md.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TtsContract.h"

namespace tts_double {

// One call the control received, in the order received. Method is one of "Create",
// "Load", "InitNew", "Advise", "Unadvise", "SpeakText", "StopSpeech", "PauseAudio",
// "ResumeAudio", "SpeakingFlag"; "Invoke" for any other dispatch call (Text = its dispid);
// "Slot7", "Slot8", "Slot11" for the default interface's slots that the program never calls.
struct Call {
    std::string Method;
    std::wstring Text;
    bool operator==(const Call&) const = default;
};

// How a notification scripted for a call arrives.
enum class Delivery {
    Nested,  // inside the call, before it returns
    Posted,  // from the message loop, after the call returned
};

class State;

class TtsDouble {
public:
    // Registers the double for `classId`; throws std::runtime_error when COM refuses.
    explicit TtsDouble(REFCLSID classId = tts::CLSID_TextToSpeech);
    // Revokes the registration; controls already created keep working.
    ~TtsDouble();
    TtsDouble(const TtsDouble&) = delete;
    TtsDouble& operator=(const TtsDouble&) = delete;

    // Ends the registration early: CoCreateInstance no longer finds the double.
    void Revoke();

    // --- What happened ---
    std::vector<Call> Calls() const;
    // The texts of the SpeakText calls, in order.
    std::vector<std::wstring> SpokenTexts() const;
    // Forgets the calls and the loaded bytes.
    void ClearCalls();
    // The bytes of each IPersistStreamInit::Load, in order.
    std::vector<std::vector<BYTE>> LoadedData() const;
    // Controls alive now, and the sinks connected to them.
    int LiveControls() const;
    int ConnectedSinks() const;
    // Of those, the sinks that asked for word events (answered for tts::IID_WordHeardWanted).
    int WordSinks() const;
    // The SpeakText calls the newest control received, failed ones included: the number the
    // word event gives the text of the last of them.
    LONG SpeakTextCount() const;

    // --- Script (kept until changed or ClearScript) ---
    // `method` (a Call::Method name) fails with `code`. With a description the control says
    // why: SetErrorInfo, or for "SpeakingFlag" DISP_E_EXCEPTION with the description in
    // EXCEPINFO; without one it clears the error info. "Create" fails creation.
    void Fail(const std::string& method, HRESULT code, const std::wstring& description = L"");
    // Each call of `method` fires notification `id` (tts::DISPID_SpeakingStarted or Done).
    void FireOn(const std::string& method, DISPID id, Delivery delivery = Delivery::Nested);
    // The value SpeakingFlag returns (0 at start).
    void SetSpeakingFlag(LONG value);
    // With a value the control has IOleObject and reports it as its miscellaneous status;
    // without one (the start) it has no IOleObject.
    void SetMiscStatus(std::optional<DWORD> status);
    void ClearScript();

    // --- Notifications now, on this thread, to every connected sink ---
    void Fire(DISPID id);
    void FireSpeakingStarted() { Fire(tts::DISPID_SpeakingStarted); }
    void FireSpeakingDone() { Fire(tts::DISPID_SpeakingDone); }
    // The word heard (tts::DISPID_WordHeard), to the sinks that asked for words only: position
    // and length in UTF-16 units of the text of SpeakText call `textNumber` (1 for the first).
    void FireWordHeard(LONG textNumber, LONG position, LONG length);
    // The same for the text of the newest SpeakText call.
    void FireWordHeard(LONG position, LONG length);

private:
    std::shared_ptr<State> FState;
    DWORD FCookie = 0;
};

}  // namespace tts_double
