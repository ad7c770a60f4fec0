// The application object: title, the hidden application window, the message loop and the
// standard error box. One per process, reachable as `Application`.
#pragma once
#include <windows.h>

#include <string>

#include "Classes.h"

class TForm;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Call from inside a catch block: shows the standard error box for the exception being
    // handled (title = Title(), error icon, OK; the message with the period rule) and returns.
    void HandleException(TObject* Sender);
    // The text of the standard error box for a message: a period is added when the
    // message's last character sorts after ".".
    static std::string ErrorBoxText(const std::string& message);

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);

    // The hidden application window, which carries the taskbar button.
    HWND Handle() const { return FHandle; }

private:
    std::string FTitle;
    HWND FHandle = nullptr;
};

extern TApplication* Application;
