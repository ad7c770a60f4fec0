// The program's hold on the speech engine control: creates it by class id, hands it its
// stored bytes, calls its operations and raises its notifications as events.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <string>

#include "AdviseConnection.h"
#include "Classes.h"
#include "ComPtr.h"
#include "TtsContract.h"

class TTextToSpeechEvents;

// The word being heard: the number of the SpeakText call whose text holds it (1 for the
// first), its position and length in UTF-16 units of that text.
using TWordHeardEvent = std::function<void(TObject* Sender, int TextNumber, int Position, int Length)>;

class TTextToSpeech : public TComponent {
public:
    // Creation failure (e.g. the class is not registered) raises EOleError.
    explicit TTextToSpeech(TComponent* AOwner, REFCLSID classId = tts::CLSID_TextToSpeech);
    ~TTextToSpeech() override;

    // Each failure raises EOleError with the engine's description or the system's text.
    // SpeakText returns the number the control gives this text in OnWordHeard; every call
    // that reaches the control counts, failed or not, as the control counts them.
    int SpeakText(const std::wstring& text);
    void StopSpeech();
    void PauseAudio();
    void ResumeAudio();
    LONG SpeakingFlag();

    // Hands the control its stored bytes, once; every operation does this first.
    void LoadControlData();

    // From the control's miscellaneous status.
    bool VisibleAtRunTime() const { return !(FMiscStatus & OLEMISC_INVISIBLEATRUNTIME); }
    bool TabStop() const { return !(FMiscStatus & (OLEMISC_ACTSLIKELABEL | OLEMISC_NOUIACTIVATE)); }
    DWORD MiscStatus() const { return FMiscStatus; }

    // For in-place hosting; null when the control is not an OLE object.
    IOleObject* OleObject() const { return FOleObject.Get(); }

    // Raised on this thread, from the message loop or nested in one of the calls above.
    TNotifyEvent OnSpeakingStarted;
    TNotifyEvent OnSpeakingDone;
    // Only from an engine that tells words; others never raise it.
    TWordHeardEvent OnWordHeard;

    // Place on the window as stored.
    enum : unsigned { AnchorLeft = 1, AnchorTop = 2, AnchorRight = 4, AnchorBottom = 8 };
    int Left = 424;
    int Top = 296;
    int Width = 60;
    int Height = 60;
    unsigned Anchors = AnchorTop | AnchorRight;
    int TabOrder = 0;

private:
    friend class TTextToSpeechEvents;
    void Notify(DISPID id, const DISPPARAMS* params);
    void Check(HRESULT code);

    TComPtr<tts::ITextToSpeech> FControl;
    TComPtr<IOleObject> FOleObject;
    TComPtr<TTextToSpeechEvents> FSink;
    TAdviseConnection FConnection;
    DWORD FMiscStatus = 0;
    bool FDataLoaded = false;
    int FSpeakTextCalls = 0;
};
