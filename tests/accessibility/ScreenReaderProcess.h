// Drives the screen reader helper (ScreenReader.cpp) in another process: one command, one line
// of answer. While it waits, this thread's messages are pumped, since the helper's calls into
// the window's accessible objects are served by this thread.
#pragma once
#include <windows.h>

#include <string>

#include "Wait.h"

// Two anonymous pipes carry the talk: commands go into the child's standard input, answers come
// back from its standard output. The constructor reports no failure itself, so Started() is to be
// checked before Ask. Ask writes one line, then polls TakeLine between pumped messages until a
// whole line has gathered in FBuffer. The destructor closes the command pipe before it waits for
// the child, because that closing is what makes the child end.
class TScreenReaderProcess {
public:
    TScreenReaderProcess() {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE childIn = nullptr, childOut = nullptr;
        if (!CreatePipe(&childIn, &FToChild, &inherit, 0) || !CreatePipe(&FFromChild, &childOut, &inherit, 0)) return;
        // Both ends were created inheritable. If the child inherited this write end, its own input
        // would never reach an end and the destructor's wait would run to its limit.
        SetHandleInformation(FToChild, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(FFromChild, HANDLE_FLAG_INHERIT, 0);
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string exe = path;
        exe = exe.substr(0, exe.find_last_of("\\/") + 1) + "accessibility_reader.exe";
        std::string command = "\"" + exe + "\"";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childIn;
        startup.hStdOutput = childOut;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION info{};
        if (CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
            CloseHandle(info.hThread);
            FProcess = info.hProcess;
        }
        // The child has its own copies by now. While this process still held childOut, the answer
        // pipe would not count as broken after the child's exit.
        CloseHandle(childIn);
        CloseHandle(childOut);
    }
    ~TScreenReaderProcess() {
        if (FToChild) CloseHandle(FToChild);  // the helper ends at the end of its input
        if (FProcess) {
            testing_support::PumpUntil([&] { return WaitForSingleObject(FProcess, 0) == WAIT_OBJECT_0; });
            CloseHandle(FProcess);
        }
        if (FFromChild) CloseHandle(FFromChild);
    }
    TScreenReaderProcess(const TScreenReaderProcess&) = delete;
    TScreenReaderProcess& operator=(const TScreenReaderProcess&) = delete;

    bool Started() const { return FProcess != nullptr; }

    // The helper's answer to one command; "(no answer)" if none came within the limit.
    std::string Ask(const std::string& command) {
        const std::string line = command + "\n";
        DWORD written = 0;
        if (!WriteFile(FToChild, line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
            return "(not sent)";
        std::string answer;
        const bool answered = testing_support::PumpUntil([&] { return TakeLine(answer); });
        return answered ? answer : "(no answer)";
    }

    // Decimal, as the helper parses it.
    static std::string Handle(HWND window) { return std::to_string(reinterpret_cast<ULONG_PTR>(window)); }

private:
    // Never blocks: ReadFile on an empty pipe would wait and stop the pumping, so only bytes
    // already reported as available are read. An unfinished line stays in FBuffer for the next
    // poll. For "hr=00000000\r\n", end is 12, the answer is the 11 characters before "\r", and 13
    // are erased.
    bool TakeLine(std::string& line) {
        DWORD available = 0;
        while (PeekNamedPipe(FFromChild, nullptr, 0, nullptr, &available, nullptr) && available) {
            char buffer[512];
            DWORD read = 0;
            if (!ReadFile(FFromChild, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || !read) break;
            FBuffer.append(buffer, read);
        }
        const size_t end = FBuffer.find('\n');
        if (end == std::string::npos) return false;
        line = FBuffer.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FBuffer.erase(0, end + 1);
        return true;
    }

    HANDLE FProcess = nullptr;
    HANDLE FToChild = nullptr;
    HANDLE FFromChild = nullptr;
    std::string FBuffer;
};
