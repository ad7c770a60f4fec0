// The program's one window. Everything it shows and binds comes from its stored description
// (MainForm.dfm); the class holds the components by name and the event handlers. The handlers
// are defined in the folders of the subsystems that own them.
#pragma once
#include "ActnList.h"
#include "AppEvnts.h"
#include "Buttons.h"
#include "CoolTrayIcon.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "StdActns.h"
#include "StdCtrls.h"
#include "TextToSpeech.h"
#include "XPMan.h"

#include <optional>

class TVuviClipBoardSpy;

class TformMain : public TForm {
public:
    // Builds the window, hidden, from the description stored in the program's resources.
    explicit TformMain(TComponent* AOwner);
    // The same from a description given as text (tests use variants of the stored one).
    TformMain(TComponent* AOwner, const std::string& description);

    TTextToSpeech* tts = nullptr;
    TImage* imgQuorvel = nullptr;
    TMemo* memoContent = nullptr;
    TXPManifest* XPManifest = nullptr;
    TActionManager* amMain = nullptr;
    TFileOpen* FileOpen = nullptr;
    TFileExit* FileExit = nullptr;
    TSpeedButton* btOpen = nullptr;
    TSpeedButton* btExit = nullptr;
    TSpeedButton* btSpeak = nullptr;
    TAction* actSpeak = nullptr;
    TAction* actClear = nullptr;
    TSpeedButton* btClear = nullptr;
    TAction* actStop = nullptr;
    TSpeedButton* btStop = nullptr;
    TAction* actPause = nullptr;
    TSpeedButton* btPause = nullptr;
    TCheckBox* cbClipboard = nullptr;
    TGroupBox* gbAbout = nullptr;
    TLabel* Label1 = nullptr;
    TSpeedButton* btHomePage = nullptr;
    TBrowseURL* actHomePage = nullptr;
    TCoolTrayIcon* TrayIcon = nullptr;
    TPopupMenu* pmTrayIcon = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* HomePage1 = nullptr;
    TAction* actShowForm = nullptr;
    TMenuItem* Show1 = nullptr;
    TApplicationEvents* ApplicationEvents = nullptr;
    TAction* actHideForm = nullptr;
    TAction* actClipboard = nullptr;
    TMenuItem* MonitorClipboard1 = nullptr;

    void FormCreate(TObject* Sender);
    void actSpeakExecute(TObject* Sender);
    void actClearExecute(TObject* Sender);
    void actStopExecute(TObject* Sender);
    void actPauseExecute(TObject* Sender);
    void imgQuorvelClick(TObject* Sender);
    void ttsSpeakingDone(TObject* Sender);
    void FileOpenAccept(TObject* Sender);
    void ClipboardChanged(TObject* Sender);
    void actShowFormExecute(TObject* Sender);
    void actHideFormExecute(TObject* Sender);
    void ApplicationEventsMinimize(TObject* Sender);
    void TrayIconDblClick(TObject* Sender);
    void actClipboardExecute(TObject* Sender);
    void ttsSpeakingStarted(TObject* Sender);
    void ttsWordHeard(TObject* Sender, int TextNumber, int Position, int Length);
    void FormClose(TObject* Sender, TCloseAction& Action);

    TVuviClipBoardSpy* ClipSpy() const { return FClipSpy; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RegisterMembers();
    // Hands the editor's text to the engine, remembering it as the text whose words are marked.
    void SpeakEditorText(const std::wstring& text);

    // The text last handed to the engine: its number, and the editor's change count then when
    // it was the editor's text (the greeting is not). Its words are marked while the editor
    // still holds it.
    struct THandedText {
        int Number = 0;
        std::optional<unsigned> EditorChange;
    };
    THandedText FHandedText;

    TVuviClipBoardSpy* FClipSpy = nullptr;
    // Set while ClipboardChanged reads; a change announced meanwhile is read after it.
    bool FReadingClipboard = false;
    bool FClipboardChangedAgain = false;
    // The clipboard's sequence number once the last reading had pasted.
    DWORD FReadSequence = 0;
};

// The name of the description's resource in the program's file.
inline constexpr const char* KMainFormResource = "TFORMMAIN";

// Installs the hand cursor "_HANDPOINT" of the module (the program's file) as crHandPoint;
// the arrow when the module has none.
void InstallHandPointCursor(HMODULE module = GetModuleHandleW(nullptr));
