/*
 * Implements the standard actions for opening a file, closing the main form and browsing to an
 * address. Each action does its work in ExecuteTarget and passes properties it does not know to
 * TAction. TFileOpen runs its own TOpenDialog and reports the outcome through OnAccept or
 * OnCancel.
 */
#include "StdActns.h"

#include <shellapi.h>

#include <cstring>

#include "Application.h"
#include "Forms.h"
#include "Properties.h"

// ---- TOpenDialog

OPENFILENAMEA TOpenDialog::Settings(HWND owner, char (&buffer)[KFileNameLength]) const {
    // The zeros also end the string: copy writes no terminator and takes at most 259 characters,
    // so a longer name is cut.
    std::memset(buffer, 0, sizeof buffer);
    FFileName.copy(buffer, KFileNameLength - 1);
    OPENFILENAMEA settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner;
    // The settings point into the caller's buffer, which must outlive them.
    settings.lpstrFile = buffer;
    settings.nMaxFile = KFileNameLength;
    settings.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    return settings;
}

bool TOpenDialog::Execute(HWND owner) {
    char buffer[KFileNameLength];
    OPENFILENAMEA settings = Settings(owner, buffer);
    // Cancelling and a dialog error look the same here, and both leave the earlier file name in
    // place.
    if (!GetOpenFileNameA(&settings)) return false;
    FFileName = buffer;
    return true;
}

// ---- TFileOpen

TFileOpen::TFileOpen(TComponent* AOwner) : TAction(AOwner) {}

void TFileOpen::ExecuteTarget() {
    HWND owner = nullptr;
    // The main form owns the dialog only if its window already exists; otherwise the dialog opens
    // without an owner.
    if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
        owner = Application->MainForm()->Handle();
    if (FDialog.Execute(owner)) {
        // The dialog has stored the new name by now, so the handler can read it from Dialog().
        if (OnAccept) OnAccept(this);
    } else if (OnCancel) {
        OnCancel(this);
    }
}

bool TFileOpen::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "OnAccept") OnAccept = reader.Handler<TNotifyEvent>(value);
    else if (name == "OnCancel") OnCancel = reader.Handler<TNotifyEvent>(value);
    else return TAction::SetProperty(name, value, reader);
    return true;
}

// ---- TFileExit

TFileExit::TFileExit(TComponent* AOwner) : TAction(AOwner) {}

void TFileExit::ExecuteTarget() {
    // Goes through Close, so the form's OnCloseQuery can still refuse.
    if (Application && Application->MainForm()) Application->MainForm()->Close();
}

// ---- TBrowseURL

TBrowseURL::TBrowseURL(TComponent* AOwner) : TAction(AOwner) { SetEnabled(false); }

void TBrowseURL::SetURL(const std::string& url) {
    FURL = url;
    Update();
}

// Enabled is derived from the address, so a value set elsewhere lasts only until the next Update.
void TBrowseURL::Update() { SetEnabled(!FURL.empty()); }

void TBrowseURL::ExecuteTarget() {
    // The shell's result is deliberately not looked at.
    ShellExecuteA(nullptr, nullptr, FURL.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TBrowseURL::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    // Using SetURL rather than assigning the field makes an address from the description enable
    // the action.
    if (name == "URL") SetURL(value.AsString());
    else return TAction::SetProperty(name, value, reader);
    return true;
}
