// A process's handles, windows and private memory as counts a test can compare before and after
// a long run. Under Wine GetProcessHandleCount and GetGuiResources answer 0, so handles and
// memory come from the system's process list and windows are counted one by one.
// Link: ntdll.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

namespace testing_support {

struct TProcessCounts {
    bool Listed = false;  // found in the process list
    ULONG Handles = 0;
    int Windows = 0;  // top-level windows of the process and all their children
    SIZE_T PrivateBytes = 0;
};

struct TWindowCount {
    DWORD ProcessId;
    int Windows;
};

inline BOOL CALLBACK CountChildWindow(HWND, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return TRUE;
}

inline BOOL CALLBACK CountProcessWindow(HWND window, LPARAM data) {
    auto* c = reinterpret_cast<TWindowCount*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != c->ProcessId) return TRUE;
    ++c->Windows;
    EnumChildWindows(window, CountChildWindow, reinterpret_cast<LPARAM>(&c->Windows));
    return TRUE;
}

inline int CountWindows(DWORD processId) {
    TWindowCount count{processId, 0};
    EnumWindows(CountProcessWindow, reinterpret_cast<LPARAM>(&count));
    return count.Windows;
}

inline TProcessCounts CountsOf(DWORD processId) {
    TProcessCounts counts;
    counts.Windows = CountWindows(processId);
    std::vector<BYTE> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(SystemProcessInformation, buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) ==
           static_cast<NTSTATUS>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
        buffer.resize(buffer.size() * 2);
    if (status < 0) return counts;
    for (size_t offset = 0;;) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
        if (reinterpret_cast<ULONG_PTR>(p->UniqueProcessId) == processId) {
            counts.Listed = true;
            counts.Handles = p->HandleCount;
            counts.PrivateBytes = p->VirtualMemoryCounters.PagefileUsage;
            return counts;
        }
        if (p->NextEntryOffset == 0) return counts;
        offset += p->NextEntryOffset;
    }
}

inline std::string Describe(const TProcessCounts& c) {
    return "handles " + std::to_string(c.Handles) + ", windows " + std::to_string(c.Windows) + ", private " +
           std::to_string(c.PrivateBytes / 1024) + " KB";
}

}  // namespace testing_support
