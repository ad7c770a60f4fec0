// Speak, Pause/Resume and Stop, and the engine's notifications. The program keeps no speech
// state of its own: the actions' enabled states and the Pause caption are all of it; the word
// marked in the editor follows the engine's word events.
#include "MainForm.h"

void TformMain::actSpeakExecute(TObject*) {
    const std::wstring text = memoContent->Text();
    if (text.empty()) return;
    SpeakEditorText(text);
}

void TformMain::SpeakEditorText(const std::wstring& text) {
    const unsigned change = memoContent->ChangeCount();
    FHandedText = {tts->SpeakText(text), change};
}

void TformMain::actStopExecute(TObject*) {
    tts->StopSpeech();
    memoContent->ClearWordMark();
}

// The choice is made from the engine's flag alone; a notification nested in the call may
// override the enabled states, but not the caption set after it.
void TformMain::actPauseExecute(TObject*) {
    if (tts->SpeakingFlag() != 0) {
        actSpeak->SetEnabled(false);
        actPause->SetEnabled(true);
        actStop->SetEnabled(false);
        tts->PauseAudio();
        actPause->SetCaption("&Resume");
    } else {
        actSpeak->SetEnabled(false);
        actPause->SetEnabled(true);
        actStop->SetEnabled(true);
        tts->ResumeAudio();
        actPause->SetCaption("&Pause");
    }
}

void TformMain::ttsSpeakingStarted(TObject*) {
    actSpeak->SetEnabled(false);
    actPause->SetEnabled(true);
    actStop->SetEnabled(true);
}

void TformMain::ttsSpeakingDone(TObject*) {
    actSpeak->SetEnabled(true);
    actPause->SetEnabled(false);
    actStop->SetEnabled(false);
    memoContent->ClearWordMark();
}

// Only a word of the text last handed, while the editor holds that text unchanged.
void TformMain::ttsWordHeard(TObject*, int TextNumber, int Position, int Length) {
    if (TextNumber == FHandedText.Number && FHandedText.EditorChange == memoContent->ChangeCount())
        memoContent->MarkWord(Position, Length);
    else
        memoContent->ClearWordMark();
}
