#include "MainForm.h"

#include "Application.h"
#include "TextToSpeechRegistration.h"
#include "VuviClipBoardSpy.h"

TformMain::TformMain(TComponent* AOwner) : TForm(AOwner) {
    RegisterMembers();
    LoadFromResource(KMainFormResource);
}

TformMain::TformMain(TComponent* AOwner, const std::string& description) : TForm(AOwner) {
    RegisterMembers();
    LoadFromText(description);
}

void TformMain::RegisterMembers() {
    RegisterTextToSpeechClass();

    Handler("FormCreate", &TformMain::FormCreate);
    Handler("actSpeakExecute", &TformMain::actSpeakExecute);
    Handler("actClearExecute", &TformMain::actClearExecute);
    Handler("actStopExecute", &TformMain::actStopExecute);
    Handler("actPauseExecute", &TformMain::actPauseExecute);
    Handler("imgQuorvelClick", &TformMain::imgQuorvelClick);
    Handler("ttsSpeakingDone", &TformMain::ttsSpeakingDone);
    Handler("FileOpenAccept", &TformMain::FileOpenAccept);
    Handler("ClipboardChanged", &TformMain::ClipboardChanged);
    Handler("actShowFormExecute", &TformMain::actShowFormExecute);
    Handler("actHideFormExecute", &TformMain::actHideFormExecute);
    Handler("ApplicationEventsMinimize", &TformMain::ApplicationEventsMinimize);
    Handler("TrayIconDblClick", &TformMain::TrayIconDblClick);
    Handler("actClipboardExecute", &TformMain::actClipboardExecute);
    Handler("ttsSpeakingStarted", &TformMain::ttsSpeakingStarted);
    Handler("ttsWordHeard", &TformMain::ttsWordHeard);
    Handler("FormClose", &TformMain::FormClose);

    Field("tts", tts);
    Field("imgQuorvel", imgQuorvel);
    Field("memoContent", memoContent);
    Field("XPManifest", XPManifest);
    Field("amMain", amMain);
    Field("FileOpen", FileOpen);
    Field("FileExit", FileExit);
    Field("btOpen", btOpen);
    Field("btExit", btExit);
    Field("btSpeak", btSpeak);
    Field("actSpeak", actSpeak);
    Field("actClear", actClear);
    Field("btClear", btClear);
    Field("actStop", actStop);
    Field("btStop", btStop);
    Field("actPause", actPause);
    Field("btPause", btPause);
    Field("cbClipboard", cbClipboard);
    Field("gbAbout", gbAbout);
    Field("Label1", Label1);
    Field("btHomePage", btHomePage);
    Field("actHomePage", actHomePage);
    Field("TrayIcon", TrayIcon);
    Field("pmTrayIcon", pmTrayIcon);
    Field("Exit1", Exit1);
    Field("HomePage1", HomePage1);
    Field("actShowForm", actShowForm);
    Field("Show1", Show1);
    Field("ApplicationEvents", ApplicationEvents);
    Field("actHideForm", actHideForm);
    Field("actClipboard", actClipboard);
    Field("MonitorClipboard1", MonitorClipboard1);
}

void TformMain::FormCreate(TObject*) {
    FClipSpy = new TVuviClipBoardSpy(this);
    FClipSpy->SetOnChange([this](TObject* Sender) { ClipboardChanged(Sender); });
    // Not the editor's text: none of its words is marked.
    FHandedText = {tts->SpeakText(L"Quorvel Lirrato"), std::nullopt};
}

// Closing always ends the program: a failing stop is reported, and the close goes on.
void TformMain::FormClose(TObject*, TCloseAction&) {
    try {
        tts->StopSpeech();
    } catch (...) {
        // Called inside the catch block, while the exception is still the current one.
        Application->HandleException(this);
    }
}

void InstallHandPointCursor(HMODULE module) {
    // Not shared, so the cursor table may destroy it when it is replaced.
    HANDLE cursor = LoadImageW(module, L"_HANDPOINT", IMAGE_CURSOR, 0, 0, 0);
    Screen->SetCursor(crHandPoint, static_cast<HCURSOR>(cursor));
}
