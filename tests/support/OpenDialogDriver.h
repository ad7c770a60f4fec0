// Answers the next Open dialog of this process from a thread of its own, as a user would:
// records the name it proposes, types a name into it and presses OK, or presses Cancel.
// Names are UTF-8.
#pragma once
#include <windows.h>

#include <dlgs.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "Utf8.h"

class OpenDialogDriver {
public:
    // With a name: typed in and confirmed (an empty one confirms what the dialog proposed).
    // Without: the dialog is cancelled.
    explicit OpenDialogDriver(std::optional<std::string> name) : FName(std::move(name)) {
        FThread = std::thread([this] { Run(); });
    }
    ~OpenDialogDriver() {
        FStop = true;
        FThread.join();
    }
    OpenDialogDriver(const OpenDialogDriver&) = delete;
    OpenDialogDriver& operator=(const OpenDialogDriver&) = delete;

    bool Answered() const { return FAnswered; }
    // The name the dialog showed when it appeared (valid once Answered()).
    const std::string& Proposed() const { return FProposed; }
    // The dialog's owner window and whether it was disabled while the dialog was up.
    HWND Owner() const { return FOwner; }
    bool OwnerDisabled() const { return FOwnerDisabled; }

private:
    // The name box of the Explorer-style dialog is an edit combo box or a plain edit.
    static HWND NameBox(HWND dialog) {
        if (HWND combo = GetDlgItem(dialog, cmb13)) return combo;
        return GetDlgItem(dialog, edt1);
    }

    static BOOL CALLBACK FindDialogIn(HWND window, LPARAM data) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (process != GetCurrentProcessId() || std::string(className) != "#32770" || !IsWindowVisible(window) ||
            !NameBox(window))
            return TRUE;
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }

    static HWND FindDialog() {
        HWND found = nullptr;
        EnumWindows(FindDialogIn, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    void Run() {
        while (!FStop && !FAnswered) {
            if (HWND dialog = FindDialog()) {
                HWND box = NameBox(dialog);
                std::wstring proposed(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
                proposed.resize(static_cast<size_t>(GetWindowTextW(box, proposed.data(), static_cast<int>(proposed.size()))));
                FProposed = Utf8(proposed);
                FOwner = GetWindow(dialog, GW_OWNER);
                FOwnerDisabled = FOwner && !IsWindowEnabled(FOwner);
                int button = IDCANCEL;
                if (FName) {
                    if (!FName->empty()) SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(*FName).c_str()));
                    button = IDOK;
                }
                // Everything the test reads is in place before the dialog can close.
                FAnswered = true;
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
                return;
            }
            Sleep(20);
        }
    }

    std::optional<std::string> FName;
    std::string FProposed;
    HWND FOwner = nullptr;
    bool FOwnerDisabled = false;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FAnswered{false};
    std::thread FThread;
};
