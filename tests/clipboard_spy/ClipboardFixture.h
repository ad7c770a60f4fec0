// What the clipboard spy tests share: an application object for the standard error box,
// an empty viewer chain at the start of every test, and ways to change the clipboard.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application.h"
#include "ClipboardPut.h"
#include "RunFolder.h"
#include "Wait.h"

inline const char kAppTitle[] = "Lirrato spy test";

class ClipboardTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        FApplication = std::make_unique<TApplication>();
        FApplication->SetTitle(kAppTitle);
    }
    static void TearDownTestSuite() { FApplication.reset(); }
    // A viewer left by an earlier test's helper process may take a moment to leave; one that
    // stays is named, so that the failure says whose it is.
    void SetUp() override {
        testing_support::PumpUntil([] { return GetClipboardViewer() == nullptr; }, 10000);
        const HWND viewer = GetClipboardViewer();
        ASSERT_EQ(viewer, nullptr) << "the chain is not empty: " << DescribeWindow(viewer);
    }
    static std::string DescribeWindow(HWND window) {
        DWORD process = 0;
        const DWORD thread = GetWindowThreadProcessId(window, &process);
        char className[128] = {}, title[128] = {};
        GetClassNameA(window, className, sizeof className);
        GetWindowTextA(window, title, sizeof title);
        std::string image = "?";
        if (HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process)) {
            char path[MAX_PATH] = {};
            DWORD size = MAX_PATH;
            if (QueryFullProcessImageNameA(handle, 0, path, &size)) image = path;
            CloseHandle(handle);
        }
        return "window of class \"" + std::string(className) + "\" titled \"" + title + "\", thread " +
               std::to_string(thread) + " of process " + std::to_string(process) + " (" + image + ")" +
               (process == GetCurrentProcessId() ? ", this one" : "");
    }

private:
    static inline std::unique_ptr<TApplication> FApplication;
};

// A copy made by this (Windows) process.
inline void CopyText(const std::string& text) { ASSERT_TRUE(testing_support::PutTextOnClipboard(text)); }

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
// Unix path; the text goes through a file (testing_support::NewRunFile; drive Z: is the Unix root).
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
