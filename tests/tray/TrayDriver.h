// Drives the real notification area under Wine: finds the icons' windows (class
// __winex11_tray_icon, children of Wine's "Wine System Tray"), clicks them with xdotool, and
// watches the popup menu that a click opens.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RunFolder.h"
#include "Wait.h"

namespace tray_test {

using testing_support::PumpUntil;

inline std::string ClassOf(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct TWindowSearch {
    std::string ClassName;
    DWORD ProcessId;  // 0: any process
    bool VisibleOnly;
    std::vector<HWND> Found;
};

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<TWindowSearch*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (ClassOf(window) == search->ClassName && (!search->ProcessId || process == search->ProcessId) &&
        (!search->VisibleOnly || IsWindowVisible(window)))
        search->Found.push_back(window);
    return TRUE;
}

inline BOOL CALLBACK CollectWithChildren(HWND window, LPARAM lParam) {
    CollectWindow(window, lParam);
    EnumChildWindows(window, CollectWindow, lParam);
    return TRUE;
}

// Top-level and child windows of that class.
inline std::vector<HWND> FindWindows(const std::string& className, DWORD processId = 0, bool visibleOnly = false) {
    TWindowSearch search{className, processId, visibleOnly, {}};
    EnumWindows(CollectWithChildren, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

inline std::vector<HWND> TrayIconWindows() { return FindWindows("__winex11_tray_icon"); }

// Waits for an icon window that is not among `before`; null if none came.
inline HWND WaitForNewTrayIcon(const std::vector<HWND>& before) {
    HWND found = nullptr;
    PumpUntil([&] {
        for (HWND icon : TrayIconWindows())
            if (std::find(before.begin(), before.end(), icon) == before.end() && IsWindowVisible(icon)) found = icon;
        return found != nullptr;
    });
    return found;
}

inline bool TrayIconExists(HWND icon) {
    const std::vector<HWND> icons = TrayIconWindows();
    return std::find(icons.begin(), icons.end(), icon) != icons.end();
}

// A tooltip tool as a 64-bit process lays it out (TTTOOLINFOW there): what a 32-bit test
// must write into a 64-bit notification area, as on 64-bit Windows.
struct TToolInfo64 {
    UINT cbSize;
    UINT uFlags;
    UINT64 hwnd;
    UINT64 uId;
    RECT rect;
    UINT64 hinst;
    UINT64 lpszText;
    UINT64 lParam;
    UINT64 lpReserved;
};
static_assert(sizeof(TToolInfo64) == 72 && offsetof(TToolInfo64, lpszText) == 48);

inline void SetRemoteText(TTTOOLINFOW& info, char* address) { info.lpszText = reinterpret_cast<LPWSTR>(address); }
inline void SetRemoteText(TToolInfo64& info, char* address) { info.lpszText = reinterpret_cast<UINT_PTR>(address); }
// Window handles have 32 significant bits in processes of either width.
inline UINT32 HandleBits(HWND window) { return static_cast<UINT32>(reinterpret_cast<UINT_PTR>(window)); }
inline UINT32 HandleBits(UINT64 window) { return static_cast<UINT32>(window); }

// The text of the tooltip's tool number `index` when that tool is the icon window's, read in
// the tooltip's process through `remote` (room for a TInfo and the text).
template <typename TInfo>
std::optional<std::wstring> RemoteToolText(HANDLE process, HWND tooltip, LRESULT index, char* remote, HWND icon) {
    wchar_t text[512] = {};
    TInfo info{};
    info.cbSize = sizeof info;
    SetRemoteText(info, remote + sizeof info);
    const wchar_t empty = 0;
    WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
    WriteProcessMemory(process, remote + sizeof info, &empty, sizeof empty, nullptr);
    if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)))
        return std::nullopt;
    ReadProcessMemory(process, remote, &info, sizeof info, nullptr);
    if (HandleBits(info.hwnd) != HandleBits(icon)) return std::nullopt;
    ReadProcessMemory(process, remote + sizeof info, text, sizeof text - sizeof(wchar_t), nullptr);
    return std::wstring(text);
}

// Whether `process` is 64-bit while this one is 32-bit (WoW64).
inline bool WiderThanThisProcess(HANDLE process) {
    BOOL thisUnderWow64 = FALSE, otherUnderWow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &thisUnderWow64) && thisUnderWow64 &&
           IsWow64Process(process, &otherUnderWow64) && !otherUnderWow64;
}

// The tooltip text the notification area holds for an icon window; none when it has no
// tooltip tool for it. The tooltip lives in the tray's process, so the query and its answer
// go through memory allocated there, laid out as that process lays it out.
inline std::optional<std::wstring> TrayTipText(HWND icon) {
    DWORD processId = 0;
    GetWindowThreadProcessId(icon, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_LIMITED_INFORMATION,
                                 FALSE, processId);
    if (!process) return std::nullopt;
    const bool wider = WiderThanThisProcess(process);
    auto* remote = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(TToolInfo64) + 512 * sizeof(wchar_t), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    std::optional<std::wstring> found;
    for (HWND tooltip : FindWindows("tooltips_class32", processId)) {
        const auto count = SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0);
        for (LRESULT i = 0; remote && i < count && !found; ++i)
            found = wider ? RemoteToolText<TToolInfo64>(process, tooltip, i, remote, icon)
                          : RemoteToolText<TTTOOLINFOW>(process, tooltip, i, remote, icon);
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return found;
}

// Runs a Unix command line through /bin/sh and pumps this thread's messages until it has
// succeeded, so that what it makes happen reaches our windows meanwhile. Wine starts Unix
// programs given by their Unix path but gives no handle to wait on: the command touches a
// marker file (drive Z: is the Unix root) when it is done.
inline bool RunUnix(const std::string& command) {
    const std::string taken = testing_support::NewRunFile();
    if (taken.empty()) return false;
    const std::string marker = taken + ".done";
    const std::string markerName = testing_support::WindowsName(marker);
    std::string line = "/bin/sh -c \"" + command + " && touch " + marker + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const bool done = PumpUntil([&] { return GetFileAttributesA(markerName.c_str()) != INVALID_FILE_ATTRIBUTES; });
    DeleteFileA(markerName.c_str());
    DeleteFileA(testing_support::WindowsName(taken).c_str());
    return done;
}

// The messages a window of this thread has handled, each noted once its handler returned, with
// when. For WM_WINDOWPOSCHANGING/CHANGED the note's LParam is the WINDOWPOS flags.
class TMessageLog {
public:
    struct TEntry {
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
        DWORD Tick;
    };
    explicit TMessageLog(HWND window) : FWindow(window) {
        SetWindowSubclass(FWindow, &Proc, KSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    // The window may be gone by then: its subclasses went with it.
    ~TMessageLog() { RemoveWindowSubclass(FWindow, &Proc, KSubclassId); }
    TMessageLog(const TMessageLog&) = delete;
    TMessageLog& operator=(const TMessageLog&) = delete;

    std::vector<TEntry> Find(UINT message) const {
        std::vector<TEntry> found;
        for (const TEntry& e : FEntries)
            if (e.Message == message) found.push_back(e);
        return found;
    }
    // Shown in any way since the log began: ShowWindow, or a position change that shows.
    bool EverShown() const {
        for (const TEntry& e : FEntries)
            if ((e.Message == WM_SHOWWINDOW && e.WParam) ||
                ((e.Message == WM_WINDOWPOSCHANGING || e.Message == WM_WINDOWPOSCHANGED) && (e.LParam & SWP_SHOWWINDOW)))
                return true;
        return false;
    }

private:
    static constexpr UINT_PTR KSubclassId = 0x7E57;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
        LPARAM noted = lParam;
        if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED)
            noted = static_cast<LPARAM>(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        try {
            reinterpret_cast<TMessageLog*>(data)->FEntries.push_back({message, wParam, noted, GetTickCount()});
        } catch (...) {  // nothing may cross the window procedure
        }
        return result;
    }

    HWND FWindow;
    std::vector<TEntry> FEntries;
};

// The mouse messages the shell sent for an icon to its component's window (`callbackMessage`
// with the mouse message in the low word of lParam), once handled: how many of `mouseMessage`,
// and when the last came (0: none).
inline int MouseNotes(const TMessageLog& log, UINT callbackMessage, UINT mouseMessage, DWORD* lastTick = nullptr) {
    int count = 0;
    for (const auto& e : log.Find(callbackMessage))
        if (LOWORD(e.LParam) == mouseMessage) {
            ++count;
            if (lastTick) *lastTick = e.Tick;
        }
    return count;
}

inline POINT CentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// xdotool actions at the centre of `window`, e.g. "mousedown 3" or "click --repeat 2 --delay 60 1".
inline bool MouseOn(HWND window, const std::string& actions) {
    const POINT at = CentreOf(window);
    return RunUnix("/usr/bin/xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                   actions);
}

// What a popup menu showed while it was open.
struct TMenuSeen {
    bool Seen = false;
    std::vector<std::string> Texts;  // read only for a menu of this process
    std::vector<UINT> States;
    RECT Rect{};
    POINT Cursor{};
    bool Closed = false;  // the menu went away after the driver's action
};

// On a thread of its own: waits for a popup menu of process `processId` to open, records it,
// then chooses item `choose` (by position) with the keyboard, closes the menu with Escape
// (KEscape), or clicks the desktop away from it (KClickElsewhere).
class MenuDriver {
public:
    static constexpr int KEscape = -1;
    static constexpr int KClickElsewhere = -2;

    MenuDriver(DWORD processId, int choose) : FProcessId(processId), FChoose(choose) {
        FThread = std::thread([this] { Run(); });
    }
    ~MenuDriver() { FThread.join(); }
    MenuDriver(const MenuDriver&) = delete;
    MenuDriver& operator=(const MenuDriver&) = delete;

    bool Done() const { return FDone; }
    // Call once Done(): what was seen.
    const TMenuSeen& Seen() const { return FSeen; }

private:
    void Run() {
        const DWORD start = GetTickCount();
        HWND menu = nullptr;
        while (!menu && GetTickCount() - start < 20000) {
            const std::vector<HWND> menus = FindWindows("#32768", FProcessId, true);
            if (!menus.empty()) menu = menus.front();
            else Sleep(10);
        }
        if (menu) {
            FSeen.Seen = true;
            GetWindowRect(menu, &FSeen.Rect);
            GetCursorPos(&FSeen.Cursor);
            if (FProcessId == GetCurrentProcessId()) ReadItems(menu);
            if (FChoose == KClickElsewhere) {
                // The held right button keeps the pointer grabbed by the icon: release it first.
                const int x = FSeen.Rect.right + 200, y = FSeen.Rect.bottom + 200;
                RunUnix("/usr/bin/xdotool mouseup 3 mousemove " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1");
            } else if (FChoose < 0) {
                PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            } else {
                for (int i = 0; i <= FChoose; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
            }
            const auto closed = [menu] { return !IsWindow(menu) || !IsWindowVisible(menu); };
            while (!closed() && GetTickCount() - start < 40000) Sleep(10);
            FSeen.Closed = closed();
            if (!FSeen.Closed) PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);  // so that the test ends
            while (!closed() && GetTickCount() - start < 60000) Sleep(10);
        }
        FDone = true;
    }

    void ReadItems(HWND menuWindow) {
        const UINT KGetMenu = 0x01E1;  // MN_GETHMENU
        HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, KGetMenu, 0, 0));
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = {};
            MENUITEMINFOA item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING | MIIM_STATE;
            item.dwTypeData = text;
            item.cch = sizeof text;
            GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
            FSeen.Texts.push_back(text);
            FSeen.States.push_back(item.fState);
        }
    }

    DWORD FProcessId;
    int FChoose;
    TMenuSeen FSeen;
    std::atomic<bool> FDone{false};
    std::thread FThread;
};

// Presses the right button on `icon` (and keeps it down while the menu is open, so that the
// menu is shown to come from the press), lets a MenuDriver act on the menu, then releases it.
inline TMenuSeen RightPress(HWND icon, DWORD processId, int choose) {
    MenuDriver driver(processId, choose);
    const bool pressed = MouseOn(icon, "mousedown 3");
    const bool done = pressed && PumpUntil([&] { return driver.Done(); });
    MouseOn(icon, "mouseup 3");
    if (!done) return {};
    return driver.Seen();
}

}  // namespace tray_test
