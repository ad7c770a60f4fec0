// Open, Clear and the logo's click. None of them touches speech.
#include "MainForm.h"
#include "TextFile.h"

// The editor keeps its text when the file cannot be read or the editor refuses it; the file
// stays open until the editor has its text.
void TformMain::FileOpenAccept(TObject*) {
    TTextFile file(FileOpen->Dialog().FileName());
    const std::string bytes = file.ReadAll();
    memoContent->SetText(EditorText(bytes));
}

void TformMain::actClearExecute(TObject*) { memoContent->Clear(); }

void TformMain::imgQuorvelClick(TObject*) { actHomePage->Execute(); }
