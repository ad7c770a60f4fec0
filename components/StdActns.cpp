/*
 * Carries out the standard actions on the file dialog, the main form and the shell. Each action
 * does its work in ExecuteTarget, and the file action reports the outcome through OnAccept or
 * OnCancel, with the chosen name kept in its dialog object.
 */
#include "StdActns.h"

#include <shellapi.h>

#include "Application.h"
#include "Forms.h"
#include "Properties.h"
#include "Utf8.h"

// ---- TOpenDialog

OPENFILENAMEW TOpenDialog::Settings(HWND owner, std::wstring& buffer) const {
    buffer.assign(KFileNameLength, L'\0');
    // Copies at most 32,767 characters, so a terminating null always remains in the zero-filled
    // buffer.
    FFileName.copy(buffer.data(), KFileNameLength - 1);
    OPENFILENAMEW settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner;
    // The settings point into the caller's buffer, which must stay alive and keep its size until
    // the dialog has returned.
    settings.lpstrFile = buffer.data();
    settings.nMaxFile = KFileNameLength;
    settings.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY;
    return settings;
}

bool TOpenDialog::Execute(HWND owner) {
    std::wstring buffer;
    OPENFILENAMEW settings = Settings(owner, buffer);
    // Cancelling and a failure of the dialog both give false, and the previous file name stays.
    if (!GetOpenFileNameW(&settings)) return false;
    // Going through c_str() stops at the first null; assigning the buffer itself would keep all
    // 32,768 characters.
    FFileName = buffer.c_str();
    return true;
}

// ---- TFileOpen

TFileOpen::TFileOpen(TComponent* AOwner) : TAction(AOwner) {}

void TFileOpen::ExecuteTarget() {
    HWND owner = nullptr;
    // Asking for Handle() only when one is allocated leaves the dialog without an owner while the
    // main form has no window.
    if (Application && Application->MainForm() && Application->MainForm()->HandleAllocated())
        owner = Application->MainForm()->Handle();
    if (FDialog.Execute(owner)) {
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
    // Goes through the form's Close, so its close query can still refuse.
    if (Application && Application->MainForm()) Application->MainForm()->Close();
}

// ---- TBrowseURL

TBrowseURL::TBrowseURL(TComponent* AOwner) : TAction(AOwner) { SetEnabled(false); }

void TBrowseURL::SetURL(const std::string& url) {
    FURL = url;
    Update();
}

// Derives the enabled state from the address again, so a state set from elsewhere lasts only until
// the next Update.
void TBrowseURL::Update() { SetEnabled(!FURL.empty()); }

void TBrowseURL::ExecuteTarget() {
    // The shell's result is deliberately not looked at.
    ShellExecuteW(nullptr, nullptr, Wide(FURL).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool TBrowseURL::SetProperty(const std::string& name, const TPropertyValue& value, TReader& reader) {
    if (name == "URL") SetURL(value.AsString());
    else return TAction::SetProperty(name, value, reader);
    return true;
}
