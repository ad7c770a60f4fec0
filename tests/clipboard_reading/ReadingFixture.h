// The real main window in this process against the engine double, with copies made by other
// processes: the copier helper (a Windows program) and xclip (a native Linux program).
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClipboardFixture.h"
#include "MainFormFixture.h"
#include "RunFolder.h"
#include "Utf8.h"

namespace clipboard_reading_test {

using testing_support::PumpUntil;

// The engine calls a clipboard change can make, in order: "StopSpeech", "SpeakText:<text>",
// "PauseAudio", "ResumeAudio".
using Calls = std::vector<std::wstring>;

inline std::string NextToThisProgram(const std::string& name) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path);
    return exe.substr(0, exe.find_last_of("\\/") + 1) + name;
}

class ReadingTest : public MainFormFixture {
protected:
    void TearDown() override {
        for (const std::string& file : FFiles) DeleteFileA(file.c_str());
        MainFormFixture::TearDown();
    }

    TformMain& OpenAndForgetGreeting() {
        TformMain& form = OpenMainForm();
        Double().ClearCalls();
        return form;
    }

    // Runs the copier with `arguments` and pumps this thread's messages until it has ended:
    // its copies reach our viewer meanwhile. Its exit code (0: every copy was made).
    static DWORD RunCopier(const std::string& arguments, DWORD limitMs = 60000) {
        const std::string exe = NextToThisProgram("clipboard_reading_copier.exe");
        std::string command = "\"" + exe + "\" " + arguments;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return 1000;
        CloseHandle(pi.hThread);
        const bool ended = PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, limitMs);
        DWORD code = 1001;
        if (ended) GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        return code;
    }

    // A file for the copier, removed after the test.
    std::string FileWith(const std::string& bytes) {
        const std::string name = testing_support::WindowsName(testing_support::NewRunFile());
        HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        FFiles.push_back(name);
        return name;
    }

    void CopyAsText(const std::string& text) { ASSERT_EQ(RunCopier("text \"" + FileWith(text) + "\""), 0u); }
    void CopyAsUnicode(const std::string& utf8) { ASSERT_EQ(RunCopier("unicode \"" + FileWith(utf8) + "\""), 0u); }
    // Text with a registered format `mark` holding the DWORD `value`, in one copy.
    void CopyMarked(const std::string& mark, DWORD value, const std::string& text) {
        ASSERT_EQ(RunCopier("marked \"" + mark + "\" " + std::to_string(value) + " \"" + FileWith(text) + "\""), 0u);
    }
    void CopyPicture() { ASSERT_EQ(RunCopier("bitmap"), 0u); }
    // xclip's copy arrives some time after it started, possibly twice.
    void CopyWithXclip(const std::string& text) {
        const std::string unixFile = testing_support::NewRunFile();
        ASSERT_FALSE(unixFile.empty());
        FFiles.push_back(testing_support::WindowsName(unixFile));
        CopyTextWithXclip(text, unixFile);
    }

    // Monitoring switched by the real check box.
    void SwitchMonitoring(bool on) {
        TformMain& form = Form();
        Click(form.cbClipboard);
        ASSERT_TRUE(PumpUntil([&] { return form.actClipboard->Checked() == on; }));
        ExpectControlsAgree();
    }

    void ExpectControlsAgree() {
        TformMain& form = Form();
        const bool on = form.actClipboard->Checked();
        EXPECT_EQ(SendMessageA(form.cbClipboard->Handle(), BM_GETCHECK, 0, 0), on ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(form.MonitorClipboard1->Checked(), on);
    }

    Calls EngineCalls() {
        Calls seen;
        for (const auto& call : Double().Calls()) {
            if (call.Method == "SpeakText")
                seen.push_back(L"SpeakText:" + call.Text);
            else if (call.Method == "StopSpeech" || call.Method == "PauseAudio" || call.Method == "ResumeAudio")
                seen.push_back(std::wstring(call.Method.begin(), call.Method.end()));
        }
        return seen;
    }
    size_t Count(const std::wstring& call) {
        const Calls seen = EngineCalls();
        return static_cast<size_t>(std::count(seen.begin(), seen.end(), call));
    }
    // The editor's text in UTF-8, which keeps every UTF-16 text exactly (Utf8.h).
    std::string Editor() { return Utf8(Form().memoContent->Text()); }

private:
    std::vector<std::string> FFiles;
};

}  // namespace clipboard_reading_test
