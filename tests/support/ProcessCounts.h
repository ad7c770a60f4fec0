// A process's handles, windows and private memory as counts a test can compare before and after
// a long run. Under Wine GetProcessHandleCount and GetGuiResources answer 0, and the process
// list's handle count is the size of the process's handle table (it doubles and never
// shrinks), so handles are counted one by one in the system's handle list, memory comes from
// the process list and windows are counted one by one. Link: ntdll.
#pragma once
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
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

// The system information `infoClass` in a buffer grown until it fits; empty on failure.
inline std::vector<BYTE> SystemInformation(ULONG infoClass) {
    std::vector<BYTE> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(infoClass), buffer.data(),
                                              static_cast<ULONG>(buffer.size()), &needed)) ==
           static_cast<NTSTATUS>(0xC0000004L))  // STATUS_INFO_LENGTH_MISMATCH
        buffer.resize(std::max<size_t>(buffer.size() * 2, needed));
    if (status < 0) buffer.clear();
    return buffer;
}

// One entry of the system's handle list (information class 16).
struct TSystemHandleEntry {
    ULONG OwnerProcessId;
    BYTE ObjectType;
    BYTE Flags;
    USHORT Value;
    PVOID Object;
    ACCESS_MASK GrantedAccess;
};
struct TSystemHandleList {
    ULONG Count;
    TSystemHandleEntry Entries[1];
};
constexpr ULONG KSystemHandleInformation = 16;

// The handles the process has open now; 0 when the list cannot be read.
inline ULONG OpenHandlesOf(DWORD processId) {
    const std::vector<BYTE> buffer = SystemInformation(KSystemHandleInformation);
    if (buffer.size() < sizeof(TSystemHandleList)) return 0;
    const auto* list = reinterpret_cast<const TSystemHandleList*>(buffer.data());
    const size_t room = (buffer.size() - offsetof(TSystemHandleList, Entries)) / sizeof(TSystemHandleEntry);
    ULONG open = 0;
    for (size_t i = 0; i < std::min<size_t>(list->Count, room); ++i)
        if (list->Entries[i].OwnerProcessId == processId) ++open;
    return open;
}

inline TProcessCounts CountsOf(DWORD processId) {
    TProcessCounts counts;
    counts.Windows = CountWindows(processId);
    const std::vector<BYTE> buffer = SystemInformation(SystemProcessInformation);
    for (size_t offset = 0; !buffer.empty();) {
        const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
        if (reinterpret_cast<ULONG_PTR>(p->UniqueProcessId) == processId) {
            counts.Listed = true;
            counts.PrivateBytes = p->VirtualMemoryCounters.PagefileUsage;
            break;
        }
        if (p->NextEntryOffset == 0) break;
        offset += p->NextEntryOffset;
    }
    if (counts.Listed) counts.Handles = OpenHandlesOf(processId);
    return counts;
}

inline std::string Describe(const TProcessCounts& c) {
    return "handles " + std::to_string(c.Handles) + ", windows " + std::to_string(c.Windows) + ", private " +
           std::to_string(c.PrivateBytes / 1024) + " KB";
}

}  // namespace testing_support
