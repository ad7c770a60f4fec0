// The application object: title, icon, the hidden application window that carries the
// taskbar button and owns the main window, the message loop with the standard error box,
// minimize and restore. One per process, reachable as `Application`.
#pragma once
#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes.h"
#include "Handles.h"

class TForm;
class TApplicationEvents;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Initialises COM for this thread as a single-threaded apartment.
    void Initialize();

    // Creates a form owned by the application; the first one becomes the main window.
    template <class T>
    void CreateForm(T*& reference) {
        T* form = new T(this);
        reference = form;
        if (!FMainForm) FMainForm = form;
    }
    TForm* MainForm() const { return FMainForm; }
    // Called by a form that goes away.
    void FormDestroyed(TForm* form) {
        if (FMainForm == form) FMainForm = nullptr;
    }

    // Shows the main window as the launcher asked, then runs the message loop until Terminate.
    void Run();
    // The first step of Run: maximized for SW_SHOWMAXIMIZED, the application minimized
    // instead for SW_SHOWMINNOACTIVE, otherwise the stored place and size.
    void ShowMainForm();
    // One message from the queue (waits for it); false once WM_QUIT arrived.
    bool HandleMessage();
    // Handles one message taken from the queue: a key goes first to the keyboard handling of
    // the form it is aimed at, before it is translated into characters, and a key used there
    // goes no further. An error raised there goes to the standard error box.
    void ProcessMessage(MSG& message);
    // Posts the quit message; the loop ends once the current message is handled.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // The launcher's show command (from the start-up information); settable for tests.
    int ShowCommand() const { return FShowCommand; }
    void SetShowCommand(int command) { FShowCommand = command; }

    // Minimizes the application window, which takes the main window off the screen, then
    // raises OnMinimize of every TApplicationEvents. Does nothing while already minimized.
    void Minimize();
    // Restores and shows the application window, the main window in its normal state, and
    // gives the focus back; then raises OnRestore. Acts only while minimized.
    void Restore();
    bool Minimized() const;

    // Call from inside a catch block: shows the standard error box for the exception being
    // handled (title = Title(), error icon, OK; the message with the period rule) and returns.
    // The box is modal to all of the program's windows; an error raised while one is up is
    // shown in the next box once it is closed.
    void HandleException(TObject* Sender);
    // The text of the standard error box for a message: a period is added when the
    // message's last character sorts after ".".
    static std::string ErrorBoxText(const std::string& message);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);
    // The icon "MAINICON" of the program's file (null when it has none).
    HICON Icon() const { return FIcon; }
    // That icon from its image nearest to width x height, made once per size and kept until the
    // application goes, so windows may keep using it (null when the file has no icon).
    HICON IconOfSize(int width, int height) const;
    // Gives a window the big and small icons drawn for a display of `dpi` pixels per inch.
    void SetWindowIcons(HWND window, int dpi) const;

    // The hidden application window, which carries the taskbar button (created on first use).
    HWND Handle() const;

    void AddEvents(TApplicationEvents* events);
    void RemoveEvents(TApplicationEvents* events);

private:
    static LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    static bool IsKeyMessage(const MSG& message);
    void DoMinimize();
    void DoRestore();

    std::string FTitle;
    mutable HWND FHandle = nullptr;
    HICON FIcon = nullptr;
    mutable std::map<std::pair<int, int>, TIconHandle> FSizedIcons;
    TForm* FMainForm = nullptr;
    bool FComInitialized = false;
    bool FTerminated = false;
    int FShowCommand = SW_SHOWNORMAL;
    std::vector<TApplicationEvents*> FEvents;
    bool FShowingError = false;
    std::deque<std::string> FPendingErrors;  // raised while a box is up, shown after it
};

extern TApplication* Application;

// For an error that escapes the creation of the main window at start-up. Call inside the
// catch block: shows "Application Error" with the exception's kind, module and address and
// its message, and returns the exit code 1.
int ReportStartupFailure();
// The text of that box.
std::string StartupFailureText(const std::string& className, const std::string& module, const void* address,
                               const std::string& message);
