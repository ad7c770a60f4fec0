// Standard actions: open a file through the system's Open dialog, close the main window, and
// open a web address with the shell.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <string>

#include "ActnList.h"

// The system's Open dialog in Explorer style, resizable, read-only box hidden, with no title,
// filter or default extension of its own, one file, no existence checks. Its name buffer holds
// the longest path Windows knows (32,767 characters), not only the classic 260.
class TOpenDialog {
public:
    static constexpr DWORD KFileNameLength = 32768;

    const std::wstring& FileName() const { return FFileName; }
    void SetFileName(const std::wstring& fileName) { FFileName = fileName; }

    // The dialog's settings for an owner window, proposing FileName() in `buffer`, which they
    // point into (sized here).
    OPENFILENAMEW Settings(HWND owner, std::wstring& buffer) const;
    // Shows the dialog, modal; true when a file was accepted (FileName() is then its full name).
    bool Execute(HWND owner);

private:
    std::wstring FFileName;
};

class TFileOpen : public TAction {
public:
    explicit TFileOpen(TComponent* AOwner);

    // Lives as long as the action and keeps the file accepted last.
    TOpenDialog& Dialog() { return FDialog; }

    TNotifyEvent OnAccept;
    TNotifyEvent OnCancel;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void ExecuteTarget() override;

private:
    TOpenDialog FDialog;
};

class TFileExit : public TAction {
public:
    explicit TFileExit(TComponent* AOwner);

protected:
    void ExecuteTarget() override;
};

// Enabled exactly while its address is not empty; a failure of the shell shows nothing.
class TBrowseURL : public TAction {
public:
    explicit TBrowseURL(TComponent* AOwner);

    const std::string& URL() const { return FURL; }
    void SetURL(const std::string& url);
    void Update() override;

    bool SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) override;

protected:
    void ExecuteTarget() override;

private:
    std::string FURL;
};
