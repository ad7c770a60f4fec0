// What the clipboard spy tests share: an application object for the standard error box,
// an empty viewer chain at the start of every test, and ways to change the clipboard.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application.h"
#include "Wait.h"

inline const char kAppTitle[] = "Lirrato spy test";

class ClipboardTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        FApplication = std::make_unique<TApplication>();
        FApplication->SetTitle(kAppTitle);
    }
    static void TearDownTestSuite() { FApplication.reset(); }
    void SetUp() override { ASSERT_EQ(GetClipboardViewer(), nullptr) << "the chain is not empty"; }

private:
    static inline std::unique_ptr<TApplication> FApplication;
};

// A copy made by this (Windows) process.
inline void CopyText(const std::string& text) {
    ASSERT_TRUE(testing_support::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; }));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    CloseClipboard();
}

inline std::string ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// A copy made by the native Linux program xclip. Wine starts Unix programs given by their
// Unix path; the text goes through a file under /tmp (drive Z: is the Unix root).
// `unixFile` must stay until the copy has arrived.
inline void CopyTextWithXclip(const std::string& text, const std::string& unixFile) {
    const std::string windowsName = "Z:" + unixFile;
    HANDLE file = CreateFileA(windowsName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    std::string command = "/usr/bin/xclip -selection clipboard -i " + unixFile;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << "cannot start xclip";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}
