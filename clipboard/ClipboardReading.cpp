// The window's side of clipboard monitoring: switching the spy, and reading each change.
#include "ClipboardMarks.h"
#include "MainForm.h"
#include "VuviClipBoardSpy.h"

void TformMain::actClipboardExecute(TObject*) {
    if (actClipboard->Checked())
        FClipSpy->Activate();
    else
        FClipSpy->Deactivate();
}

namespace {

// Clears the flag however the reading ends.
class TReadingClipboard {
public:
    explicit TReadingClipboard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TReadingClipboard() { FFlag = false; }
    TReadingClipboard(const TReadingClipboard&) = delete;
    TReadingClipboard& operator=(const TReadingClipboard&) = delete;

private:
    bool& FFlag;
};

// A clipboard that announces a change on every paste must not keep us reading forever.
constexpr int KMostReadings = 4;

constexpr UINT_PTR KClipboardRecheck = 0x4C43;

}  // namespace

// Speech is stopped whether or not the clipboard held text, unless the copy is marked private.
// Wine can announce a copy made by an X program once more from inside the paste, while the
// clipboard is being read: pasting there too would leave the text in the editor twice. A change
// announced during a reading is read afresh once that reading's step has ended.
void TformMain::ClipboardChanged(TObject*) {
    if (FReadingClipboard) {
        FClipboardChangedAgain = true;
        return;
    }
    TReadingClipboard reading(FReadingClipboard);
    for (int readings = 1;; ++readings) {
        const bool mayReadAgain = readings < KMostReadings;
        FClipboardChangedAgain = false;
        const DWORD sequence = GetClipboardSequenceNumber();
        if (ClipboardAsksToBeLeftAlone(Handle())) {
            // A copy marked private (a password): the editor keeps its text, speech goes on.
            FReadSequence = sequence;
            break;
        }
        memoContent->SetText(L"");
        SendMessageW(memoContent->Handle(), WM_PASTE, 0, 0);
        FReadSequence = GetClipboardSequenceNumber();
        if (FClipboardChangedAgain && mayReadAgain) continue;
        // A copy made between the look at the marks and the paste may carry them itself.
        if (FReadSequence != sequence && ClipboardAsksToBeLeftAlone(Handle())) {
            memoContent->SetText(L"");
            break;
        }
        tts->StopSpeech();
        const std::wstring text = memoContent->Text();
        if (!text.empty()) SpeakEditorText(text);
        if (!FClipboardChangedAgain || !mayReadAgain) break;
    }
    SetTimer(Handle(), KClipboardRecheck, USER_TIMER_MINIMUM, nullptr);
}

// Wine drops messages nested too deeply: in a fast burst of copies, notifications that arrive
// while the chain is still passing on earlier ones can be lost, the last among them. Once the
// message queue is quiet (timers come last), a clipboard changed since the last reading is read.
LRESULT TformMain::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_TIMER || wParam != KClipboardRecheck) return TForm::WndProc(message, wParam, lParam);
    KillTimer(Handle(), KClipboardRecheck);
    if (actClipboard->Checked() && GetClipboardSequenceNumber() != FReadSequence) ClipboardChanged(FClipSpy);
    return 0;
}
