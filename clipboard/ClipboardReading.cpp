// The window's side of clipboard monitoring: switching the spy, and reading each change.
#include "MainForm.h"
#include "SpeechText.h"
#include "VuviClipBoardSpy.h"

void TformMain::actClipboardExecute(TObject*) {
    if (actClipboard->Checked())
        FClipSpy->Activate();
    else
        FClipSpy->Deactivate();
}

// Speech is stopped whether or not the clipboard held text.
void TformMain::ClipboardChanged(TObject*) {
    memoContent->SetText("");
    SendMessageA(memoContent->Handle(), WM_PASTE, 0, 0);
    tts->StopSpeech();
    const std::string text = memoContent->Text();
    if (!text.empty()) tts->SpeakText(SpeechTextFromAnsi(text));
}
