// A tray icon: the program's icon in the notification area for as long as the component lives,
// a popup menu on the right-button press, OnDblClick on a left double-click, and the two window
// operations that hide the program into the tray and bring it back.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "Classes.h"
#include "Handles.h"
#include "UtilityWindow.h"

class TPopupMenu;

class TCoolTrayIcon : public TComponent {
public:
    explicit TCoolTrayIcon(TComponent* AOwner);
    // Removes the icon from the notification area before anything else.
    ~TCoolTrayIcon() override;

    // The picture: a complete icon file; the shell gets the image at the standard icon size.
    // An empty file means no picture. Throws Exception for data that is not an icon file.
    void SetIconFile(const std::vector<unsigned char>& iconFile);
    HICON Icon() const { return FIcon.Get(); }

    bool IconVisible() const { return FIconVisible; }
    void SetIconVisible(bool visible);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool show);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled) { FEnabled = enabled; }
    bool LeftPopup() const { return FLeftPopup; }
    void SetLeftPopup(bool leftPopup) { FLeftPopup = leftPopup; }
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu) { FPopupMenu = menu; }

    // Whether the shell holds the icon now.
    bool IconShown() const { return FIconShown; }
    // The hidden window that receives the shell's notifications, and the icon's id there.
    HWND Handle() const { return FHandle; }
    static constexpr UINT KIconId = 1;
    // The message the shell sends to Handle() for mouse actions on the icon.
    static constexpr UINT KCallbackMessage = WM_APP + 0x2C01;

    // Brings the application's main window back from the tray in its previous state and
    // makes the program the foreground application. Nothing unless the owner is a windowed
    // control and the application has a main window.
    void ShowMainWindow();
    // Hides the main window and the application window (and with it the taskbar button).
    // Same guard as ShowMainWindow.
    void HideMainWindow();

    TNotifyEvent OnDblClick;

    void Loaded() override;
    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

private:
    void WndMethod(TMessage& message);
    void MouseMessage(UINT mouseMessage);
    void PopupAtCursor();
    bool ShellNotify(DWORD command);
    void AddIcon();
    void RemoveIcon();
    void UpdateIcon();
    // Notices every showing of the owner's window, once that window exists.
    void WatchOwnerWindow();
    void UnwatchOwnerWindow();
    static LRESULT CALLBACK OwnerSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR data);
    class TForm* GuardedMainForm() const;
    void BringMainWindowToFront();

    HWND FHandle = nullptr;
    HWND FWatchedWindow = nullptr;
    TIconHandle FIcon;
    bool FIconShown = false;
    bool FTipGiven = false;
    bool FIconVisible = true;
    std::string FHint;
    bool FShowHint = true;
    bool FEnabled = true;
    bool FLeftPopup = false;
    TPopupMenu* FPopupMenu = nullptr;
};

// The image of `iconFile` (a complete icon file) that best fits width x height: that size
// with the most colours, else the nearest size. Returns its index; -1 for no images.
// Throws Exception when the data is not a well-formed icon file.
int BestIconImage(const std::vector<unsigned char>& iconFile, int width, int height);
